// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

extern double maxint;
int Draw_plot(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);
void draw_plot(Win *win, Plot *plot);
int check_range(Plot *plot, double x1, double y1, double x2, double y2, double W, double H, double W1, double H1, int *xa, int *ya, int *xb, int *yb);
int get_xsection(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb, double W1, double H1, double W, double H);
