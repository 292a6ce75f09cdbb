// Point value read-out (right button): a cross-hair drawn in XOR follows the
// pointer, and the values window shows, for every plot, where the pointer
// stands in that plot's own data coordinates, through the inverse of the plot
// mapping; no data value is looked up, so function and phase plots are served
// alike.
#pragma once

#include "records.h"

#include <string>

// Runs the read-out until button 3 is pressed or released; the cross-hair
// then stays on the screen until it is erased. A failed pointer query ends
// it with "can't get pointer position: file show_point_values line N"
// (no program-name prefix) on standard error.
void show_point_values(Win *win, Plot *plot);
// Writes every plot's text for window position (x, y) into its value line.
void print_point_values(Win *win, Plot *plot, int x, int y);
// The two operations below are kept for the interface of the read-outs as
// it was given; nothing in the program calls them: the read-outs erase
// their figures and learn of repaints through readout.h.
// Erases the cross-hair if it is on the screen (the two lines drawn again,
// each only where it lies inside the width x height window), then forgets it.
void show_pt_vals_undraw(Win *win, Plot *plot, unsigned width, unsigned height, unsigned width1, unsigned height1);
// Forgets the cross-hair without drawing: a repaint has removed it.
void unset_show_pt_vals_undraw();

// The point read-out's text of plot p for window position (x, y).
std::string point_value_text(const Plot *plot, int p, int x, int y);
