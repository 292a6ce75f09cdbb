// Rubber-band zoom with the middle button: while the button is held a box
// follows the pointer from where the drag began; on release the box becomes a
// new zoom level that shows its contents across the whole window. A box
// dragged out across one window edge goes back one level, across a corner
// back to the unzoomed view; a click without a drag changes nothing.
// The module also owns the two things the rubber band shares with the value
// read-outs: band_gc, the XOR graphics context in which every transient
// figure (the rubber band, the read-out markers) is drawn, and the pointer
// query of the plot window. The read-outs' own gesture wait and failure
// report are theirs (readout.h).
#pragma once

#include "records.h"

// The XOR graphics context, made by setup_rubber_bands during start-up: its
// function is GXxor and its foreground the screen's white pixel, so that a
// figure drawn twice is gone.
extern GC band_gc;
void setup_rubber_bands(Win *win);
// The pointer's position relative to the plot window (it may lie outside
// the window); 0 on success, 1 when the pointer is not on the window's screen.
int get_pointer_postion(Win *win, int *x, int *y);
// Follows the pointer with the rubber band while the middle button is held
// and stores the last box drawn through the four out-parameters; a drag
// whose pointer query fails stores the empty box at (0, 0).
// A failed first query is reported as "lumigraf ERROR: can't get pointer
// position in file draw_zoom_box line N", a later one as "... position:
// file draw_zoom_box line N".
void draw_rubber_bands(Win *win, int *x, int *y, int *width, int *height);
// Turns the box into a zoom change: a box reaching out of the window across
// one edge goes back one level, across a corner back to level 0; an empty
// box changes nothing; any other box becomes a new level. Returns 1 when the
// plot must be redrawn, 0 when nothing changed.
int zoom_plot(Win *win, Plot *plot, int x, int y, int width, int height);

// The box spanned by the anchor (x0, y0) and the pointer (cx, cy).
void rubber_box(int x0, int y0, int cx, int cy, int *x, int *y, int *width, int *height);
// The zoom change for a box drawn on a window of W x H; the arithmetic of
// zoom_plot without the size query. Returns 1 when the plot must be redrawn.
int zoom_plot_in_window(Plot *plot, unsigned W, unsigned H, int x, int y, int width, int height);
// Makes room for zoom level n when it reaches num_zoom: ZOOM_LEVELS_STEP
// more levels.
void grow_zoom_stack(Plot *plot, int n);
