// The SVG drawing target: a picture as SVG text, written here rather than by
// cairo, whose SVG surface turns text into outlines: the texts stay text
// elements. Each batch of lines becomes one path of one-pixel strokes from
// pixel centre to pixel centre with square ends, so that both end pixels are
// covered as on a screen, or, when its pixels come in fewer rows of spans
// than it has lines, one path of those spans (pixel_spans.h); each batch of points one path of unit squares;
// image text a rectangle of its box and a text element of the font's size,
// stretched to the width the bitmap font gives it. Colours are the
// picture's 0xRRGGBB pixels (picture_colours.h) or what a palette makes of
// an X server's pixels.
#pragma once

#include "bitmap_font.h"
#include "canvas.h"

#include <functional>
#include <string>

// A pixel value's colour as 0xRRGGBB.
using Palette = std::function<uint32_t(unsigned long pixel)>;

class SvgCanvas final : public FontCanvas {
public:
    // A picture of width x height; font gives the texts' metrics (null: none).
    SvgCanvas(unsigned width, unsigned height, const BitmapFont *font, Palette palette);

    void segments(unsigned long pixel, const Segment16 *s, size_t n) override;
    void points(unsigned long pixel, const Point16 *p, size_t n) override;
    void fill_rectangle(unsigned long pixel, const PixelRect &r) override;
    void image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                    size_t length) override;
    void set_clip(const PixelRect &r) override;
    void clear_clip() override;

    // The document so far, closed.
    std::string document() const;

private:
    std::string colour(unsigned long pixel) const;
    // Appends the printf-style text.
    [[gnu::format(printf, 2, 3)]] void put(const char *format, ...);

    unsigned width_, height_;
    Palette palette_;
    std::string body_;
    int clips_ = 0;         // clip paths defined so far
    bool clipped_ = false;  // a clipped group is open
};

// The text with the characters that XML gives a meaning escaped.
std::string xml_escaped(const char *text, size_t length);
