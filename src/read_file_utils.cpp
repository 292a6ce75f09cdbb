// The per-field store shared by the data readers and the counting field.
//
// A growth step adds a constant number of records to every new field, so an
// input of R rows takes R / step steps. Relinking a whole block at every step
// would cost O(R^2) in all; instead each step links only its fresh records.
// A reallocation that moves a block leaves the links of its older records
// pointing into the old place, so the store remembers, per new field, how
// many leading records may hold such stale links, and the final cut relinks
// exactly those. Every record is thus linked a bounded number of times and
// loading stays linear in the number of rows, with the step sizes and the
// final result of relinking at every step.
#include "read_file_utils.h"

#include <vector>

namespace {

// Per new field of the input being read: the number of leading records whose
// links may still point into a place the block has moved from.
std::vector<unsigned long> stale_records;

}  // namespace

void link_records(Data *block, unsigned long from, unsigned long to, unsigned long n)
{
    for (unsigned long i = from; i < to; ++i) {
        block[i].prev = i > 0 ? &block[i - 1] : nullptr;
        block[i].next = i + 1 < n ? &block[i + 1] : nullptr;
    }
}

void realloc_plot_data_and_max_min(Plot *plot, int new_fields)
{
    const size_t dim = static_cast<size_t>(plot->dim);
    LG_CHECK(NULL != (plot->data = (Data **) realloc(plot->data, sizeof(Data *) * dim)));
    for (size_t i = dim - static_cast<size_t>(new_fields); i < dim; ++i)
        plot->data[i] = nullptr;
    LG_CHECK(NULL != (plot->max = (double *) realloc(plot->max, sizeof(double) * dim)));
    LG_CHECK(NULL != (plot->min = (double *) realloc(plot->min, sizeof(double) * dim)));
}

void add_data_size(Plot *plot, Data **cursors, int new_fields, unsigned long *capacity)
{
    const unsigned long old_capacity = *capacity;
    const unsigned long n = 9000 / static_cast<unsigned long>(new_fields) + old_capacity + 1000;
    if (old_capacity == 0)
        stale_records.assign(static_cast<size_t>(new_fields), 0);
    const int first = plot->dim - new_fields;
    for (int k = 0; k < new_fields; ++k) {
        Data *old_block = plot->data[first + k];
        Data *block;
        LG_CHECK(NULL != (block = (Data *) realloc(old_block, sizeof(Data) * n)));
        plot->data[first + k] = block;
        if (block != old_block && old_capacity > 0)
            stale_records[static_cast<size_t>(k)] = old_capacity;
        // The last old record must lead into the fresh ones.
        const unsigned long from = old_capacity > 0 ? old_capacity - 1 : 0;
        link_records(block, from, n, n);
        cursors[k] = &block[old_capacity];
    }
    *capacity = n;
}

int check_data_size(Plot *plot, int new_fields, unsigned long points)
{
    if (points < 2) {
        fprintf(stderr, "lumigraf ERROR: There is just a single point in this file. "
                        "Lumigraf can't plot a single point.\n");
        return 1;
    }
    const int first = plot->dim - new_fields;
    for (int k = 0; k < new_fields; ++k) {
        Data *block;
        LG_CHECK(NULL != (block = (Data *) realloc(plot->data[first + k], sizeof(Data) * points)));
        const bool moved = block != plot->data[first + k];
        plot->data[first + k] = block;
        unsigned long stale = static_cast<size_t>(k) < stale_records.size()
                                  ? stale_records[static_cast<size_t>(k)] : points;
        if (moved || stale > points)
            stale = points;
        // Records from the stale count on were linked in the block's present
        // place; the new last record ends the chain.
        link_records(block, 0, stale, points);
        block[points - 1].next = nullptr;
    }
    stale_records.clear();
    return 0;
}

void verbose_read_report(Plot *plot, unsigned long lines, int values_per_line, const char *name)
{
    if (plot->flags & FLAG_VERBOSE)
        fprintf(stderr,
                "lumigraf Info: read in (%ld lines) x (%d values/line) = (%ld values) from file: %s\n",
                static_cast<long>(lines), values_per_line,
                static_cast<long>(lines) * values_per_line, name);
}
