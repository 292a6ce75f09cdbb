// Validation of the requested plots. Messages name the y field before the x
// field; plot numbers count from 1.
#include "check_plots.h"

namespace {

// The number (from 1) of the first value of a field of `count` records that
// is not greater than the one before it, or 0 when the field increases
// throughout. A comparison with a NaN counts as increasing.
unsigned long first_non_increase(const Data *records, unsigned long count)
{
    for (unsigned long n = 1; n < count; ++n)
        if (records[n - 1].value >= records[n].value)
            return n;
    return 0;
}

}  // namespace

void check_plots(Plot *plot)
{
    if (plot->num_plots == 1)
        plot->flags |= FLAG_SAME_SCALE;
    for (int i = 0; i < plot->num_plots; ++i) {
        if (plot->flags & FLAG_NO_LINES)
            plot->plot_opt[i] |= FLAG_NO_LINES;
        const int x = plot->list[i][0], y = plot->list[i][1];
        if (x < 0 || y < 0 || x >= plot->dim || y >= plot->dim) {
            fprintf(stderr, "lumigraf ERROR: You you only loaded %d data fields so you can't plot "
                            "data field %d VS field %d\n", plot->dim, y, x);
            fprintf(stderr, "Note: counting starts at 0\n");
            exit(1);
        }
        if (plot->num_points[x] != plot->num_points[y]) {
            fprintf(stderr, "lumigraf ERROR: I can't plot %s (%ld points) VS %s (%ld points)\n",
                    plot->label[y], static_cast<long>(plot->num_points[y]), plot->label[x],
                    static_cast<long>(plot->num_points[x]));
            exit(1);
        }
        if (plot->plot_opt[i] & PLOT_PHASE)
            continue;
        if (const unsigned long n = first_non_increase(plot->data[x], plot->num_points[x])) {
            fprintf(stderr, "lumigraf ERROR: The data in field %s , plot number %d, value number %ld "
                            "did not increase for the previous value.\n",
                    plot->label[x], i + 1, static_cast<long>(n));
            fprintf(stderr, "So you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n");
            // A plot that cannot be drawn is a failure, so the status is 1.
            exit(1);
        }
    }
}
