// The field store: the per-field storage of the Plot record (data, max and
// min, num_points), how it grows while an input is read, its final cut and
// the read report. Both readers and the counting field keep their fields
// here. Every field is one contiguous array of Data records, one double
// each, in input order; while an input is read its newest fields grow
// together (FieldStore, which several threads fill at once), and when the
// input ends they are cut to their exact length. The live view (--watch)
// grows its fields on its own, after start-up, with room beyond their count
// (watch_store.h). When
// plot lists are given, a field that no plot uses gets no array at all (its
// data pointer stays null) but keeps its count and bounds.
#pragma once

#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

#include "core_records.h"

// Whether the records of a field are kept: always without plot lists (the
// default plots use every field), otherwise when a plot uses the field.
bool field_is_plotted(const Plot *plot, int field);

// Grows data (new entries null), max and min to dim entries after the caller
// has raised dim by new_fields.
void realloc_plot_data_and_max_min(Plot *plot, int new_fields);

// One growth step of the newest new_fields fields: each block grows by
// 9000 / new_fields + 1000 records to *capacity records, and cursor k (field
// dim - new_fields + k) is set to the first fresh record. The block is full
// when its cursor has passed *capacity records. Kept for the interface of
// this module as it was given: the readers grow their fields through
// FieldStore, and nothing calls add_data_size.
void add_data_size(Plot *plot, Data **cursors, int new_fields, unsigned long *capacity);

// Final cut of the newest new_fields fields to exactly points records;
// fields without an array are left without. Returns 1, after its message,
// when points is below 2; 0 otherwise.
int check_data_size(Plot *plot, int new_fields, unsigned long points);

// The report of the lines and values read from one input.
void print_read_report(unsigned long lines, int values_per_line, const char *name);
// With FLAG_VERBOSE, reports the lines and values read from one input.
void verbose_read_report(Plot *plot, unsigned long lines, int values_per_line, const char *name);

// The infinite values of the newest new_fields fields that are kept (a
// field without an array has none to count). Such a value is no bound and
// is drawn as a missing value.
unsigned long count_infinite_values(const Plot *plot, int new_fields);
// With a count above 0, the report of the infinite values of one input.
void print_infinite_report(unsigned long infinite, const char *name);

// The end of a reader's input once its `points` rows are stored: the final
// cut, the point counts of its new fields and the read report, with
// FLAG_VERBOSE followed by the count of infinite values when there are
// any. Returns 1
// when the cut refuses the count (fewer than 2 points), 0 otherwise.
int finish_input(Plot *plot, int new_fields, unsigned long points, const char *name);

// The store of one input while several threads fill it. The records of
// every new field that is kept (see field_is_plotted) lie in one block,
// written in place at their final row, so that each thread also takes the
// first-touch page faults of its own rows. A thread asks for room for the
// rows it is about to write; when the blocks must grow, the growth waits
// until no thread is writing. The final cut and the point counts stay with
// finish_input.
class FieldStore {
public:
    // The store of the newest `fields` fields of plot (dim already raised,
    // their data entries null), with room for about `rows` rows to begin
    // with.
    FieldStore(Plot *plot, int fields, unsigned long rows);
    ~FieldStore() { free(blank_marks_); }
    FieldStore(const FieldStore &) = delete;
    FieldStore &operator=(const FieldStore &) = delete;

    // Makes room for the rows below `end` and keeps the blocks in place
    // until the matching release(); the rows written in between are the
    // caller's own. Several threads may hold the store at once.
    void acquire(unsigned long end);
    void release();
    // Whether the blocks have room for the rows below `end` as they stand,
    // so that acquire(end) would not grow them.
    bool holds(unsigned long end);

    // Keeps a block more, which tells the rows of NaN of blank lines from
    // the others (NaN at such a row, 0 elsewhere), for the row numbers; before
    // the first acquire. take_blank_marks hands it over, null when not kept.
    void mark_blank_rows();
    Data *take_blank_marks();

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
            for (const KeptBlock &k : kept_)
                k.block[row].value = values[k.field];
        }
        // Row `row` is a blank line's row of NaN.
        void mark_blank(unsigned long row) const
        {
            if (blank_marks_)
                blank_marks_[row].value = std::numeric_limits<double>::quiet_NaN();
        }

        // The block of field `field` (an index among the input's fields),
        // or null when the field is not kept.
        Data *block_of(int field) const
        {
            for (const KeptBlock &k : kept_)
                if (k.field == field)
                    return k.block;
            return nullptr;
        }

    private:
        struct KeptBlock {
            int field;    // index among the input's fields
            Data *block;  // its block
        };
        const FieldStore &store_;
        std::vector<KeptBlock> kept_;
        Data *blank_marks_ = nullptr;
    };

private:
    template <typename F>
    void for_each_kept(F f) const
    {
        for (int k : kept_)
            f(k, data_[k]);
    }

    void grow(unsigned long want, unsigned long need);

    Data **data_;  // the input's entries in Plot::data
    bool marks_blanks_ = false;
    Data *blank_marks_ = nullptr;  // with mark_blank_rows: NaN at the blank lines' rows, 0 elsewhere
    unsigned long marks_room_ = 0;
    std::vector<int> kept_;  // the fields kept
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned long room_ = 0;  // rows that every kept block has room for
    int writers_ = 0;         // threads holding the store
    bool growing_ = false;
};
