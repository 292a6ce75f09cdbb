// Painting pixels as the X server's frame buffer code does. A thin line runs
// from its first end along its longer direction (the vertical one when both
// are as long) one pixel a step, with an error term that decides where it
// steps along the shorter one: it steps there once the ideal line has come
// half a pixel or more away, so a line that passes exactly half way between
// two pixels takes the farther one. The servers lumigraf's tests run on add
// no zero-line bias to that. A line that leaves the picture is walked whole
// and only its pixels inside are painted, which is the pixels the server's
// clipping keeps.
#include "raster_canvas.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint32_t rgb(unsigned long pixel)
{
    return static_cast<uint32_t>(pixel & 0xffffff);
}

}  // namespace

RasterCanvas::RasterCanvas(unsigned width, unsigned height, const BitmapFont *font)
    : FontCanvas(font), width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0)
{
    clear_clip();
}

void RasterCanvas::span(uint32_t pixel, int x1, int x2, int y)
{
    if (y < cy0_ || y >= cy1_)
        return;
    int a = std::max(std::min(x1, x2), cx0_), b = std::min(std::max(x1, x2), cx1_ - 1);
    for (int x = a; x <= b; ++x)
        pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)] = pixel;
}

void RasterCanvas::line(uint32_t pixel, int x1, int y1, int x2, int y2)
{
    if (y1 == y2) {
        span(pixel, x1, x2, y1);
        return;
    }
    int adx = x2 - x1, ady = y2 - y1, sx = 1, sy = 1;
    if (adx < 0) {
        adx = -adx;
        sx = -1;
    }
    if (ady < 0) {
        ady = -ady;
        sy = -1;
    }
    const bool x_major = adx > ady;
    const int major = x_major ? adx : ady, minor = x_major ? ady : adx;
    long e = -static_cast<long>(major);
    const long e1 = 2l * minor, e3 = -2l * major;
    int x = x1, y = y1;
    for (int len = major + 1; len > 0; --len) {
        put(pixel, x, y);
        if (x_major)
            x += sx;
        else
            y += sy;
        e += e1;
        if (e >= 0) {
            if (x_major)
                y += sy;
            else
                x += sx;
            e += e3;
        }
    }
}

void RasterCanvas::segments(unsigned long pixel, const Segment16 *s, size_t n)
{
    const uint32_t p = rgb(pixel);
    for (size_t i = 0; i < n; ++i)
        line(p, s[i].x1, s[i].y1, s[i].x2, s[i].y2);
}

void RasterCanvas::points(unsigned long pixel, const Point16 *p, size_t n)
{
    const uint32_t c = rgb(pixel);
    for (size_t i = 0; i < n; ++i)
        put(c, p[i].x, p[i].y);
}

void RasterCanvas::fill_rectangle(unsigned long pixel, const PixelRect &r)
{
    const long x1 = std::max<long>(r.x, cx0_), x2 = std::min<long>(long{r.x} + r.width, cx1_);
    const long y1 = std::max<long>(r.y, cy0_), y2 = std::min<long>(long{r.y} + r.height, cy1_);
    const uint32_t c = rgb(pixel);
    for (long y = y1; y < y2; ++y)
        std::fill(pixels_.begin() + y * width_ + x1, pixels_.begin() + y * width_ + x2, c);
}

void RasterCanvas::image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                              size_t length)
{
    if (!font_)
        return;
    FontExtent e = font_extent();
    int w = text_width(text, length);
    if (w > 0)
        fill_rectangle(background,
                       {x, y - e.ascent, static_cast<unsigned>(w), static_cast<unsigned>(e.ascent + e.descent)});
    const uint32_t fg = rgb(foreground);
    for (size_t i = 0; i < length; ++i) {
        const BitmapGlyph &g = font_->glyph(static_cast<unsigned char>(text[i]));
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (g.ink[static_cast<size_t>(gy) * static_cast<size_t>(g.width) + static_cast<size_t>(gx)])
                    put(fg, x + g.left + gx, y - g.top + gy);
        x += g.advance;
    }
}

void RasterCanvas::set_clip(const PixelRect &r)
{
    clear_clip();
    cx0_ = std::max(cx0_, r.x);
    cy0_ = std::max(cy0_, r.y);
    cx1_ = static_cast<int>(std::min<long>(cx1_, long{r.x} + r.width));
    cy1_ = static_cast<int>(std::min<long>(cy1_, long{r.y} + r.height));
}

void RasterCanvas::clear_clip()
{
    cx0_ = cy0_ = 0;
    cx1_ = static_cast<int>(width_);
    cy1_ = static_cast<int>(height_);
}
