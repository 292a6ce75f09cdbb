// Allocates the scale and zoom store and gives every zoom level the full
// record range of every plot: start on the first record of each field, end
// on its last.
#include "malloc_scale_and_stuff.h"

#include <cstdlib>

namespace {

// The last record of a field: a field's records lie in one block of exactly
// num_points records, so it is the block's last.
Data *last_record(const Plot *plot, int field)
{
    return plot->data[field] + (plot->num_points[field] - 1);
}

}  // namespace

void malloc_scale_and_stuff(Plot *plot)
{
    const int n = plot->num_plots;
    plot->scale = LG_ALLOC(double[2], n);
    plot->shift = LG_ALLOC(double[2], n);

    plot->num_zoom = ZOOM_LEVELS_STEP;
    plot->zoom_level = 0;
    plot->z_scale = LG_ALLOC(double[2], plot->num_zoom);
    plot->z_shift = LG_ALLOC(double[2], plot->num_zoom);
    plot->start = LG_ALLOC(DataPair *, plot->num_zoom);
    plot->end = LG_ALLOC(DataPair *, plot->num_zoom);

    for (int L = 0; L < plot->num_zoom; L++) {
        plot->start[L] = LG_ALLOC(DataPair, n);
        plot->end[L] = LG_ALLOC(DataPair, n);
        for (int i = 0; i < n; i++)
            for (int k = 0; k < 2; k++) {
                const int field = plot->list[i][k];
                plot->start[L][i][k] = plot->data[field];
                plot->end[L][i][k] = last_record(plot, field);
            }
    }
}
