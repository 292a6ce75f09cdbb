// The axes: a box of two horizontal and two vertical lines near the edges of
// the plot area, each at a rounded data value and labelled with it, or with
// --grid the frame with its ticks, names and key. The arithmetic needs no
// display and is axis_layout's and frame_layout's; these only send it.
#pragma once

#include "records.h"

// Draws the axes box into drawable of width x height pixels: two horizontal
// lines in grey and two vertical lines in the foreground, each at a rounded
// data value near a tenth of the way in from its edge (plot 0's factors at
// the current zoom level), labelled with that value in image strings of the
// foreground on the background; then flushes. Draw_plot calls it first when
// all plots share one scale and -a is not given.
void draw_axis(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);

// The frame of --grid (paint_frame.h) on drawable of width x height pixels:
// its grid lines, drawn before the plots, and the rest, drawn after them.
void draw_frame_under(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);
void draw_frame_over(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);
