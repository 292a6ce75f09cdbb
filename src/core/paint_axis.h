// The axes box with its value labels on any drawing target (canvas.h): two
// horizontal lines in grey and two vertical lines in the foreground, each at
// a rounded data value near a tenth of the way in from its edge (plot 0's
// factors at the current zoom level), labelled with that value in image
// text of the foreground on the background. axis_layout lays it out; this
// only sends it, the same requests to the window, a pixmap or a file.
#pragma once

#include "canvas.h"
#include "core_records.h"

// Draws the axes box onto canvas, a drawing of width x height pixels.
void paint_axis(Canvas &canvas, const Plot *plot, const FrameColours &colours, unsigned width, unsigned height);
