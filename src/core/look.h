// The look of lumigraf in one place: the colours of the plots, the axes and
// the Quit cursor, the margins around the data, the axes and a zoomed box,
// the font, and the first sizes of the windows. Constants only, free of X;
// init_colors, init_windows, scale_plot, axis_layout and draw_zoom_box take
// them from here.
#pragma once

#include <array>

// Red, green and blue intensities from 0.0 to 1.0.
struct RGBi {
    double red, green, blue;
};

// Colours.
// The plots' colours when there are at most twelve plots, in the order they
// are given to plots (SelectColor); more plots take theirs along a rainbow
// (init_colors.h). A plot whose colour cannot be had is drawn in the
// foreground.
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
    "magenta", "red1",        "green1",  "blue1", "yellow1",   "cyan",
    "coral1",  "DarkOrchid1", "orange1", "plum1", "RosyBrown", "salmon3",
};
// The grey of the axes' horizontal lines, by intensities, else by name, else
// the foreground; the vertical lines and the labels are in the foreground.
inline constexpr RGBi AXIS_GREY = {0.1, 0.1, 0.1};
inline constexpr const char *AXIS_GREY_NAME = "darkgrey";
// The windows show light text on a dark background: the toolkit's reverse
// video. The plot window's foreground is white or black, whichever its
// background is not.
inline constexpr bool REVERSE_VIDEO = true;
// The Quit button's cursor: this colour on white or black, whichever stands
// out against the button.
inline constexpr const char *QUIT_CURSOR_COLOR = "green";
inline constexpr const char *QUIT_CURSOR_LIGHT = "white";
inline constexpr const char *QUIT_CURSOR_DARK = "black";

// The font of the plot window's texts, the axis labels.
inline constexpr const char *PLOT_FONT = "fixed";

// Margins.
// Unzoomed, the data span the middle LEVEL0_FILL of the window both ways.
inline constexpr double LEVEL0_FILL = 0.95;
// The axes' lines lie near AXIS_MARGIN of the width (or height) in from each
// edge.
inline constexpr double AXIS_MARGIN = 0.1;
// A zoom box becomes a view that shows it with a margin of 2.5 % of its own
// size: the view spans ZOOM_SPAN times the box, and the box starts
// (1 - ZOOM_FILL) / 2 of its size in from the view's edge.
inline constexpr double ZOOM_SPAN = 1.05;
inline constexpr double ZOOM_FILL = 0.95;

// Sizes, in pixels.
// The plot area's first size: two thirds of the screen's width on a screen
// up to PLOT_WIDE_SCREEN pixels wide, else PLOT_WIDTH_ON_WIDE; half the
// screen's height on one up to PLOT_TALL_SCREEN high, else
// PLOT_HEIGHT_ON_TALL. The values window is as wide and a third as high.
inline constexpr unsigned PLOT_WIDE_SCREEN = 1000;
inline constexpr unsigned PLOT_WIDTH_ON_WIDE = 600;
inline constexpr unsigned PLOT_TALL_SCREEN = 900;
inline constexpr unsigned PLOT_HEIGHT_ON_TALL = 500;
// The border around the plot area; the menu, its buttons' row and the value
// lines have none.
inline constexpr int PLOT_BORDER_WIDTH = 2;
