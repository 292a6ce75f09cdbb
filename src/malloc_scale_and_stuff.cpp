// Allocates the scale and zoom store and gives every zoom level the full
// record range of every plot: start on the first record of each field, end
// on its last.
#include "malloc_scale_and_stuff.h"

#include <cstdlib>

namespace {

// The last record of a field: the record reached from the first by the next
// links until a next is null. A field's records lie in one block linked in
// block order and the block holds exactly num_points records, so that record
// is the block's last, found here without walking tens of millions of links.
Data *last_record(const Plot *plot, int field)
{
    return plot->data[field] + (plot->num_points[field] - 1);
}

}  // namespace

void malloc_scale_and_stuff(Plot *plot)
{
    const int n = plot->num_plots;
    LG_CHECK(NULL != (plot->scale = (double (*)[2]) malloc(n * sizeof(double[2]))));
    LG_CHECK(NULL != (plot->shift = (double (*)[2]) malloc(n * sizeof(double[2]))));

    plot->num_zoom = ZOOM_LEVELS_STEP;
    plot->zoom_level = 0;
    LG_CHECK(NULL != (plot->z_scale = (double (*)[2]) malloc(plot->num_zoom * sizeof(double[2]))));
    LG_CHECK(NULL != (plot->z_shift = (double (*)[2]) malloc(plot->num_zoom * sizeof(double[2]))));
    LG_CHECK(NULL != (plot->start = (DataPair **) malloc(plot->num_zoom * sizeof(DataPair *))));
    LG_CHECK(NULL != (plot->end = (DataPair **) malloc(plot->num_zoom * sizeof(DataPair *))));

    for (int L = 0; L < plot->num_zoom; L++) {
        LG_CHECK(NULL != (plot->start[L] = (DataPair *) malloc(n * sizeof(DataPair))));
        LG_CHECK(NULL != (plot->end[L] = (DataPair *) malloc(n * sizeof(DataPair))));
        for (int i = 0; i < n; i++)
            for (int k = 0; k < 2; k++) {
                const int field = plot->list[i][k];
                plot->start[L][i][k] = plot->data[field];
                plot->end[L][i][k] = last_record(plot, field);
            }
    }
}
