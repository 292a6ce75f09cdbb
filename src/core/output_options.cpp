// The start view follows the zoom rule of the mouse (draw_zoom_box.h): the
// box fills the view but for a margin of 2.5 % of its own size on each side.
// Here the box is given in data, so its edges are not rounded to pixels.
#include "output_options.h"

#include "look.h"
#include "view.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// One set of options lives in a function-local static, made with its defaults at the first call.
// set_range_option fills it and apply_start_view reads it, so the options have to be read before
// the start view is made.
OutputOptions &output_options()
{
    static OutputOptions options;
    return options;
}

bool parse_range(const char *text, double *lo, double *hi)
{
    char *end = nullptr;
    double a = std::strtod(text, &end);
    if (end == text || *end != ':')
        return false;
    const char *second = end + 1;
    double b = std::strtod(second, &end);
    // The second number must end the string, so "1:2:3" and "1:2x" are refused. A refusal leaves
    // lo and hi as they were.
    if (end == second || *end != '\0')
        return false;
    if (!std::isfinite(a) || !std::isfinite(b) || !(a < b))
        return false;
    *lo = a;
    *hi = b;
    return true;
}

void set_range_option(int axis, const char *text)
{
    OutputOptions &o = output_options();
    if (!parse_range(text, &o.lo[axis], &o.hi[axis])) {
        std::fprintf(stderr, "lumigraf ERROR: invalid OPTION --%crange \"%s\"\n", axis == AXIS_X ? 'x' : 'y', text);
        std::fprintf(stderr, "  this option argument must be LO:HI, two numbers with LO less than HI\n");
        std::exit(1);
    }
    o.range[axis] = true;
}

void apply_start_view(Plot *plot, unsigned width, unsigned height)
{
    const OutputOptions &o = output_options();
    if (!o.range[AXIS_X] && !o.range[AXIS_Y])
        return;
    const View level0 = view_of(plot, 0, 0);
    const double size[2] = {static_cast<double>(width), static_cast<double>(height)};
    double zs[2], zt[2];
    for (int k = 0; k < 2; ++k) {
        zs[k] = plot->z_scale[0][k];
        zt[k] = plot->z_shift[0][k];
        if (!o.range[k])
            continue;
        double a = level0.to_window(k, o.lo[k]), b = level0.to_window(k, o.hi[k]);
        double start = std::fmin(a, b), extent = std::fabs(b - a);
        double scale = size[k] * zs[k] / (ZOOM_SPAN * extent);
        // With 600 pixels, a level 0 scale of 1 and a box from 300 to 450, scale is 600 / (1.05 *
        // 150) = 3.81. The box then starts at 3.81 * 3.75 = 14.3 and ends at 585.7.
        double shift = (scale / zs[k]) * (zt[k] - start + extent * (1 - ZOOM_FILL) / 2);
        // Edges that fall together or overflow are caught only here, after the divisions. The axis
        // then keeps level 0's factors, while the other may still zoom.
        if (!(extent > 0) || !std::isfinite(scale) || !std::isfinite(shift) || scale == 0) {
            std::fprintf(stderr, "lumigraf WARNING: the range of --%crange can't be shown; showing all the data\n",
                         k == AXIS_X ? 'x' : 'y');
            continue;
        }
        zs[k] = scale;
        zt[k] = shift;
    }
    plot->zoom_level = 1;
    for (int k = 0; k < 2; ++k) {
        plot->z_scale[1][k] = zs[k];
        plot->z_shift[1][k] = zt[k];
    }
    for (int i = 0; i < plot->num_plots; ++i)
        for (int k = 0; k < 2; ++k) {
            plot->start[1][i][k] = plot->start[0][i][k];
            plot->end[1][i][k] = plot->end[0][i][k];
        }
}
