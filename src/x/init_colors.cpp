// Colour allocation: the per-plot pixels point_color and line_color and the
// grey of the axes. Colours are allocated read-only in the default colormap
// of the screen, from RGB intensities through Xcms or by name; nothing is
// ever freed. A plot whose colour cannot be allocated is drawn in the
// foreground, so that every plot can always be drawn.
#include "init_colors.h"

#include "paint_frame.h"

#include <X11/Xcms.h>
#include <X11/Xlib-xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// Allocates the first min(n, limit) colours, colour i from alloc(i), into
// pixels from its first entry on; stops at the first that fails (its entry
// holds 0) and returns how many were allocated before it.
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

// The intensities of a pixel of the default colormap.
RGBi pixel_rgb(Display *display, Colormap colormap, unsigned long pixel)
{
    XColor c{};
    c.pixel = pixel;
    XQueryColor(display, colormap, &c);
    return {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0};
}

// A pixel of the default colormap for device intensities, as XQueryColor
// reports them (not through Xcms, whose intensities are linear); 0 when it
// cannot be had.
unsigned long device_pixel(Display *display, Colormap colormap, RGBi c)
{
    auto channel = [](double v) { return static_cast<unsigned short>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
    XColor x{};
    x.red = channel(c.red);
    x.green = channel(c.green);
    x.blue = channel(c.blue);
    x.flags = DoRed | DoGreen | DoBlue;
    return XAllocColor(display, colormap, &x) ? x.pixel : 0;
}

// The device RGB of a colour as XcmsAllocColor asks the server for it: the
// intensities converted by the colormap's Xcms conversion, 16 bits a
// channel, packed; NO_COLOUR when the conversion fails.
constexpr uint64_t NO_COLOUR = ~uint64_t{0};
uint64_t device_rgb(XcmsCCC ccc, const RGBi &c)
{
    XcmsColor color{};
    color.format = XcmsRGBiFormat;
    color.spec.RGBi.red = c.red;
    color.spec.RGBi.green = c.green;
    color.spec.RGBi.blue = c.blue;
    if (!ccc || XcmsConvertColors(ccc, &color, 1, XcmsRGBFormat, nullptr) == XcmsFailure)
        return NO_COLOUR;
    return uint64_t{color.spec.RGB.red} << 32 | uint64_t{color.spec.RGB.green} << 16 | color.spec.RGB.blue;
}

// Allocates colours 0 .. count - 1, colour i of the intensities colour_of(i),
// as fill_pixels does with MakeRGBColor, and with the same pixels, but
// without a round trip a colour: each distinct colour is asked for once,
// and all the requests are sent before the first answer is read. Thousands
// of plots then cost about one round trip, not one each. Colours after the
// first failure are asked for all the same, and their answers dropped.
template <typename ColourOf>
int fill_pixels_at_once(Display *display, Colormap colormap, unsigned long *pixels, int count, ColourOf colour_of)
{
    if (count <= 0)
        return count;
    XcmsCCC ccc = XcmsCCCOfColormap(display, colormap);
    std::vector<uint64_t> rgb(static_cast<size_t>(count));
    std::unordered_map<uint64_t, size_t> asked;  // a colour's request among those sent
    std::vector<xcb_alloc_color_cookie_t> requests;
    xcb_connection_t *connection = XGetXCBConnection(display);
    // The requests of Xlib before these go first.
    XFlush(display);
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = device_rgb(ccc, colour_of(static_cast<int>(i)));
        if (rgb[i] == NO_COLOUR || !asked.try_emplace(rgb[i], requests.size()).second)
            continue;
        requests.push_back(xcb_alloc_color(connection, static_cast<xcb_colormap_t>(colormap),
                                           static_cast<uint16_t>(rgb[i] >> 32), static_cast<uint16_t>(rgb[i] >> 16),
                                           static_cast<uint16_t>(rgb[i])));
    }
    std::vector<unsigned long> got(requests.size());
    for (size_t k = 0; k < requests.size(); ++k) {
        xcb_generic_error_t *error = nullptr;
        xcb_alloc_color_reply_t *reply = xcb_alloc_color_reply(connection, requests[k], &error);
        got[k] = reply ? reply->pixel : 0;
        free(reply);
        free(error);
    }
    return fill_pixels(pixels, count, count, [&](int i) {
        return rgb[static_cast<size_t>(i)] == NO_COLOUR ? 0 : got[asked[rgb[static_cast<size_t>(i)]]];
    });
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
    const int count = std::min(n, static_cast<int>(color_table.size()));
    return fill_pixels_at_once(display, colormap, pixels, count,
                               [](int i) { return color_table[static_cast<size_t>(i)]; });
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
    return fill_pixels_at_once(display, colormap, pixels, n, [n](int i) { return rainbow_color(i, n); });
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
    win->faint = win->grey;
    if (plot->flags & FLAG_GRID) {
        // The colours in use, asked for in one round trip; others one by one.
        std::vector<XColor> known(static_cast<size_t>(plot->num_plots) + 2);
        for (int i = 0; i < plot->num_plots; ++i)
            known[static_cast<size_t>(i)].pixel = plot->point_color[i];
        known[known.size() - 2].pixel = win->background;
        known[known.size() - 1].pixel = win->foreground;
        XQueryColors(display, colormap, known.data(), static_cast<int>(known.size()));
        std::unordered_map<unsigned long, RGBi> rgb;
        for (const XColor &c : known)
            rgb[c.pixel] = {c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0};
        PixelIntensities pixels{[&](unsigned long p) {
                                    auto found = rgb.find(p);
                                    return found != rgb.end() ? found->second : pixel_rgb(display, colormap, p);
                                },
                                [&](RGBi c) { return device_pixel(display, colormap, c); }};
        win->faint = frame_plot_colours(plot, {win->background, win->foreground, win->grey, win->grey}, pixels);
    }
}
