// The store of one input while several threads fill it. The records of
// every new field that is kept (see field_is_plotted) lie in one block,
// written in place at their final row with their links, so that each thread
// also takes the first-touch page faults of its own rows. A thread asks for
// room for the rows it is about to write; when the blocks must grow, the
// growth waits until no thread is writing, and a block that moves is
// relinked. The final cut and the point counts stay with finish_input.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "core_records.h"

class FieldStore {
public:
    // The store of the newest `fields` fields of plot (dim already raised,
    // their data entries null), with room for about `rows` rows to begin
    // with.
    FieldStore(Plot *plot, int fields, unsigned long rows);
    FieldStore(const FieldStore &) = delete;
    FieldStore &operator=(const FieldStore &) = delete;

    // Makes room for the rows below `end` and keeps the blocks in place
    // until the matching release(); the rows written in between are the
    // caller's own. Several threads may hold the store at once.
    void acquire(unsigned long end);
    void release();

    // One thread's copy of the kept blocks as they stand while it holds the
    // store, so that its writes read nothing that other threads write
    // (a line shared with them would move between the cores at every row).
    class Writer {
    public:
        explicit Writer(const FieldStore &store) : store_(store) {}

        // Takes the blocks as they stand; after each acquire.
        void refresh();

        // Writes row `row` of every kept field from the values of one line
        // (one value per field of the input). Only for rows below the end
        // acquired.
        void write_row(unsigned long row, const double *values) const
        {
            for (const KeptBlock &k : kept_) {
                Data *d = k.block + row;
                d->prev = row ? d - 1 : nullptr;
                d->value = values[k.field];
                d->next = d + 1;
            }
        }

        // Writes rows [row, row + n) from n records of one value per field
        // each.
        void write_records(unsigned long row, const double *records, size_t n) const;

    private:
        struct KeptBlock {
            int field;    // index among the input's fields
            Data *block;  // its block
        };
        const FieldStore &store_;
        std::vector<KeptBlock> kept_;
    };

private:
    template <typename F>
    void for_each_kept(F f) const
    {
        for (int k : kept_)
            f(k, data_[k]);
    }

    void grow(unsigned long want, unsigned long need);

    int fields_;
    Data **data_;            // the input's entries in Plot::data
    std::vector<int> kept_;  // the fields kept
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned long room_ = 0;         // rows that every kept block has room for
    unsigned long written_end_ = 0;  // no row at or above it was acquired yet
    int writers_ = 0;                // threads holding the store
    bool growing_ = false;
};
