// Function value read-out (left button): a vertical XOR line follows the
// pointer's column, and the values window shows, for every function plot,
// the x under the pointer and the y linearly interpolated between the two
// data points around it; phase plots get a hint instead. A search cursor per
// plot remembers where the last search ended, so each update walks only the
// records between the previous and the new position.
#pragma once

#include "records.h"

#include <string>

// Runs the read-out until button 1 is pressed or released; the line then
// stays on the screen until it is erased. A failed pointer query ends it
// with "lumigraf ERROR: can't get pointer position: file
// show_function_values line N" on standard error.
void show_function_values(Win *win, Plot *plot);
// Writes every plot's text for window column x into its value line, moving
// the cursors.
void print_function_values(Win *win, Plot *plot, int x);
// The two operations below are kept for the interface of the read-outs as
// it was given; nothing in the program calls them: the read-outs erase
// their figures and learn of repaints through readout.h.
// Erases the line if it is on the screen (only where it lies inside the
// width x height window), then forgets it.
void show_fn_vals_undraw(Win *win, Plot *plot, unsigned width, unsigned height, unsigned height1);
// Forgets the line without drawing: a repaint has removed it.
void unset_show_fn_vals_undraw();

// The point of plot p shown for X with the cursors on a (x field) and b (y
// field): an end point outside the data, else X and the y interpolated
// linearly.
void interpolate_at(const Plot *plot, int p, const Data *a, const Data *b, double X, double *x, double *y);
// The function read-out's text of plot p for window column x, walking the
// plot's cursors *dx and *dy.
std::string function_value_text(const Plot *plot, int p, int x, Data **dx, Data **dy);
