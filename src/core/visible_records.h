// Which steps of a zoomed drawing can change a pixel or print a message.
// The drawing walks a plot's records from the zoom level's start record to
// its end record; step k draws the segment from record k to record k + 1,
// cut to the window, and the marker of record k, and the walk ends with the
// marker of the end record. Deep in a zoom nearly all of these steps draw
// nothing and print nothing; visible_steps lists the others, so that walking
// only those (and the last marker) gives exactly the picture and the
// messages of walking every step, at a cost that follows what is visible.
//
// The rules. A record whose window position (X, Y) has X <= -1, X >= W,
// Y <= -1 or Y >= H lies out of the W x H window on that side (left, right,
// above, below); a record whose position is not finite lies out on every
// side. Then:
// - its marker is not drawn, since a marker needs -1 < X < W and -1 < Y < H;
// - a segment between two records out on a common side is cut away without
//   a message: the clipping refuses a segment with an end that is not finite,
//   and one with both x below 0, both x above W - 1, both y below 0 or both y
//   above H - 1, before any test that could print (plot.h).
// So step k is left out when record k lies out on some side and the plot has
// no lines, or when records k and k + 1 lie out on a common side.
//
// The records are found without looking at each:
// - the x values of a function plot increase, and the mapping is monotone in
//   x, so the records left of the window form a prefix and those right of it
//   a suffix, found by binary search; one record of margin on each side keeps
//   the segments that enter the window, however far outside they start;
// - every field has summaries, made once on first need for its records as
//   they are (the first record's address and the count): per block of
//   records the lowest and highest value that is a number, and whether the
//   values increase. Mapped through the view, a block's box tells that every
//   record in it lies out on a side.
#pragma once

#include "buffer.h"
#include "core_records.h"
#include "view.h"

#include <cstddef>
#include <functional>

// Steps a to b - 1 of a walk.
struct StepSpan {
    size_t a, b;
};

// The walk over one plot's records, from x[0] and y[0] (the records of the
// zoom level's start) for `steps` steps, at the view, in a W x H window.
struct WalkRecords {
    const Data *x, *y;
    size_t steps;                   // the walk ends with record steps
    const Data *x_field, *y_field;  // the first records of the plot's fields
    size_t x_count, y_count;        // the number of records of each field
    bool function_plot, lines;
    View view;
    double W, H;
};

// Lists in *spans, in order, the steps of the zoomed walk w that may draw or
// print something; every other step draws and prints nothing. *quiet tells
// whether the listed steps are sure to print nothing either: the clipping
// prints only for coordinates far out of the window (plot.h), and the
// summaries bound the positions of the records walked. The summaries a plot
// needs are made on its first zoomed drawing that has many records, on
// worker threads (workers.h) while the calling thread calls check() as
// run_pieces does; false when check() stopped that (the outputs then unset).
bool visible_steps(const WalkRecords &w, Buffer<StepSpan> *spans, bool *quiet, const std::function<bool()> &check);

// The index where the read-outs' cursor walk over the values of a field of
// count records from `records` ends, from index start to X:
//   while ((X > value[k] || past(value[k])) && k != count - 1) ++k;
//   while ((X < value[k] || past(value[k])) && k != 0) --k;
// with past(v) = v != v && X == X, exactly, without looking at each record
// passed: the walk passes whole blocks by the field's summaries, or searches
// by halves where they show the values increasing. The summary is made on the
// first walk that goes beyond a few records.
size_t cursor_walk(const Data *records, size_t count, size_t start, double X);

// Forgets the summaries made so far. Without the live view the records of
// a field never change once loaded; the live view (--watch) calls it when it
// shows new rows or when the fields' blocks move, since a block made later
// at a freed block's address would otherwise be taken for it. A test that
// frees records and loads others at the same addresses calls it too.
void forget_record_summaries();
