// Plot drawing and segment clipping. Draw_plot paints axes, lines and point
// markers of every plot into a drawable; draw_plot shows the plot in its
// current state, through a backing pixmap of the unzoomed view. check_range
// cuts one segment, already mapped to window coordinates, to the window and
// gives the integer pixel positions to draw between; get_xsection finds where
// the line through a segment crosses the window's edges.
#pragma once

#include "records.h"

// The largest magnitude a window coordinate may have to be converted to an
// int while clipping; Draw_plot sets it on its first call, when it is still 0.
extern double maxint;
// The value Draw_plot gives maxint: 256^4 / 3, a third of 2^32, below the largest int.
inline constexpr double MAXINT_VALUE = 256.0 * 256.0 * 256.0 * 256.0 / 3.0;

int Draw_plot(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);
void draw_plot(Win *win, Plot *plot);

// Counts of the drawing work done so far, for tests and measurements.
struct PlotStats {
    unsigned long redraws;   // draw_plot calls
    unsigned long drawings;  // Draw_plot calls
    unsigned long copies;    // redraws answered by copying the backing pixmap
    unsigned long replays;   // backing pixmaps given the requests just sent to the window
};
PlotStats plot_stats();

// XCreatePixmap, with the server's refusal noticed at once: 0 when refused.
// Any other X error goes to the error handler in force.
Pixmap create_pixmap_checked(Display *dpy, Drawable root, unsigned width, unsigned height, unsigned depth);
int check_range(Plot *plot, double x1, double y1, double x2, double y2, double W, double H, double W1, double H1, int *xa, int *ya, int *xb, int *yb);
int get_xsection(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb, double W1, double H1, double W, double H);
