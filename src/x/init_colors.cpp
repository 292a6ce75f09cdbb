// Colour allocation: the per-plot pixels point_color and line_color and the
// grey of the axes. Colours are allocated read-only in the default colormap
// of the screen, from RGB intensities through Xcms or by name; nothing is
// ever freed. A plot whose colour cannot be allocated is drawn in the
// foreground, so that every plot can always be drawn.
#include "init_colors.h"

#include <X11/Xcms.h>

namespace {

// Allocates one colour from a table and stores it; returns whether a usable
// (non-zero) pixel was got.
template <typename Alloc>
int fill_pixels(unsigned long *pixels, int n, int limit, Alloc alloc)
{
    int count = n < limit ? n : limit;
    for (int i = 0; i < count; ++i) {
        pixels[i] = alloc(i);
        if (pixels[i] == 0)
            return i;
    }
    return count;
}

}  // namespace

unsigned long MakeRGBColor(Display *display, Colormap colormap, double red, double green, double blue)
{
    XcmsColor color{};
    color.format = XcmsRGBiFormat;
    color.spec.RGBi.red = red;
    color.spec.RGBi.green = green;
    color.spec.RGBi.blue = blue;
    // XcmsSuccessWithCompression counts as success as well.
    if (XcmsAllocColor(display, colormap, &color, XcmsRGBiFormat) == XcmsFailure)
        return 0;
    return color.pixel;
}

unsigned long GetNamedColor(Display *display, Colormap colormap, const char *name)
{
    XColor screen_color, exact;
    if (!XAllocNamedColor(display, colormap, name, &screen_color, &exact))
        return 0;
    return screen_color.pixel;
}

int SelectColor(Display *display, Colormap colormap, unsigned long *pixels, int n)
{
    return fill_pixels(pixels, n, static_cast<int>(color_table.size()), [&](int i) {
        const RGBi &c = color_table[static_cast<size_t>(i)];
        return MakeRGBColor(display, colormap, c.red, c.green, c.blue);
    });
}

int SelectNamedColors(Display *display, Colormap colormap, unsigned long *pixels, int n)
{
    return fill_pixels(pixels, n, static_cast<int>(color_names.size()), [&](int i) {
        return GetNamedColor(display, colormap, color_names[static_cast<size_t>(i)]);
    });
}

int RainBow(Display *display, Colormap colormap, unsigned long *pixels, int n)
{
    if (n <= 0)
        return n;
    return fill_pixels(pixels, n, n, [&](int i) {
        RGBi c = rainbow_color(i, n);
        return MakeRGBColor(display, colormap, c.red, c.green, c.blue);
    });
}

void init_colors(Win *win, Plot *plot)
{
    Display *display = win->display;
    Colormap colormap = DefaultColormap(display, win->screen);
    LG_CHECK((plot->point_color=(unsigned long *)malloc( sizeof(unsigned long)*plot->num_plots))!=NULL);
    LG_CHECK((plot->line_color=(unsigned long *)malloc( sizeof(unsigned long)*plot->num_plots))!=NULL);

    int allocated = 0;
    if (plot->flags & FLAG_BLACK_AND_WHITE) {
        allocated = 0;
    } else if (plot->num_plots <= static_cast<int>(color_table.size())) {
        allocated = SelectColor(display, colormap, plot->point_color, plot->num_plots);
        if (allocated < plot->num_plots && (plot->flags & FLAG_VERBOSE))
            fprintf(stderr, "lumigraf WARNING: Can't allocate colors using XcmsAllocColor()\n");
    } else {
        allocated = RainBow(display, colormap, plot->point_color, plot->num_plots);
        if (allocated < plot->num_plots) {
            fprintf(stderr, "lumigraf WARNING: Can't allocate %d colors for plots: switching to BLACK and WHITE mode\n",
                    plot->num_plots - allocated);
            plot->flags |= FLAG_BLACK_AND_WHITE;
        }
    }
    for (int i = allocated; i < plot->num_plots; ++i)
        plot->point_color[i] = win->foreground;
    for (int i = 0; i < plot->num_plots; ++i)
        plot->line_color[i] = plot->point_color[i];

    win->grey = MakeRGBColor(display, colormap, AXIS_GREY.red, AXIS_GREY.green, AXIS_GREY.blue);
    if (win->grey == 0)
        win->grey = GetNamedColor(display, colormap, AXIS_GREY_NAME);
    if (win->grey == 0)
        win->grey = win->foreground;
}
