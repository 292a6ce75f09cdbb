// The raster drawing target: a picture of 0xRRGGBB pixels in memory, painted
// as an X server paints a drawable with a plain GC, pixel for pixel, so that
// a PNG file drawn without a server equals the window's Save XPM. Thin lines
// take the X server's zero-width line rule (Bresenham's line from the first
// end to the second, both ends painted); image text is drawn with the glyphs
// of the server's own font files (bitmap_font.h). Pixel values are taken as
// the 24-bit TrueColor pixels of picture_colours.h.
#pragma once

#include "bitmap_font.h"
#include "canvas.h"

#include <cstdint>
#include <vector>

class RasterCanvas final : public FontCanvas {
public:
    // A picture of width x height, every pixel 0; font may be null when no
    // text is drawn (its extent is then 0 and every text 0 wide).
    RasterCanvas(unsigned width, unsigned height, const BitmapFont *font);

    void segments(unsigned long pixel, const Segment16 *s, size_t n) override;
    void points(unsigned long pixel, const Point16 *p, size_t n) override;
    void fill_rectangle(unsigned long pixel, const PixelRect &r) override;
    void image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                    size_t length) override;
    void set_clip(const PixelRect &r) override;
    void clear_clip() override;

    unsigned width() const { return width_; }
    unsigned height() const { return height_; }
    // The pixels, row by row from the top.
    const std::vector<uint32_t> &pixels() const { return pixels_; }
    uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)]; }

private:
    void line(uint32_t pixel, int x1, int y1, int x2, int y2);
    void span(uint32_t pixel, int x1, int x2, int y);
    bool inside(int x, int y) const { return x >= cx0_ && x < cx1_ && y >= cy0_ && y < cy1_; }
    void put(uint32_t pixel, int x, int y)
    {
        if (inside(x, y))
            pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)] = pixel;
    }

    unsigned width_, height_;
    std::vector<uint32_t> pixels_;
    int cx0_, cy0_, cx1_, cy1_;  // the pixels painted: cx0_ <= x < cx1_, cy0_ <= y < cy1_
};
