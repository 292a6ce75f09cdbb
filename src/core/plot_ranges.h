// The ranges that the plots are scaled to when their fields have missing
// values. With --tolerant a field may hold NaN in some rows (a missing value,
// a break, a text field), and its bounds then cover rows whose partner in a
// plot is missing: the points that a plot has would sit squeezed at one edge
// of the window. So under --tolerant each plot's x and y ranges are the
// bounds of its values over the rows where both of its fields are numbers;
// a plot without any such row keeps its fields' bounds. The strict reading
// keeps the fields' bounds, as the window scaling states them.
#pragma once

#include "core_records.h"

// Finds the ranges of every plot of a tolerant ASCII reading, once the plots
// are checked; for any other reading it forgets those of an earlier call.
void find_plot_ranges(const Plot *plot);

// The range of plot i's x (k = 0) or y (k = 1) values: true with *lo and *hi
// when find_plot_ranges found one, false when the fields' bounds hold.
bool plot_range(int i, int k, double *lo, double *hi);

// Forgets every range (for tests).
void reset_plot_ranges();
