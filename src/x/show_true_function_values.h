// True function value read-out (left or right button in Non-Interpolated
// mode): for every function plot the data point whose x lies nearest to the
// pointer's x is shown with its own values, and a vertical XOR line marks the
// column of that point; phase plots get the same hint as in the function
// read-out. The line jumps from data point to data point.
#pragma once

#include "records.h"

#include <string>

// Runs the read-out until the button that started it (1 or 3) is pressed or
// released; the line then stays on the screen until it is erased. A failed
// pointer query ends it with "lumigraf ERROR: can't get pointer position:
// file show_true_function_values line N" on standard error.
void show_true_function_values(Win *win, Plot *plot, int button);
// Writes every plot's text for window column x into its value line, moving
// the cursors, and stores in *column the window column of the point chosen
// for the last function plot (untouched when no plot is a function plot).
void print_true_fn_values(Win *win, Plot *plot, int x, int *column);
// The two operations below are kept for the interface of the read-outs as
// it was given; nothing in the program calls them: the read-outs erase
// their figures and learn of repaints through readout.h.
// Erases the line if it is on the screen (only where it lies inside the
// width x height window), then forgets it.
void show_true_fn_vals_undraw(Win *win, Plot *plot, unsigned width, unsigned height, unsigned height1);
// Forgets the line without drawing: a repaint has removed it.
void unset_show_true_fn_vals_undraw();

// The data point of plot p nearest to X with the cursors on a (x field) and b
// (y field), a being the last record at most X: the right neighbour only when
// it is strictly nearer, an end point outside the data.
void nearest_point(const Plot *plot, int p, const Data *a, const Data *b, double X, double *x, double *y);
// Window column of the x value x of plot p at the current zoom level, the
// fraction dropped. A column beyond the range of int is held at its limit
// and one that is not a number is -1: both lie off the window.
int window_column(const Plot *plot, int p, double x);
// The true read-out's text of plot p for window column x, walking the plot's
// cursors; a function plot stores its chosen point's column in *column.
std::string true_value_text(const Plot *plot, int p, int x, Data **dx, Data **dy, int *column);
