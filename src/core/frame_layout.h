// The frame of --grid as plain data, free of any display: the plot area
// inside the frame, the ticks of both axes at the current zoom level with
// their labels, the faint grid lines at the ticks, the axes' names, and the
// key. A drawing target (the window, a pixmap, a picture file) draws what
// it is given: the grid lines under the data, the rest over them.
//
// With --grid the data of level 0 span the middle of the plot area instead
// of the middle of the whole drawable (plot_area); without it the plot area
// is the whole drawable, and every factor is what it always was.
#pragma once

#include "core_records.h"
#include "ticks.h"

#include <string>
#include <vector>

// Whether a drawing has the specified axes box: all plots share one scale,
// neither -a nor --grid is given; and whether it has the frame of --grid:
// --grid without -a.
bool axes_box_shown(const Plot *plot);
bool frame_shown(const Plot *plot);

// The font of the frame's texts as the drawing target measures it, in
// pixels: every character is char_width wide (the frame is laid out for a
// fixed-width font), and a line is ascent + descent high.
struct FrameFont {
    int char_width, ascent, descent;
};
// The font the layout uses, set by the drawing once it has its font; the
// X side's "fixed" (6 x 13) until then.
void set_frame_font(FrameFont font);
FrameFont frame_font();

// Where the data lie: columns left to right - 1 and rows top to bottom - 1.
struct PlotArea {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
// The plot area of a width x height drawable: inside the frame's margins
// with --grid, else the whole drawable.
PlotArea plot_area(const Plot *plot, unsigned width, unsigned height);

// A line from (x1, y1) to (x2, y2), both ends drawn.
struct FrameLine {
    int x1, y1, x2, y2;
};

// Where a text stands: its baseline at y, and x its left end, its middle or
// its right end.
enum class TextAnchor { LEFT, MIDDLE, RIGHT };
struct FrameText {
    int x, y;
    TextAnchor anchor;
    std::string text;
    int plot;  // the plot whose colour it takes, or -1 for the foreground
};
// The left end of a text of n characters anchored at x.
int text_left(const FrameText &t, FrameFont font);

// One line of the key: a stretch of the plot's line from (x1, y) to (x2, y)
// (when the plot has lines), its marker at (marker_x, y), and its label.
struct KeyEntry {
    int plot;
    int x1, x2, y, marker_x;
    bool line;
    FrameText label;
};

struct FrameLayout {
    PlotArea area;
    FrameLine frame[4];            // the four sides, just outside the area
    std::vector<FrameLine> grid;   // faint lines across the area at the ticks
    std::vector<FrameLine> marks;  // the tick marks on the frame
    std::vector<FrameText> texts;  // tick labels and axes' names, in the foreground
    std::vector<Tick> x_ticks, y_ticks;
    bool has_key = false;
    int key_corner = -1;  // KEY_CORNERS: which corner of the area the key is in
    PlotArea key_box;     // the key's box, filled with the background and framed
    std::vector<KeyEntry> key;
};

// Length of a tick mark, in pixels, inward from the frame.
inline constexpr int TICK_LENGTH = 5;

// The corners the key may take, in the order they are tried: upper right,
// upper left, lower right, lower left.
inline constexpr int KEY_CORNERS = 4;

// The frame of a width x height drawable at the current zoom level, for
// plot 0's factors (all plots share them under --grid). The key goes to
// key_corner when it is one of the corners, else to the first of those that
// hide the fewest records.
FrameLayout frame_layout(const Plot *plot, unsigned width, unsigned height, int key_corner = -1);

// The kind of the x axis: LOG with --xlog, DATE when every plot's x field
// holds dates, CLOCK when every one holds times of day, else LINEAR; and of
// the y axis: LOG with --ylog, CLOCK when every plot's y field holds times
// of day, else LINEAR.
AxisKind x_axis_kind(const Plot *plot);
AxisKind y_axis_kind(const Plot *plot);

// A field's label without the padding that right-justifies it.
std::string trimmed_label(const Plot *plot, int field);
