// Pictures in files: the formats a name asks for by its suffix, the drawing
// of a whole picture onto any drawing target (canvas.h), and the bytes of
// the PNG, SVG and PDF files of a drawing. The drawing is the window's: the
// background, the axes when they are drawn, then every plot's requests from
// the exact reduction (plot_batch.h), in plot order.
#pragma once

#include "bitmap_font.h"
#include "canvas.h"
#include "core_records.h"
#include "svg_canvas.h"

#include <optional>
#include <string>

enum class PictureFormat { XPM, PNG, SVG, PDF };

// The format of a file for --output: by the suffix .png, .svg, .pdf or
// .xpm (also .xpm.gz and .xpm.Z, compressed as Save XPM compresses them);
// nothing for any other name.
std::optional<PictureFormat> output_format(const std::string &name);
// The format Save XPM writes a name in: PNG, SVG or PDF for those suffixes,
// XPM for every other name.
PictureFormat save_format(const std::string &name);

// Whether a drawing of the plot holds any text, which needs the font: the
// axes' labels, and the frame of --grid.
bool picture_has_text(const Plot *plot);

// Draws the picture of the plot at its current zoom level onto canvas, a
// drawing of width x height to which level 0 is scaled.
void paint_picture(Canvas &canvas, Plot *plot, const FrameColours &colours, unsigned width, unsigned height);

// The bytes of the file of the picture in format (PNG, SVG or PDF), drawn
// with the font (null when the picture has no text) and pixel values that
// palette gives the colours of. Nothing when the format's library failed.
std::optional<std::string> picture_bytes(PictureFormat format, Plot *plot, const FrameColours &colours, unsigned width,
                                         unsigned height, const BitmapFont *font, const Palette &palette);
