// The arithmetic of the axes, which needs no display: the margins, the
// edge values of the plot area, the significant digits each axis needs,
// the label texts and the values read back from them, the rows and columns
// of the four lines, and where the labels go. draw_axis (draw_axis.h) only
// sends what it gives.
#pragma once

#include "core_records.h"

// Size of each label buffer; a label holds at most 26 characters.
inline constexpr int AXIS_LABEL_SIZE = 32;

// What the axes of one drawing consist of.
struct AxisLayout {
    int margin_x, margin_y;          // a tenth of the width and of the height
    char y_top[AXIS_LABEL_SIZE];     // label of the upper horizontal line
    char y_bottom[AXIS_LABEL_SIZE];  // label of the lower horizontal line
    char x_left[AXIS_LABEL_SIZE];    // label of the left vertical line
    char x_right[AXIS_LABEL_SIZE];   // label of the right vertical line
    int y_top_px, y_bottom_px;       // rows of the horizontal lines
    int x_left_px, x_right_px;       // columns of the vertical lines
};

// Significant digits of an axis whose edge values are a (upper) and b (lower).
int axis_precision(double a, double b);
// Formats value with "%.<precision>g" between the two texts into buf and
// reads the text back: the value the label shows.
double axis_label(char *buf, const char *before, int precision, const char *after, double value);
// Everything but the label positions, for plot 0's factors at the current zoom.
AxisLayout axis_layout(const Plot *plot, unsigned width, unsigned height);

// Label positions; tw is the width of the label text, ascent the font's.
int y_label_x(unsigned width, int tw);
int y_top_baseline(int y_top_px, int ascent);
int y_bottom_baseline(int y_bottom_px, int ascent, unsigned height);
int x_label_baseline(unsigned height, int ascent);
int x_right_label_x(int x_right_px, int tw, unsigned width);
int x_left_label_x(int x_left_px, int tw);
