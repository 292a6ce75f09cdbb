// The PDF drawing target, through cairo: a page of width x height points,
// one point a pixel. Each batch of lines is one path of one-pixel strokes
// from pixel centre to pixel centre with square ends (or the rows of spans
// of its pixels when they are fewer, as in svg_canvas.h), each batch of
// points one path of unit squares; image text is a rectangle of its box and the
// text set in the X font itself (cairo embeds its glyphs with their
// characters, so that the text can be searched and extracted). cairo is
// loaded with the first PDF; where it cannot be, finish hands over nothing.
#pragma once

#include "bitmap_font.h"
#include "canvas.h"
#include "svg_canvas.h"

#include <optional>
#include <string>

struct CairoCalls;
struct _cairo;
struct _cairo_surface;
struct _cairo_font_face;

class PdfCanvas final : public FontCanvas {
public:
    PdfCanvas(unsigned width, unsigned height, const BitmapFont *font, Palette palette);
    ~PdfCanvas() override;
    PdfCanvas(const PdfCanvas &) = delete;
    PdfCanvas &operator=(const PdfCanvas &) = delete;

    void segments(unsigned long pixel, const Segment16 *s, size_t n) override;
    void points(unsigned long pixel, const Point16 *p, size_t n) override;
    void fill_rectangle(unsigned long pixel, const PixelRect &r) override;
    void image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                    size_t length) override;
    void set_clip(const PixelRect &r) override;
    void clear_clip() override;

    // Ends the page and hands over the file's bytes; nothing when cairo failed.
    std::optional<std::string> finish();

private:
    void set_colour(unsigned long pixel);

    unsigned width_, height_;
    Palette palette_;
    const CairoCalls *c_;  // cairo, loaded on first use; null when it is not to be had
    std::string bytes_;
    _cairo_surface *surface_ = nullptr;
    _cairo *cr_ = nullptr;
    _cairo_font_face *face_ = nullptr;
};
