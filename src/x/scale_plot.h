// Window scaling. get_window_size reads a window's size and tells whether it
// changed since its previous call (one remembered size for the process).
// scale_plot brings the per-plot scale and shift factors and those of zoom
// level 0 up to date with the plot window's size. For plot i at level L a
// data pair (x, y) lies at
//   X = z_scale[L][0] * (scale[i][0] * x + shift[i][0]) + z_shift[L][0]
//   Y = z_scale[L][1] * (scale[i][1] * y + shift[i][1]) + z_shift[L][1]
// with Y growing downwards; at level 0 every plot spans the middle 95 % of
// the window in both directions (LEVEL0_FILL, look.h).
#pragma once

#include "records.h"

// Stores the size of window (XGetGeometry) through width and height and
// returns 1 when it differs from the size remembered from the previous call,
// whatever window that asked about, which it then becomes; 0 otherwise.
int get_window_size(Display *display, Window window, unsigned *width, unsigned *height);
// Stores the plot window's size through width and height and, when it
// differs from the size the factors were last computed for, recomputes the
// per-plot factors and level 0 and rescales the shifts of levels 1 to
// zoom_level to the new size. Every redraw calls it first.
void scale_plot(Win *win, Plot *plot, unsigned *width, unsigned *height);

// The arithmetic of scale_plot, without a display: when W x H differs from
// *oldwidth x *oldheight, recomputes the per-plot factors and level 0 for
// W x H, rescales the shifts of levels 1 to zoom_level to the new size, stores
// W and H as the old size and returns 1; otherwise changes nothing and
// returns 0.
int scale_to_size(Plot *plot, unsigned W, unsigned H, unsigned *oldwidth, unsigned *oldheight);

// The live view (--watch) scales level 0 to bounds of its own, lo[f] and
// hi[f] for field f, which it widens by steps as rows come; when it starts
// they are those the factors in force were computed from. From then on the
// factors are computed from them instead of the fields' min and max; a
// zoomed view keeps the bounds it was zoomed with, also when the window is
// resized, so that it keeps showing the same data.
void scale_to_bounds(const Plot *plot, const double *lo, const double *hi);
// The bounds given to scale_to_bounds changed: the next scale_plot at level 0
// recomputes the factors, at an unchanged size too.
void scale_bounds_changed();
// The size the factors were last computed for (0 x 0 before the first time).
void scaled_size(unsigned *width, unsigned *height);

// Scales the plot to the window's first size and, when --xrange or --yrange
// was given, makes the view they ask for the current zoom level
// (output_options.h), before the first frame is drawn.
void start_in_view(Win *win, Plot *plot);
