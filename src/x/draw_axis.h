// The axes: a box of two horizontal and two vertical lines near the edges of
// the plot area, each at a rounded data value and labelled with it. The
// arithmetic (edge values, significant digits, label texts, pixel rows and
// columns, label positions) needs no display and is axis_layout's;
// draw_axis only sends it.
#pragma once

#include "records.h"

// Draws the axes box into drawable of width x height pixels: two horizontal
// lines in grey and two vertical lines in the foreground, each at a rounded
// data value near a tenth of the way in from its edge (plot 0's factors at
// the current zoom level), labelled with that value in image strings of the
// foreground on the background; then flushes. Draw_plot calls it first when
// all plots share one scale and -a is not given.
void draw_axis(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);
