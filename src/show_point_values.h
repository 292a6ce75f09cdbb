// Point value read-out (right button): a cross-hair drawn in XOR follows the
// pointer, and the values window shows, for every plot, where the pointer
// stands in that plot's own data coordinates, through the inverse of the plot
// mapping; no data value is looked up, so function and phase plots are served
// alike. The module also holds what the three read-outs share: the inverse
// mapping, the value text and the XOR lines across the plot window.
// Each read-out keeps a flag that its figure is on the screen, erases it by
// drawing it again (XOR) and forgets it when the plot has been repainted.
#pragma once

#include "records.h"

#include <string>

void show_point_values(Win *win, Plot *plot);
void print_point_values(Win *win, Plot *plot, int x, int y);
void show_pt_vals_undraw(Win *win, Plot *plot, unsigned width, unsigned height, unsigned width1, unsigned height1);
void unset_show_pt_vals_undraw();

// The data coordinate of plot p along axis k (0 x, 1 y) at window position pos,
// at the current zoom level.
double window_to_data(const Plot *plot, int p, int k, int pos);
// "%15.15g %15.15g = (%s X, %s Y )" with the two values and the labels of the
// plot's x and y fields.
std::string value_text(const Plot *plot, int p, double x, double y);
// The point read-out's text of plot p for window position (x, y).
std::string point_value_text(const Plot *plot, int p, int x, int y);
// Sets the text of plot p's value widget.
void set_value_text(Win *win, int p, const std::string &text);
// XOR lines across the plot window of width x height: the column x from row 0
// to height - 1, the row y from column 0 to width - 1; lines outside the
// window are not drawn.
void xor_column(Win *win, int x, unsigned width, unsigned height);
void xor_row(Win *win, int y, unsigned width, unsigned height);
// Waits for the next button or motion event of the plot window, leaving every
// other event queued; true when it is a press or release of button, which
// ends the read-out that button started.
bool next_read_out_event(Win *win, unsigned button);
// Reports a failed pointer query of a read-out: prefix, then "can't get pointer
// position: file MODULE line LINE".
void report_pointer_failure(const char *prefix, const char *module, int line);
