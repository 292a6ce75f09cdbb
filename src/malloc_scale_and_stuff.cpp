// Allocates the scale and zoom store and gives every zoom level the full
// record range of every plot: start on the first record of each field, end
// on its last.
#include "malloc_scale_and_stuff.h"

#include <cstdlib>
#include <vector>

namespace {

// The last record of a field, reached from its first by the next links.
Data *last_record(Data *first)
{
    Data *d = first;
    while (d->next != NULL)
        d = d->next;
    return d;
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

    // Each field is walked once, however many plots and levels use it: the
    // fields can hold tens of millions of records.
    std::vector<Data *> last(static_cast<size_t>(plot->dim), nullptr);
    for (int i = 0; i < n; i++)
        for (int k = 0; k < 2; k++) {
            const int field = plot->list[i][k];
            if (last[field] == nullptr)
                last[field] = last_record(plot->data[field]);
        }

    for (int L = 0; L < plot->num_zoom; L++) {
        LG_CHECK(NULL != (plot->start[L] = (DataPair *) malloc(n * sizeof(DataPair))));
        LG_CHECK(NULL != (plot->end[L] = (DataPair *) malloc(n * sizeof(DataPair))));
        for (int i = 0; i < n; i++)
            for (int k = 0; k < 2; k++) {
                const int field = plot->list[i][k];
                plot->start[L][i][k] = plot->data[field];
                plot->end[L][i][k] = last[field];
            }
    }
}
