// The per-field store shared by the data readers and the counting field.
// Every field is one contiguous array of Data records linked in array order;
// while an input is read its newest fields grow together in steps, and when
// the input ends they are cut to their exact length and fully linked. The
// module also prints the per-input read report.
#pragma once

#include "records.h"

// Grows data (new entries null), max and min to dim entries after the caller
// has raised dim by new_fields.
void realloc_plot_data_and_max_min(Plot *plot, int new_fields);

// One growth step of the newest new_fields fields: each block grows by
// 9000 / new_fields + 1000 records, the fresh records are linked, and cursor k
// (field dim - new_fields + k) is set to the first fresh record.
void add_data_size(Plot *plot, Data **cursors, int new_fields, unsigned long *capacity);

// Final cut of the newest new_fields fields to exactly points records, all
// linked. Returns 1, after its message, when points is below 2; 0 otherwise.
int check_data_size(Plot *plot, int new_fields, unsigned long points);

// With FLAG_VERBOSE, reports the lines and values read from one input.
void verbose_read_report(Plot *plot, unsigned long lines, int values_per_line, const char *name);

// Links records [from, to) of a block of n records in array order: each
// record's prev is the one before it (null for record 0) and its next the one
// after it (null for record n - 1).
void link_records(Data *block, unsigned long from, unsigned long to, unsigned long n);
