// Window scaling: the plot window's size, and the scale and shift factors
// that map every plot's data into it, from the bounds of its fields or, for
// the plots of a tolerant reading, from their own ranges (plot_ranges). The
// factors are recomputed only when the window's size changes, or, in the
// live view, when the bounds it scales level 0 to have grown and level 0 is
// in view.
#include "scale_plot.h"

#include "frame_layout.h"
#include "log_axes.h"
#include "look.h"
#include "output_options.h"
#include "plot_ranges.h"

#include <vector>

namespace {

// A range of data values, lo to hi.
struct Range {
    double lo, hi;
};

// The size get_window_size saw last, whatever window it was asked about.
unsigned remembered_width = 0, remembered_height = 0;

// The plot window's size when scale_plot last recomputed the factors.
unsigned oldwidth = 0, oldheight = 0;

// The live view's bounds of each field (null: the fields' min and max), the
// copy of them that the factors were last computed from, and whether they
// changed since.
const double *live_lo = nullptr, *live_hi = nullptr;
std::vector<double> used_lo, used_hi;
bool live_changed = false;

// The bounds of field k (0 for x, 1 for y) of plot i that the factors are
// computed from: the live view's, the plot's own range (plot_ranges), or
// the field's min and max.
double low(const Plot *plot, int i, int k)
{
    const int f = plot->list[i][k];
    double lo, hi;
    if (live_lo)
        return used_lo[static_cast<size_t>(f)];
    return plot_range(i, k, &lo, &hi) ? lo : plot->min[f];
}
double high(const Plot *plot, int i, int k)
{
    const int f = plot->list[i][k];
    double lo, hi;
    if (live_hi)
        return used_hi[static_cast<size_t>(f)];
    return plot_range(i, k, &lo, &hi) ? hi : plot->max[f];
}

// At level 0 the factors take in the live view's bounds as they are now; a
// zoomed view keeps those it was zoomed with, so that its levels keep
// showing the same data also when the window is resized.
void take_live_bounds(const Plot *plot)
{
    if (!live_lo || plot->zoom_level != 0)
        return;
    used_lo.assign(live_lo, live_lo + plot->dim);
    used_hi.assign(live_hi, live_hi + plot->dim);
    live_changed = false;
}

// The range of field k (0 for x, 1 for y) of plot i, in the coordinate the
// factors apply to: its bounds, or on a logarithmic axis the logarithms of
// the field's positive bounds.
Range field_range(const Plot *plot, int i, int k)
{
    Range r{low(plot, i, k), high(plot, i, k)};
    axis_range(plot, plot->list[i][k], k, &r.lo, &r.hi);
    return r;
}

// The range over all plots of field k (0 for x, 1 for y) of each plot, in
// plot order; a later plot moves a bound only when it lies strictly beyond.
Range common_range(const Plot *plot, int k)
{
    Range r = field_range(plot, 0, k);
    for (int i = 1; i < plot->num_plots; i++) {
        const Range f = field_range(plot, i, k);
        if (f.lo < r.lo)
            r.lo = f.lo;
        if (f.hi > r.hi)
            r.hi = f.hi;
    }
    // An empty common range gains 1 at the top.
    if (r.lo == r.hi)
        r.hi += 1;
    return r;
}

// The own range of field k of plot i. An empty range is widened by n - i
// below and i + 1 above, which spreads the constant plots of a view over
// different positions instead of stacking them.
Range own_range(const Plot *plot, int i, int k)
{
    Range r = field_range(plot, i, k);
    if (r.lo == r.hi) {
        r.lo -= plot->num_plots - i;
        r.hi += i + 1;
    }
    return r;
}

// x grows to the right: lo maps to 0 and hi to W.
void set_x_factors(Plot *plot, int i, Range r, double W)
{
    plot->scale[i][0] = W / (r.hi - r.lo);
    plot->shift[i][0] = -plot->scale[i][0] * r.lo;
}

// y grows downwards: hi maps to 0 and lo to H.
void set_y_factors(Plot *plot, int i, Range r, double H)
{
    plot->scale[i][1] = H / (r.lo - r.hi);
    plot->shift[i][1] = -plot->scale[i][1] * r.hi;
}

// The per-plot factors and those of level 0, for a window of W x H. The
// data span the middle of the plot area, which is the whole window but with
// the frame of --grid.
void set_factors(Plot *plot, unsigned W, unsigned H)
{
    const PlotArea area = plot_area(plot, W, H);
    const double w = area.width(), h = area.height();
    if (plot->flags & FLAG_SAME_SCALE) {
        const Range x = common_range(plot, 0), y = common_range(plot, 1);
        for (int i = 0; i < plot->num_plots; i++) {
            set_x_factors(plot, i, x, w);
            set_y_factors(plot, i, y, h);
        }
    } else {
        for (int i = 0; i < plot->num_plots; i++) {
            set_x_factors(plot, i, own_range(plot, i, 0), w);
            set_y_factors(plot, i, own_range(plot, i, 1), h);
        }
    }

    plot->z_scale[0][0] = LEVEL0_FILL;
    plot->z_scale[0][1] = LEVEL0_FILL;
    plot->z_shift[0][0] = area.left + w * (1 - LEVEL0_FILL) / 2;
    plot->z_shift[0][1] = area.top + h * (1 - LEVEL0_FILL) / 2;
}

// The deeper levels keep showing the same part of the data: their shifts
// are in pixels from the plot area's corner and follow its new size, their
// scales are relative.
void follow_resize(Plot *plot, unsigned W, unsigned H, unsigned oldwidth, unsigned oldheight)
{
    if (!(plot->flags & FLAG_GRID)) {
        const double fx = static_cast<double>(W) / oldwidth, fy = static_cast<double>(H) / oldheight;
        for (int L = 1; L <= plot->zoom_level; L++) {
            plot->z_shift[L][0] *= fx;
            plot->z_shift[L][1] *= fy;
        }
        return;
    }
    const PlotArea now = plot_area(plot, W, H), before = plot_area(plot, oldwidth, oldheight);
    const double fx = static_cast<double>(now.width()) / before.width();
    const double fy = static_cast<double>(now.height()) / before.height();
    for (int L = 1; L <= plot->zoom_level; L++) {
        plot->z_shift[L][0] = now.left + (plot->z_shift[L][0] - before.left) * fx;
        plot->z_shift[L][1] = now.top + (plot->z_shift[L][1] - before.top) * fy;
    }
}

}  // namespace

int get_window_size(Display *display, Window window, unsigned *width, unsigned *height)
{
    Window root;
    int x, y;
    unsigned border, depth;
    XGetGeometry(display, window, &root, &x, &y, width, height, &border, &depth);
    if (*width == remembered_width && *height == remembered_height)
        return 0;
    remembered_width = *width;
    remembered_height = *height;
    return 1;
}

int scale_to_size(Plot *plot, unsigned W, unsigned H, unsigned *oldwidth, unsigned *oldheight)
{
    if (W == *oldwidth && H == *oldheight)
        return 0;

    take_live_bounds(plot);
    set_factors(plot, W, H);

    if (*oldwidth != 0 && *oldheight != 0)
        follow_resize(plot, W, H, *oldwidth, *oldheight);

    *oldwidth = W;
    *oldheight = H;
    return 1;
}

void scale_plot(Win *win, Plot *plot, unsigned *width, unsigned *height)
{
    get_window_size(win->display, win->window, width, height);
    if (scale_to_size(plot, *width, *height, &oldwidth, &oldheight) == 0 && live_changed && plot->zoom_level == 0) {
        take_live_bounds(plot);
        set_factors(plot, *width, *height);
    }
}

void scale_to_bounds(const Plot *plot, const double *lo, const double *hi)
{
    live_lo = lo;
    live_hi = hi;
    used_lo.assign(lo, lo + plot->dim);
    used_hi.assign(hi, hi + plot->dim);
    live_changed = false;
}

void scale_bounds_changed()
{
    live_changed = true;
}

void scaled_size(unsigned *width, unsigned *height)
{
    *width = oldwidth;
    *height = oldheight;
}

void start_in_view(Win *win, Plot *plot)
{
    unsigned W = 0, H = 0;
    scale_plot(win, plot, &W, &H);
    apply_start_view(plot, W, H);
}
