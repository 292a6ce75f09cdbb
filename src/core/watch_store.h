// The live view's side of the store (--watch): the fields of every input
// start with the input's first row, and the rows that come later are
// appended to them. Inputs that a plot joins (a plot of a field of one input
// against a field of another; without plot lists the default plots join
// them all) grow together: each shows the rows that all of them have, so the
// two fields of every plot always have as many values, and rows that one
// input has ahead of the others wait in its fields' room beyond the count.
// The counting field of a single one-field input grows with it, and so do
// the fields of row numbers (row_numbers.h), each with its own input.
//
// What is shown, after each call of watch_store_show, is what the program
// started on the rows shown would hold: the counts, the bounds of every kept
// field (a field no plot uses has no records, and its bounds are those of its
// first row), and every zoom level's range of records, which is always the
// full range. The bounds that level 0 is scaled to grow by steps ahead of
// the data, so that the scales change rarely (scaled_bounds).
#pragma once

#include "core_records.h"

// The inputs that the plots join, in groups: a plot joins the inputs of its
// two fields, the counting field belongs to input 0 and a field of row
// numbers to the input it counts. inputs: the number
// of inputs; first_field[i] and fields[i]: the fields of input i; group[i]
// receives the first input of i's group.
void join_inputs(const Plot *plot, int inputs, const int *first_field, const int *fields, int *group);

// Appends a new input's fields to plot with one row (fields values): dim
// grows by fields, and each new field gets one value, its bounds and, when
// a plot uses it, its records.
void add_first_row(Plot *plot, int fields, const double *row);

// Once the plots are final and checked: which inputs grow together, the
// counting field, and the room for the rows to come. inputs: the number of
// inputs; first_field[i] and fields[i]: the fields of input i.
void watch_store_begin(Plot *plot, int inputs, const int *first_field, const int *fields);

// Appends n rows of input i, watch_row_width(i) values each (its fields'
// values and, when a plot names its row number, the row number), to its
// fields' room.
// The blocks may move as they grow, also when none of the rows can be shown
// yet: the zoom levels' ranges are then moved with them, and the caller
// moves whatever else points into the blocks (the read-outs' cursors) and
// forgets the summaries made of them.
void watch_store_append(Plot *plot, int input, const double *rows, size_t n);

// Shows the rows that every input has together with those it is joined to;
// returns whether any were added. prior[p], when not null, receives the
// number of records of plot p shown before, so that the caller can draw the
// new segments alone.
bool watch_store_show(Plot *plot, unsigned long *prior);

// The values of a row of input i that watch_store_append takes.
int watch_row_width(int input);

// Rows shown of input i.
unsigned long watch_rows_shown(int input);

// The bounds that level 0 is scaled to, one pair per field: they hold the
// shown data, and when data leave them, the side left grows by half of the
// span, so that a steadily growing range is rescaled about log1.5 of its
// growth times. Until the first call of grow_scaled_bounds they are the data's
// bounds. grow_scaled_bounds returns whether they changed;
// scale_to_data_bounds makes them the data's bounds again (all inputs
// ended), and returns whether that changed them.
const double *scaled_low();
const double *scaled_high();
bool grow_scaled_bounds(const Plot *plot);
bool scale_to_data_bounds(const Plot *plot);

// One step of the rule, for one field: the scaled range [*lo, *hi] and the
// data's [min, max]; returns whether the range changed. A side grows only
// when the data pass it, to the data's bound plus half of the new span;
// when that is not finite, to the data's bound alone.
bool grow_range(double min, double max, double *lo, double *hi);
