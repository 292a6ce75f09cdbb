// Function value read-out (left button): a vertical XOR line follows the
// pointer's column, and the values window shows, for every function plot,
// the x under the pointer and the y linearly interpolated between the two
// data points around it; phase plots get a hint instead. A search cursor per
// plot remembers where the last search ended, so each update walks only the
// records between the previous and the new position.
#pragma once

#include "records.h"

#include <string>

void show_function_values(Win *win, Plot *plot);
void print_function_values(Win *win, Plot *plot, int x);
void show_fn_vals_undraw(Win *win, Plot *plot, unsigned width, unsigned height, unsigned height1);
void unset_show_fn_vals_undraw();

// Moves the cursor pair (*dx in the x field, *dy in the y field, at the same
// index) to the last record whose x is at most X, or to the first record when
// X lies below all of them. The x field must increase.
void walk_cursors(Data **dx, Data **dy, double X);
// The point shown for X with the cursors on a (x field) and b (y field): an
// end point outside the data, else X and the y interpolated linearly.
void interpolate_at(const Data *a, const Data *b, double X, double *x, double *y);
// "%s X  %s Y is a phase plot. Try the right mouse." with the plot's labels.
std::string phase_text(const Plot *plot, int p);
// The function read-out's text of plot p for window column x, walking the
// plot's cursors *dx and *dy.
std::string function_value_text(const Plot *plot, int p, int x, Data **dx, Data **dy);
