// The row number of an input as a field (--tolerant): a plot list that
// names the word n plots a field against the number of its row, counted
// from 0 over the data rows of that field's input, which is what a file
// without a time column (vmstat, iostat) is plotted against. The row of NaN
// that a blank line gives has none (NaN): the line breaks there, and the
// count runs on after it.
// While the options are read the plot's x field is ROW_NUMBER_FIELD; once
// the inputs are read, add_row_number_fields appends one field of row
// numbers for each input that a plot names it for and points the plots at
// it. An input whose row number no plot names gets no such field and
// costs nothing. The live view (watch_store) grows these fields with their
// inputs.
#pragma once

#include <cstddef>

#include "core_records.h"

// The word of a plot list that names the row number.
inline constexpr char ROW_NUMBER_WORD = 'n';
// The x field of a plot that names the row number, until its input is known.
inline constexpr int ROW_NUMBER_FIELD = -1;
// The label of a field of row numbers.
inline constexpr const char *ROW_NUMBER_LABEL = "row";

// The loaders tell the fields of each input as they append them: the first
// field, the number of fields and the input's name in messages.
void note_input_fields(int first_field, int fields, const char *name);

// Whether a plot names the row number of the input whose fields are
// first_field .. first_field + fields - 1 (a plot of one of them against n).
bool row_number_named(const Plot *plot, int first_field, int fields);
// The ASCII reader hands over which rows of the input that begins at
// first_field are blank lines' (NaN there, 0 elsewhere; `rows` of them,
// the block taken over), when a plot names its row number.
void keep_blank_marks(int first_field, Data *marks, unsigned long rows);

// Once every input is read (or its head, in the live view): a field of row
// numbers for each input that a plot names it for, with its bounds, and every such plot's x field set to it. A plot whose other field
// lies in no input keeps that field as x too, so that the check of the
// plots refuses it with the field it names. With -v each field added is
// named.
void add_row_number_fields(Plot *plot);

// The input whose row numbers field `field` holds, or -1 when it holds none.
int row_number_input(int field);
// The field of input i's row numbers, or -1 when it has none.
int row_number_input_field(int input);

// The label of every field of row numbers; after the labels are made.
void label_row_number_fields(Plot *plot, const char *format);

// Forgets the inputs and the fields of row numbers (a new start).
void forget_row_numbers();
