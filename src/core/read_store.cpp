// The store of one input while several threads fill it.
#include "read_store.h"

#include <algorithm>

#include "read_file_utils.h"

FieldStore::FieldStore(Plot *plot, int fields, unsigned long rows)
    : fields_(fields), data_(plot->data + (plot->dim - fields))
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
    written_end_ = std::max(written_end_, end);
}

void FieldStore::release()
{
    std::lock_guard lock(mutex_);
    if (--writers_ == 0)
        changed_.notify_all();
}

// Grows every kept block to room for `want` rows, or `need` rows when that
// much memory cannot be had. An input of unknown length asks for four times
// the room each time, so that its blocks move only a few times; a block that
// moved is relinked up to the highest end acquired so far.
void FieldStore::grow(unsigned long want, unsigned long need)
{
    unsigned long room = want;
    for_each_kept([&](int k, Data *old) {
        unsigned long got;
        Data *block = resize_block(old, want, need, &got);
        if (block != old && written_end_ > 0)
            link_records(block, 0, written_end_, written_end_ + 1);
        data_[k] = block;
        room = std::min(room, got);
    });
    room_ = room;
}

void FieldStore::Writer::refresh()
{
    kept_.clear();
    store_.for_each_kept([&](int k, Data *block) { kept_.push_back({k, block}); });
}

void FieldStore::Writer::write_records(unsigned long row, const double *records, size_t n) const
{
    const int fields = store_.fields_;
    for (const KeptBlock &k : kept_) {
        Data *d = k.block + row;
        const double *v = records + k.field;
        for (size_t r = 0; r < n; ++r, v += fields) {
            d[r].prev = row + r ? &d[r] - 1 : nullptr;
            d[r].value = *v;
            d[r].next = &d[r] + 1;
        }
    }
}
