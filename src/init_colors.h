// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

// main calls this once, after init_windows has received the same win and plot and before
// draw_first_frame, so whatever the first drawing needs from it must be ready on return.
void init_colors(Win *win, Plot *plot);
int SelectColor(Display *display, Colormap colormap, unsigned long *pixels, int n);
int RainBow(Display *display, Colormap colormap, unsigned long *pixels, int n);
int SelectNamedColors(Display *display, Colormap colormap, unsigned long *pixels, int n);
unsigned long GetNamedColor(Display *display, Colormap colormap, const char *name);
unsigned long MakeRGBColor(Display *display, Colormap colormap, double red, double green, double blue);
