// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

extern GC band_gc;
void setup_rubber_bands(Win *win);
int get_pointer_postion(Win *win, int *x, int *y);
void draw_rubber_bands(Win *win, int *x, int *y, int *width, int *height);
int zoom_plot(Win *win, Plot *plot, int x, int y, int width, int height);
