// Rubber-band zoom: the drag that follows the pointer with an XOR box, the
// zoom stack change it makes, the XOR graphics context and the pointer query.
#include "draw_zoom_box.h"

#include "frame_layout.h"
#include "look.h"
#include "malloc_scale_and_stuff.h"
#include "scale_plot.h"

#include <cstdio>
#include <cstdlib>

GC band_gc = nullptr;

void setup_rubber_bands(Win *win)
{
    XGCValues values;
    values.function = GXxor;
    values.foreground = WhitePixel(win->display, win->screen);
    values.background = 0;
    band_gc = XCreateGC(win->display, win->window, GCFunction | GCForeground | GCBackground, &values);
}

int get_pointer_postion(Win *win, int *x, int *y)
{
    Window root, child;
    int root_x, root_y;
    unsigned mask;
    if (!XQueryPointer(win->display, win->window, &root, &child, &root_x, &root_y, x, y, &mask))
        return 1;
    return 0;
}

void rubber_box(int x0, int y0, int cx, int cy, int *x, int *y, int *width, int *height)
{
    if (cx > x0) {
        *x = x0;
        *width = cx - x0;
    } else {
        *x = cx;
        *width = x0 - cx;
    }
    if (cy > y0) {
        *y = y0;
        *height = cy - y0;
    } else {
        *y = cy;
        *height = y0 - cy;
    }
}

namespace {

// The module's name in the reports of failed pointer queries.
constexpr char module_name[] = "draw_zoom_box";

// Waits for the next button press, button release or pointer motion of the
// plot window, leaving every other event queued; true when it is a press
// or release of the middle button, which ends the drag.
bool drag_ends(Win *win)
{
    XEvent event;
    XWindowEvent(win->display, win->window, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, &event);
    return (event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.button == Button2;
}

struct Box {
    int x, y, width, height;
};

void draw_box(Win *win, const Box &b)
{
    XDrawRectangle(win->display, win->window, band_gc, b.x, b.y, static_cast<unsigned>(b.width),
                   static_cast<unsigned>(b.height));
}

}  // namespace

void draw_rubber_bands(Win *win, int *x, int *y, int *width, int *height)
{
    // A drag that ends without a box hands back the empty box at the origin,
    // which zoom_plot answers with "nothing changed".
    *x = *y = *width = *height = 0;
    int x0, y0;
    const int anchor_line = __LINE__ + 1;
    if (get_pointer_postion(win, &x0, &y0)) {
        std::fprintf(stderr, "lumigraf ERROR: can't get pointer position in file %s line %d\n", module_name,
                     anchor_line);
        return;
    }
    Box box{x0, y0, 0, 0};
    draw_box(win, box);
    XFlush(win->display);
    while (!drag_ends(win)) {
        int cx, cy;
        const int query_line = __LINE__ + 1;
        if (get_pointer_postion(win, &cx, &cy)) {
            std::fprintf(stderr, "lumigraf ERROR: can't get pointer position: file %s line %d\n", module_name,
                         query_line);
            return;
        }
        if (cx == box.x && cy == box.y)
            continue;
        Box next;
        rubber_box(x0, y0, cx, cy, &next.x, &next.y, &next.width, &next.height);
        draw_box(win, box);
        draw_box(win, next);
        box = next;
        XFlush(win->display);
    }
    draw_box(win, box);
    XFlush(win->display);
    *x = box.x;
    *y = box.y;
    *width = box.width;
    *height = box.height;
}

void grow_zoom_stack(Plot *plot, int n)
{
    if (n < plot->num_zoom)
        return;
    int old = plot->num_zoom;
    plot->num_zoom += ZOOM_LEVELS_STEP;
    size_t levels = static_cast<size_t>(plot->num_zoom);
    plot->z_scale = LG_REALLOC(plot->z_scale, levels);
    plot->z_shift = LG_REALLOC(plot->z_shift, levels);
    plot->start = LG_REALLOC(plot->start, levels);
    plot->end = LG_REALLOC(plot->end, levels);
    for (int level = old; level < plot->num_zoom; ++level) {
        plot->start[level] = LG_ALLOC(DataPair, plot->num_plots);
        plot->end[level] = LG_ALLOC(DataPair, plot->num_plots);
    }
}

int zoom_plot_in_window(Plot *plot, unsigned W, unsigned H, int x, int y, int width, int height)
{
    // 64-bit sums: a box far outside the window must not overflow.
    long long right = static_cast<long long>(x) + width;
    long long bottom = static_cast<long long>(y) + height;
    bool out_horizontally = x < 0 || right > W;
    bool out_vertically = y < 0 || bottom > H;
    if (out_horizontally && out_vertically) {
        plot->zoom_level = 0;
        return 1;
    }
    if (out_horizontally || out_vertically) {
        if (plot->zoom_level > 0)
            --plot->zoom_level;
        return 1;
    }
    if (width == 0 || height == 0)
        return 0;

    int n = plot->zoom_level + 1;
    grow_zoom_stack(plot, n);
    plot->zoom_level = n;
    // The strip from x - 0.025 width to x + 1.025 width of the previous view
    // fills the plot area of the new one (the whole window but with the frame
    // of --grid): the box keeps a margin of 2.5 % of its own size.
    const PlotArea area = plot_area(plot, W, H);
    double *zs = plot->z_scale[n], *zs0 = plot->z_scale[n - 1];
    double *zt = plot->z_shift[n], *zt0 = plot->z_shift[n - 1];
    zs[0] = area.width() * zs0[0] / (ZOOM_SPAN * width);
    zs[1] = area.height() * zs0[1] / (ZOOM_SPAN * height);
    zt[0] = area.left + (zs[0] / zs0[0]) * (zt0[0] - x + width * (1 - ZOOM_FILL) / 2);
    zt[1] = area.top + (zs[1] / zs0[1]) * (zt0[1] - y + height * (1 - ZOOM_FILL) / 2);
    for (int i = 0; i < plot->num_plots; ++i)
        for (int k = 0; k < 2; ++k) {
            plot->start[n][i][k] = plot->start[n - 1][i][k];
            plot->end[n][i][k] = plot->end[n - 1][i][k];
        }
    return 1;
}

int zoom_plot(Win *win, Plot *plot, int x, int y, int width, int height)
{
    unsigned W = 0, H = 0;
    get_window_size(win->display, win->window, &W, &H);
    return zoom_plot_in_window(plot, W, H, x, y, width, height);
}
