// Segment clipping: one segment of a plot, already mapped to window
// coordinates in double precision, cut to the window and turned into the
// integer pixel positions of the line to draw. Arithmetic only, on plain
// values; the drawing (plot_walk.h) calls clip_segment for every segment.
#pragma once

#include "core_records.h"

// The largest magnitude a window coordinate may have to be converted to an
// int while clipping; Draw_plot sets it on its first call, when it is still 0.
extern double maxint;
// The value Draw_plot gives maxint: 256^4 / 3, a third of 2^32, below the largest int.
inline constexpr double MAXINT_VALUE = 256.0 * 256.0 * 256.0 * 256.0 / 3.0;

// check_range(plot, x1, y1, x2, y2, W, H, W - 1, H - 1, &xa, &ya, &xb, &yb)
// cuts the segment from (x1, y1) to (x2, y2) to a drawable of W x H pixels
// (columns 0 to W - 1, rows 0 to H - 1; the caller passes W, H, W - 1 and
// H - 1 as doubles). Only plot->zoom_level is read: unzoomed (level 0) the
// ends are passed through truncated, since all data lies inside the margins.
// Returns 1 when a line is to be drawn from (xa, ya) to (xb, yb) and 0 when
// nothing of the segment shows; the outputs carry no meaning then. A segment
// with an end that is not finite is never drawn, and no value is converted
// to an int out of range. A coordinate beyond +-maxint ends the segment with
// the warning "lumigraf WARNING: Zoomed out of range: max value= ...", and a
// failed crossing search with "lumigraf WARNING: get_xsection() failed in
// plot.cpp line N" naming the line of the failing call; both go to standard
// error and the drawing goes on. Kept for the interface of this module as it
// was given: the drawing calls clip_segment, and nothing calls check_range.
int check_range(Plot *plot, double x1, double y1, double x2, double y2, double W, double H, double last_column,
                double last_row, int *xa, int *ya, int *xb, int *yb);

// A position in window coordinates, before truncation.
struct WindowPoint {
    double x, y;
};
// The drawable a segment is cut to: W x H pixels, columns 0 to W - 1 and
// rows 0 to H - 1.
struct ClipBox {
    double W, H;
    double last_column, last_row;  // W - 1 and H - 1
};
// The line to draw, from (xa, ya) to (xb, yb) in pixel positions.
struct PixelLine {
    int xa, ya, xb, yb;
};
// The same as check_range on plain values, for the segment from a to b:
// zoomed is whether the view is zoomed (a zoom level other than 0). True
// when *line is to be drawn; false when nothing of the segment shows, *line
// then carrying no meaning.
bool clip_segment(bool zoomed, WindowPoint a, WindowPoint b, const ClipBox &box, PixelLine *line);

// get_xsection(x1, y1, x2, y2, &xa, &ya, &xb, &yb, W - 1, H - 1, W, H) finds
// where the line through (x1, y1) and (x2, y2) crosses the edges of a W x H
// window, taking the crossings with the top, bottom, left and right edges in
// this order; a crossing counts when it lies within -1 < x < W (or -1 < y < H).
// Returns 2 with two crossing points in (xa, ya) and (xb, yb), the two that
// lie farthest apart when the line passes through a corner; 1 with one point
// written to both; 0 when there is none, or when a value lies beyond
// +-maxint ("lumigraf WARNING: Zoomed out of range. Values ... are to big to
// interpolate points" on standard error), the outputs then untouched.
int get_xsection(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb, double last_column,
                 double last_row, double W, double H);
