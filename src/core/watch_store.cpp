// The live view's side of the store.
//
// Each kept field's records lie in one block with room beyond its count;
// the room doubles when it runs out, so that appending stays linear in the
// rows however they come. Rows are written into the room as they come, and
// shown (counted, bounded and given to the zoom levels' ranges) once every
// joined input has them.
#include "watch_store.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "read_chunks.h"
#include "read_file_utils.h"
#include "row_numbers.h"

namespace {

struct Input {
    int first_field = 0, fields = 0;
    unsigned long stored = 1;  // rows written to its fields
    unsigned long shown = 1;   // rows shown
    int group = 0;             // the first input of its group; a group grows together
    int row_field = -1;        // the field of its row numbers, given after its values, or -1
};

std::vector<Input> inputs;
std::vector<unsigned long> room;  // per field: records its block has room for

int count_field = -1;  // the counting field of one-field data, or -1
std::vector<double> scaled_lo, scaled_hi;

// The input that field f belongs to. Only the counting fields lie beyond
// the inputs' fields; each belongs to the one input it counts, the
// counting field of one-field data to input 0.
int input_of(int f, int count, const int *first_field, const int *fields)
{
    for (int i = 0; i < count; ++i)
        if (f >= first_field[i] && f < first_field[i] + fields[i])
            return i;
    const int counted = row_number_input(f);
    return counted >= 0 ? counted : 0;
}

int group_root(const int *group, int i)
{
    while (group[i] != i)
        i = group[i];
    return i;
}

// Room for n records in field f's block; true when the block moved.
bool make_room(Plot *plot, int f, unsigned long n)
{
    unsigned long &r = room[static_cast<size_t>(f)];
    if (n <= r)
        return false;
    const unsigned long want = 2 * r > n ? 2 * r : n;
    Data *const before = plot->data[f];
    plot->data[f] = LG_REALLOC(plot->data[f], want);
    r = want;
    return plot->data[f] != before;
}

// The number of rows every input of i's group has.
unsigned long group_rows(int i)
{
    const int group = inputs[static_cast<size_t>(i)].group;
    unsigned long rows = inputs[static_cast<size_t>(i)].stored;
    for (const Input &in : inputs)
        if (in.group == group && in.stored < rows)
            rows = in.stored;
    return rows;
}

// Shows rows [from, to) of field f: its count and bounds take them in.
void show_field(Plot *plot, int f, unsigned long from, unsigned long to)
{
    plot->num_points[f] = to;
    const Data *block = plot->data[f];
    if (!block)
        return;
    for (unsigned long k = from; k < to; ++k)
        move_bounds(block[k].value, plot->min[f], plot->max[f]);
}

// The counting field takes the values from to to - 1.
void count_to(Plot *plot, unsigned long from, unsigned long to)
{
    const int c = count_field;
    if (plot->data[c]) {
        make_room(plot, c, to);
        for (unsigned long k = from; k < to; ++k)
            plot->data[c][k].value = static_cast<double>(k);
    }
    show_field(plot, c, from, to);
}

// Every zoom level's range of every plot: its fields' first and last record.
void set_ranges(Plot *plot)
{
    for (int L = 0; L < plot->num_zoom; ++L)
        for (int p = 0; p < plot->num_plots; ++p)
            for (int k = 0; k < 2; ++k) {
                const int f = plot->list[p][k];
                plot->start[L][p][k] = plot->data[f];
                plot->end[L][p][k] = plot->data[f] + (plot->num_points[f] - 1);
            }
}

}  // namespace

void join_inputs(const Plot *plot, int count, const int *first_field, const int *fields, int *group)
{
    for (int i = 0; i < count; ++i)
        group[i] = i;
    for (int p = 0; p < plot->num_plots; ++p) {
        const int a = group_root(group, input_of(plot->list[p][0], count, first_field, fields));
        const int b = group_root(group, input_of(plot->list[p][1], count, first_field, fields));
        group[a > b ? a : b] = a < b ? a : b;
    }
    for (int i = 0; i < count; ++i)
        group[i] = group_root(group, i);
}

void add_first_row(Plot *plot, int fields, const double *row)
{
    const int first = plot->dim;
    plot->dim += fields;
    realloc_plot_data_and_max_min(plot, fields);
    plot->num_points = LG_REALLOC(plot->num_points, static_cast<size_t>(plot->dim));
    for (int k = 0; k < fields; ++k) {
        const int f = first + k;
        plot->min[f] = plot->max[f] = row[k];
        plot->num_points[f] = 1;
        if (field_is_plotted(plot, f)) {
            plot->data[f] = LG_ALLOC(Data, 1);
            plot->data[f][0].value = row[k];
        }
    }
}

void watch_store_begin(Plot *plot, int count, const int *first_field, const int *fields)
{
    inputs.assign(static_cast<size_t>(count), Input{});
    std::vector<int> group(static_cast<size_t>(count));
    join_inputs(plot, count, first_field, fields, group.data());
    int stored_fields = 0;  // the inputs' fields and their fields of row numbers
    for (int i = 0; i < count; ++i) {
        Input &in = inputs[static_cast<size_t>(i)];
        in.first_field = first_field[i];
        in.fields = fields[i];
        in.group = group[static_cast<size_t>(i)];
        in.row_field = row_number_input_field(i);
        stored_fields += fields[i] + (in.row_field >= 0);
    }
    count_field = plot->dim > stored_fields ? plot->dim - 1 : -1;
    room.assign(static_cast<size_t>(plot->dim), 1);
    scaled_lo.assign(plot->min, plot->min + plot->dim);
    scaled_hi.assign(plot->max, plot->max + plot->dim);
}

void watch_store_append(Plot *plot, int i, const double *rows, size_t n)
{
    Input &in = inputs[static_cast<size_t>(i)];
    const unsigned long to = in.stored + n;
    const int width = watch_row_width(i);
    bool moved = false;
    for (int k = 0; k < width; ++k) {
        const int f = k < in.fields ? in.first_field + k : in.row_field;
        if (!plot->data[f])
            continue;
        moved = make_room(plot, f, to) || moved;
        Data *d = plot->data[f] + in.stored;
        const double *v = rows + k;
        for (size_t r = 0; r < n; ++r, v += width)
            d[r].value = *v;
    }
    in.stored = to;
    // The rows appended may wait for the rest of the group, so that none is
    // shown now; the ranges must still lie in the blocks as they are.
    if (moved)
        set_ranges(plot);
}

bool watch_store_show(Plot *plot, unsigned long *prior)
{
    if (prior)
        for (int p = 0; p < plot->num_plots; ++p)
            prior[p] = plot->num_points[plot->list[p][0]];
    bool added = false;
    for (size_t i = 0; i < inputs.size(); ++i) {
        Input &in = inputs[i];
        const unsigned long to = group_rows(static_cast<int>(i));
        if (to <= in.shown)
            continue;
        for (int k = 0; k < in.fields; ++k)
            show_field(plot, in.first_field + k, in.shown, to);
        if (in.row_field >= 0)
            show_field(plot, in.row_field, in.shown, to);
        if (count_field >= 0 && i == 0)
            count_to(plot, in.shown, to);
        in.shown = to;
        added = true;
    }
    if (added)
        set_ranges(plot);
    return added;
}

int watch_row_width(int i)
{
    const Input &in = inputs[static_cast<size_t>(i)];
    return in.fields + (in.row_field >= 0 ? 1 : 0);
}

unsigned long watch_rows_shown(int i)
{
    return inputs[static_cast<size_t>(i)].shown;
}

const double *scaled_low()
{
    return scaled_lo.data();
}

const double *scaled_high()
{
    return scaled_hi.data();
}

bool grow_range(double min, double max, double *lo, double *hi)
{
    const bool below = min < *lo;
    const bool above = max > *hi;
    if (!below && !above)
        return false;
    const double half = ((above ? max : *hi) - (below ? min : *lo)) / 2;
    if (below)
        *lo = std::isfinite(min - half) ? min - half : min;
    if (above)
        *hi = std::isfinite(max + half) ? max + half : max;
    return true;
}

bool grow_scaled_bounds(const Plot *plot)
{
    bool changed = false;
    for (int f = 0; f < plot->dim; ++f)
        changed = grow_range(plot->min[f], plot->max[f], &scaled_lo[static_cast<size_t>(f)],
                             &scaled_hi[static_cast<size_t>(f)]) ||
                  changed;
    return changed;
}

bool scale_to_data_bounds(const Plot *plot)
{
    bool changed = false;
    for (int f = 0; f < plot->dim; ++f) {
        const size_t i = static_cast<size_t>(f);
        // Compared as bits: a NaN bound equals itself here.
        changed = changed || std::memcmp(&scaled_lo[i], &plot->min[f], sizeof(double)) != 0 ||
                  std::memcmp(&scaled_hi[i], &plot->max[f], sizeof(double)) != 0;
        scaled_lo[i] = plot->min[f];
        scaled_hi[i] = plot->max[f];
    }
    return changed;
}
