// The per-field store shared by the data readers and the counting field.
// Every field is one contiguous array of Data records linked in array order;
// while an input is read its newest fields grow together, and when the input
// ends they are cut to their exact length and fully linked. When plot lists
// are given, a field that no plot uses gets no array at all (its data
// pointer stays null) but keeps its count and bounds. The module also holds
// the readers' common end of an input, with its read report.
#pragma once

#include <sys/types.h>

#include <cstdlib>

#include "core_records.h"

// Releases with free(), for std::unique_ptr.
struct FreeDeleter {
    void operator()(void *p) const { free(p); }
};

// The size of the regular file that a stream reads, with the stream's
// position in it (*start); -1 for any other stream (a pipe, a terminal).
long long regular_file_size(FILE *stream, off_t *start);

// Reads at most n bytes at offset `at` of a file; fewer only at its end
// (*eof, when given, is set) or on a read error.
size_t read_at(int fd, void *p, size_t n, off_t at, bool *eof = nullptr);

// Whether the records of a field are kept: always without plot lists (the
// default plots use every field), otherwise when a plot uses the field.
bool field_is_plotted(const Plot *plot, int field);

// Grows data (new entries null), max and min to dim entries after the caller
// has raised dim by new_fields.
void realloc_plot_data_and_max_min(Plot *plot, int new_fields);

// One growth step of the newest new_fields fields: each block grows by
// 9000 / new_fields + 1000 records, the fresh records are linked, and cursor k
// (field dim - new_fields + k) is set to the first fresh record.
void add_data_size(Plot *plot, Data **cursors, int new_fields, unsigned long *capacity);

// Final cut of the newest new_fields fields to exactly points records, all
// linked; fields without an array are left without. Returns 1, after its
// message, when points is below 2; 0 otherwise.
int check_data_size(Plot *plot, int new_fields, unsigned long points);

// With FLAG_VERBOSE, reports the lines and values read from one input.
void verbose_read_report(Plot *plot, unsigned long lines, int values_per_line, const char *name);

// The end of a reader's input once its `points` rows are stored: the final
// cut, the point counts of its new fields and the read report. Returns 1
// when the cut refuses the count (fewer than 2 points), 0 otherwise.
int finish_input(Plot *plot, int new_fields, unsigned long points, const char *name);

// Moves a block of records to room for `want` records, or for `need` alone
// when that much memory cannot be had, and returns it; *room becomes the
// records it has room for. The block's links are not touched: when it
// moved, the caller relinks what it had written.
Data *resize_block(Data *block, unsigned long want, unsigned long need, unsigned long *room);

// Links records [from, to) of a block of n records in array order: each
// record's prev is the one before it (null for record 0) and its next the one
// after it (null for record n - 1).
void link_records(Data *block, unsigned long from, unsigned long to, unsigned long n);
