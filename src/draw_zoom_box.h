// Rubber-band zoom with the middle button: while the button is held a box
// follows the pointer from where the drag began; on release the box becomes a
// new zoom level that shows its contents across the whole window. A box
// dragged out across one window edge goes back one level, across a corner
// back to the unzoomed view; a click without a drag changes nothing.
// The module also owns band_gc, the XOR graphics context in which every
// transient figure (the rubber band, the read-out markers) is drawn, and the
// pointer query of the plot window shared by the read-outs.
#pragma once

#include "records.h"

extern GC band_gc;
void setup_rubber_bands(Win *win);
int get_pointer_postion(Win *win, int *x, int *y);
void draw_rubber_bands(Win *win, int *x, int *y, int *width, int *height);
int zoom_plot(Win *win, Plot *plot, int x, int y, int width, int height);

// The box spanned by the anchor (x0, y0) and the pointer (cx, cy).
void rubber_box(int x0, int y0, int cx, int cy, int *x, int *y, int *width, int *height);
// The zoom change for a box drawn on a window of W x H; the arithmetic of
// zoom_plot without the size query. Returns 1 when the plot must be redrawn.
int zoom_plot_in_window(Plot *plot, unsigned W, unsigned H, int x, int y, int width, int height);
// Makes room for zoom level n when it reaches num_zoom: ten more levels.
void grow_zoom_stack(Plot *plot, int n);
