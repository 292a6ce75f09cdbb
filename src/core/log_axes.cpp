// The positive bounds of the fields on a logarithmic axis, found by one pass
// over a field's values and kept while its count stays.
#include "log_axes.h"

#include "view.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The bounds found, one entry a field number, with the values and count they
// were found for.
struct Found {
    const Data *data = nullptr;
    unsigned long count = 0;
    PositiveBounds bounds{INFINITY, -INFINITY, 0};
};
std::vector<Found> found;

PositiveBounds scan(const Data *d, unsigned long n)
{
    PositiveBounds b{INFINITY, -INFINITY, 0};
    for (unsigned long k = 0; k < n; ++k) {
        const double v = d[k].value;
        if (v > 0) {
            b.lo = v < b.lo ? v : b.lo;
            b.hi = v > b.hi ? v : b.hi;
        } else if (v <= 0) {
            ++b.left_out;
        }
    }
    return b;
}

}  // namespace

PositiveBounds positive_bounds(const Plot *plot, int f)
{
    const size_t i = static_cast<size_t>(f);
    if (found.size() <= i)
        found.resize(i + 1);
    Found &e = found[i];
    if (e.data != plot->data[f] || e.count != plot->num_points[f]) {
        e.data = plot->data[f];
        e.count = plot->num_points[f];
        e.bounds = scan(e.data, e.count);
    }
    return e.bounds;
}

void axis_range(const Plot *plot, int f, int a, double *lo, double *hi)
{
    if (!log_axis(plot, a))
        return;
    const PositiveBounds b = positive_bounds(plot, f);
    if (b.lo <= b.hi) {
        *lo = std::log10(b.lo);
        *hi = std::log10(b.hi);
    } else {
        *lo = 0;
        *hi = 1;
    }
}

void report_left_out(const Plot *plot)
{
    if (!(plot->flags & FLAG_VERBOSE))
        return;
    for (int a : {AXIS_X, AXIS_Y}) {
        if (!log_axis(plot, a))
            continue;
        // A field shown by several plots on this axis counts once.
        std::vector<bool> counted(static_cast<size_t>(plot->dim), false);
        unsigned long left_out = 0;
        for (int i = 0; i < plot->num_plots; ++i) {
            const int f = plot->list[i][a];
            if (f < 0 || f >= plot->dim || counted[static_cast<size_t>(f)])
                continue;
            counted[static_cast<size_t>(f)] = true;
            left_out += positive_bounds(plot, f).left_out;
        }
        if (left_out)
            fprintf(stderr, "lumigraf Info: %lu values at or below zero left out of the logarithmic %c axis.\n",
                    left_out, a == AXIS_X ? 'x' : 'y');
    }
}

void forget_positive_bounds()
{
    found.clear();
}
