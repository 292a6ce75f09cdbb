// The field store.
//
// A record is its value alone, eight bytes: its neighbours are found by
// index, so nothing in a block refers to the block, and a block that moves
// needs no fixing. Readers write their rows in place in blocks that grow
// ahead of them (FieldStore); the growth steps of add_data_size, a way to
// grow a field record by record that is kept for the interface and that
// nothing calls, follow the same rule. A growth step adds a
// constant number of records to every new field, so an input of R rows takes
// about R / step steps; the capacity follows the steps while the memory
// behind each block grows geometrically: a block is reallocated only when a
// step passes its room, to four times the room, so it moves O(log R) times
// and loading stays linear in the number of rows. Pages of the spare room
// that are never touched are never made resident, and the final cut gives
// the room back.
//
// Blocks take the system's ordinary pages; no huge pages are asked for. A
// huge page is cleared whole at its first write by the one thread that
// makes it, and the threads writing the rows next to it wait for that: on a
// virtual machine whose freed memory goes back to the host, that clearing
// costs several milliseconds a huge page, five times what its ordinary
// pages cost, each of them cleared by the thread whose rows it holds. Only
// memory that another process has freed moments before makes huge pages
// cheaper, and that is the case of runs back to back, not of use.
#include "read_file_utils.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>

namespace {

// Moves a block of records to room for `want` records, or for `need` alone
// when that much memory cannot be had, and returns it, its records kept;
// *room becomes the records it has room for.
Data *resize_block(Data *block, unsigned long want, unsigned long need, unsigned long *room)
{
    want = std::max(want, need);
    Data *grown = static_cast<Data *>(realloc(block, sizeof(Data) * want));
    if (grown == nullptr && want > need) {
        want = need;
        grown = static_cast<Data *>(realloc(block, sizeof(Data) * want));
    }
    LG_CHECK(NULL != grown);
    *room = want;
    return grown;
}

// Records a block has room for: what the allocator gave it.
unsigned long room_of(Data *block)
{
    return block ? malloc_usable_size(block) / sizeof(Data) : 0;
}

// Grows a block to room for at least n records. Asks for four times the old
// room first.
Data *grow_block(Data *block, unsigned long n)
{
    const unsigned long room = room_of(block);
    if (n <= room)
        return block;
    unsigned long got;
    return resize_block(block, 4 * room > n ? 4 * room : n, n, &got);
}

// One growth step of a very wide input (above 11,000 fields or so) is
// bounded to this many bytes over all its fields; a thousand records per
// field would ask 24 GB for one line of a million numbers.
constexpr unsigned long MAX_STEP_BYTES = 256ul << 20;

// Records added to each new field by one growth step.
unsigned long growth_step(unsigned long new_fields)
{
    const unsigned long step = 9000 / new_fields + 1000;
    const unsigned long bound = std::max(1ul, MAX_STEP_BYTES / (sizeof(Data) * new_fields));
    return std::min(step, bound);
}

}  // namespace

bool field_is_plotted(const Plot *plot, int field)
{
    if (plot->num_plots <= 0)
        return true;
    for (int p = 0; p < plot->num_plots; ++p)
        if (plot->list[p][0] == field || plot->list[p][1] == field)
            return true;
    return false;
}

void realloc_plot_data_and_max_min(Plot *plot, int new_fields)
{
    const size_t dim = static_cast<size_t>(plot->dim);
    plot->data = LG_REALLOC(plot->data, dim);
    for (size_t i = dim - static_cast<size_t>(new_fields); i < dim; ++i)
        plot->data[i] = nullptr;
    plot->max = LG_REALLOC(plot->max, dim);
    plot->min = LG_REALLOC(plot->min, dim);
}

void add_data_size(Plot *plot, Data **cursors, int new_fields, unsigned long *capacity)
{
    const unsigned long old_capacity = *capacity;
    const unsigned long n = old_capacity + growth_step(static_cast<unsigned long>(new_fields));
    const int first = plot->dim - new_fields;
    for (int k = 0; k < new_fields; ++k) {
        Data *block = plot->data[first + k] = grow_block(plot->data[first + k], n);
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
        if (plot->data[first + k] == nullptr)
            continue;
        plot->data[first + k] = LG_REALLOC(plot->data[first + k], points);
    }
    return 0;
}

void print_read_report(unsigned long lines, int values_per_line, const char *name)
{
    fprintf(stderr, "lumigraf Info: read in (%ld lines) x (%d values/line) = (%ld values) from file: %s\n",
            static_cast<long>(lines), values_per_line, static_cast<long>(lines) * values_per_line, name);
}

void verbose_read_report(Plot *plot, unsigned long lines, int values_per_line, const char *name)
{
    if (plot->flags & FLAG_VERBOSE)
        print_read_report(lines, values_per_line, name);
}

unsigned long count_infinite_values(const Plot *plot, int new_fields)
{
    unsigned long n = 0;
    for (int k = plot->dim - new_fields; k < plot->dim; ++k) {
        const Data *block = plot->data[k];
        if (block == nullptr)
            continue;
        for (unsigned long r = 0; r < plot->num_points[k]; ++r)
            n += std::isinf(block[r].value) ? 1 : 0;
    }
    return n;
}

int finish_input(Plot *plot, int new_fields, unsigned long points, const char *name)
{
    if (check_data_size(plot, new_fields, points))
        return 1;
    plot->num_points = LG_REALLOC(plot->num_points, static_cast<size_t>(plot->dim));
    for (int k = plot->dim - new_fields; k < plot->dim; ++k)
        plot->num_points[k] = points;
    verbose_read_report(plot, points, new_fields, name);
    if (plot->flags & FLAG_VERBOSE)
        print_infinite_report(count_infinite_values(plot, new_fields), name);
    return 0;
}

void print_infinite_report(unsigned long infinite, const char *name)
{
    if (infinite > 0)
        fprintf(stderr,
                "lumigraf Info: left %lu infinite value(s) out of the bounds and the drawing, as missing "
                "values, in file: %s\n",
                infinite, name);
}

FieldStore::FieldStore(Plot *plot, int fields, unsigned long rows) : data_(plot->data + (plot->dim - fields))
{
    const int first = plot->dim - fields;
    for (int k = 0; k < fields; ++k)
        if (field_is_plotted(plot, first + k))
            kept_.push_back(k);
    // Memory for the first guess may be refused; the rows come in one by
    // one at the least.
    grow(std::max(1ul, rows), 1);
}

void FieldStore::acquire(unsigned long end)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !growing_; });
    if (end > room_) {
        growing_ = true;
        changed_.wait(lock, [&] { return writers_ == 0; });
        grow(std::max(end, 4 * room_), end);
        growing_ = false;
        changed_.notify_all();
    }
    ++writers_;
}

bool FieldStore::holds(unsigned long end)
{
    std::lock_guard lock(mutex_);
    return end <= room_;
}

void FieldStore::mark_blank_rows()
{
    marks_blanks_ = true;
    grow(room_, room_);
}

Data *FieldStore::take_blank_marks()
{
    Data *marks = blank_marks_;
    blank_marks_ = nullptr;
    return marks;
}

void FieldStore::release()
{
    std::lock_guard lock(mutex_);
    if (--writers_ == 0)
        changed_.notify_all();
}

// Grows every kept block to room for `want` rows, or `need` rows when that
// much memory cannot be had. An input of unknown length asks for four times
// the room each time, so that its blocks move only a few times.
void FieldStore::grow(unsigned long want, unsigned long need)
{
    unsigned long room = want;
    for_each_kept([&](int k, Data *old) {
        unsigned long got;
        data_[k] = resize_block(old, want, need, &got);
        room = std::min(room, got);
    });
    if (marks_blanks_) {
        unsigned long got;
        blank_marks_ = resize_block(blank_marks_, want, need, &got);
        for (unsigned long k = marks_room_; k < got; ++k)
            blank_marks_[k].value = 0;
        marks_room_ = got;
        room = std::min(room, got);
    }
    room_ = room;
}

void FieldStore::Writer::refresh()
{
    kept_.clear();
    store_.for_each_kept([&](int k, Data *block) { kept_.push_back({k, block}); });
    blank_marks_ = store_.blank_marks_;
}
