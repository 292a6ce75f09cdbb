// The bounds of the fields on a logarithmic axis (--xlog, --ylog): the
// smallest and largest value above zero, which the scaling maps to the
// window's edges in the logarithm, and the count of values at or below zero,
// which have no logarithm and are left out as missing values are; -v tells
// how many. Each field's are found by one pass over its values when first
// asked for, and again once its count has changed.
#pragma once

#include "core_records.h"

// The positive values of one field.
struct PositiveBounds {
    double lo, hi;           // smallest and largest value above zero; lo > hi when there is none
    unsigned long left_out;  // values at or below zero (NaN is missing anyway and not counted)
};

// The positive bounds of field f.
PositiveBounds positive_bounds(const Plot *plot, int f);

// The range along axis a (0 for x, 1 for y) that field f is scaled to, in
// the coordinate the factors apply to: min and max of the field, or on a
// logarithmic axis the logarithms of its positive bounds; a field without a
// positive value spans 1 to 10 there. lo and hi are the field's min and max
// as the scaling has them (the live view's may differ from the fields').
void axis_range(const Plot *plot, int f, int a, double *lo, double *hi);

// With -v, tells on standard error how many values each logarithmic axis
// leaves out, for every axis that leaves out any.
void report_left_out(const Plot *plot);

// Forgets the bounds found (for tests, and for a new reading).
void forget_positive_bounds();
