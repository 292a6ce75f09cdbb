// True function value read-out (left or right button in Non-Interpolated
// mode): for every function plot the data point whose x lies nearest to the
// pointer's x is shown with its own values, and a vertical XOR line marks the
// column of that point; phase plots get the same hint as in the function
// read-out. The line jumps from data point to data point.
#pragma once

#include "records.h"

#include <string>

void show_true_function_values(Win *win, Plot *plot, int button);
void print_true_fn_values(Win *win, Plot *plot, int x, int *column);
void show_true_fn_vals_undraw(Win *win, Plot *plot, unsigned width, unsigned height, unsigned height1);
void unset_show_true_fn_vals_undraw();

// The data point nearest to X with the cursors on a (x field) and b (y
// field), a being the last record at most X: the right neighbour only when it
// is strictly nearer, an end point outside the data.
void nearest_point(const Data *a, const Data *b, double X, double *x, double *y);
// Window column of the x value x of plot p at the current zoom level, the
// fraction dropped. A column beyond the range of int is held at its limit
// and one that is not a number is -1: both lie off the window.
int window_column(const Plot *plot, int p, double x);
// The true read-out's text of plot p for window column x, walking the plot's
// cursors; a function plot stores its chosen point's column in *column.
std::string true_value_text(const Plot *plot, int p, int x, Data **dx, Data **dy, int *column);
