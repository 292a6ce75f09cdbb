// The frame of --grid on any drawing target (canvas.h), as frame_layout
// lays it out: the faint grid lines under the data, then over them the
// margins cleared to the background (a zoomed drawing's lines run into
// them), the frame, its tick marks, the labels and names in image text of
// the foreground, and the key, each plot's label in its colour beside a
// stretch of its line and its marker. The same requests go to the window, a
// pixmap or a file.
#pragma once

#include "canvas.h"
#include "core_records.h"
#include "frame_layout.h"
#include "look.h"

#include <functional>

// How a drawing target's pixels and intensities meet: the intensities of a
// pixel, and a pixel for intensities (0 when none can be had).
struct PixelIntensities {
    std::function<RGBi(unsigned long)> of;
    std::function<unsigned long(RGBi)> pixel;
};
// With --grid: makes every plot's colour readable on the background (a
// colour of less contrast than FRAME_CONTRAST is replaced by the nearest of
// its hue that has it, where that pixel can be had), and gives the pixel of
// the faint grid lines, a share of the foreground in the background (the
// grey when it cannot be had). The same rule for the window and a picture.
unsigned long frame_plot_colours(Plot *plot, const FrameColours &colours, const PixelIntensities &pixels);

// The frame's font as the canvas measures it.
FrameFont canvas_font(const Canvas &canvas);

// The grid lines of a drawing of width x height pixels, in the pixel grid.
void paint_frame_under(Canvas &canvas, const Plot *plot, const FrameColours &colours, unsigned width, unsigned height);
// Everything of the frame that lies over the data. The key goes where it
// hides the fewest records, or, with same_key_place, where the last frame
// painted at the same zoom level put it: the live view paints the frame
// again over new segments without the rest of the drawing, so a key that
// moved would leave its old picture behind.
void paint_frame_over(Canvas &canvas, const Plot *plot, const FrameColours &colours, unsigned width, unsigned height,
                      bool same_key_place = false);
// The corner of the key (frame_layout.h) in the last frame painted at a
// zoom level, -1 when none was or it had no key.
int painted_key_corner(int zoom_level);
