// Colour allocation. Every plot gets a colour of its own: up to twelve plots
// from a fixed table (look.h), more along a rainbow; a colour that cannot be had falls
// back to the drawing foreground. The table and the rainbow formula need no
// display; the allocating operations are thin wrappers around Xcms and
// XAllocNamedColor, and a pixel value of 0 always means "no colour".
#pragma once

#include "look.h"
#include "rainbow.h"
#include "records.h"

void init_colors(Win *win, Plot *plot);
int SelectColor(Display *display, Colormap colormap, unsigned long *pixels, int n);
int RainBow(Display *display, Colormap colormap, unsigned long *pixels, int n);
// Kept for the interface of this module as it was given: the plot colours
// come from SelectColor and RainBow, and nothing calls SelectNamedColors.
int SelectNamedColors(Display *display, Colormap colormap, unsigned long *pixels, int n);
unsigned long GetNamedColor(Display *display, Colormap colormap, const char *name);
unsigned long MakeRGBColor(Display *display, Colormap colormap, double red, double green, double blue);
