// Plot drawing: the axes, lines and point markers of every plot into the
// window or a pixmap, through a backing pixmap of the unzoomed plot, and the
// clipping of segments to the window.
#pragma once

#include "records.h"

extern double maxint;
int Draw_plot(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);
void draw_plot(Win *win, Plot *plot);

// Counts of the drawing work done so far, for tests and measurements.
struct PlotStats {
    unsigned long redraws;   // draw_plot calls
    unsigned long drawings;  // Draw_plot calls
    unsigned long copies;    // redraws answered by copying the backing pixmap
};
PlotStats plot_stats();

// XCreatePixmap, with the server's refusal noticed at once: 0 when refused.
// Any other X error goes to the error handler in force.
Pixmap create_pixmap_checked(Display *dpy, Drawable root, unsigned width, unsigned height, unsigned depth);
int check_range(Plot *plot, double x1, double y1, double x2, double y2, double W, double H, double W1, double H1, int *xa, int *ya, int *xb, int *yb);
int get_xsection(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb, double W1, double H1, double W, double H);
