// Colour allocation. Every plot gets a colour of its own: up to twelve plots
// from a fixed table, more along a rainbow; a colour that cannot be had falls
// back to the drawing foreground. The table and the rainbow formula need no
// display; the allocating operations are thin wrappers around Xcms and
// XAllocNamedColor, and a pixel value of 0 always means "no colour".
#pragma once

#include "records.h"

#include <array>

// Red, green and blue intensities from 0.0 to 1.0.
struct RGBi {
    double red, green, blue;
};

// The colours of SelectColor, in the order they are given to plots.
inline constexpr std::array<RGBi, 12> color_table = {{
    {1.0, 0.0, 1.0},  // magenta
    {0.0, 1.0, 0.0},  // green
    {1.0, 0.0, 0.0},  // red
    {0.0, 0.0, 1.0},  // blue
    {1.0, 1.0, 0.0},  // yellow
    {0.0, 1.0, 1.0},  // cyan
    {1.0, 0.3, 0.3},  // light red
    {0.3, 1.0, 0.3},  // light green
    {0.3, 0.3, 1.0},  // light blue
    {0.8, 0.3, 0.8},  // orchid
    {0.3, 0.8, 0.8},  // turquoise
    {0.8, 0.8, 0.3},  // khaki
}};

// The names of SelectNamedColors, in order.
inline constexpr std::array<const char *, 12> color_names = {
    "magenta", "red1",   "green1", "blue1",     "yellow1",  "cyan",
    "coral1",  "DarkOrchid1", "orange1", "plum1", "RosyBrown", "salmon3",
};

// Colour i of n along the rainbow (red through blue and green back towards red).
RGBi rainbow_color(int i, int n);

void init_colors(Win *win, Plot *plot);
int SelectColor(Display *display, Colormap colormap, unsigned long *pixels, int n);
int RainBow(Display *display, Colormap colormap, unsigned long *pixels, int n);
int SelectNamedColors(Display *display, Colormap colormap, unsigned long *pixels, int n);
unsigned long GetNamedColor(Display *display, Colormap colormap, const char *name);
unsigned long MakeRGBColor(Display *display, Colormap colormap, double red, double green, double blue);
