// The drawing target, free of X: what every picture of a plot is drawn
// through, be it the plot window, an off-screen X pixmap, the raster of a
// PNG file or a vector file. The drawing sends the same requests to each, so
// that the axes and the plots are drawn once, by one piece of code, whatever
// they land on.
//
// The requests are those of an X drawing with a plain GC (no raster
// operation, zero-width solid lines with butt caps, the whole drawable
// unclipped unless a clip is set): colours by pixel value; lines as batches of
// segments whose two ends are both painted, the thin line's pixels being the
// X server's rule; single pixels as batches of points; filled rectangles;
// image text, the box of the font's ascent and descent behind the glyphs in
// one colour and the glyphs in another. Coordinates are pixels, x to the
// right and y downwards, the top left pixel being (0, 0); a pixel (x, y)
// covers the square from (x, y) to (x + 1, y + 1).
//
// Batches come as the exact reduction (plot_batch.h) hands them out, so a
// target takes one call per batch and never one per line or point.
#pragma once

#include "plot_batch.h"

#include <cstddef>
#include <cstring>

// What a picture's frame is painted in besides the plots' own colours: the
// background, the foreground of the texts and vertical axis lines, the grey
// of the horizontal ones, and the faint grid lines of --grid.
struct FrameColours {
    unsigned long background;
    unsigned long foreground;
    unsigned long grey;
    unsigned long grid;  // the faint grid lines of --grid (the grey without it)
};

// The vertical extent of the font of the texts: rows above the baseline
// (ascent, the baseline's row not included) and from it downwards (descent,
// the baseline's row included).
struct FontExtent {
    int ascent, descent;
};

// A rectangle of pixels: x .. x + width - 1, y .. y + height - 1.
struct PixelRect {
    int x, y;
    unsigned width, height;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // n zero-width lines in pixel, each with both ends painted.
    virtual void segments(unsigned long pixel, const Segment16 *s, size_t n) = 0;
    // n single pixels in pixel.
    virtual void points(unsigned long pixel, const Point16 *p, size_t n) = 0;
    // A filled rectangle.
    virtual void fill_rectangle(unsigned long pixel, const PixelRect &r) = 0;
    // Image text with its baseline's left end at (x, y): the rectangle from
    // x to x + text_width(text) - 1 and from y - ascent to y + descent - 1
    // in background, then the glyphs in foreground.
    virtual void image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                            size_t length) = 0;
    // The width in pixels of a text, the sum of its characters' advances.
    virtual int text_width(const char *text, size_t length) const = 0;
    virtual FontExtent font_extent() const = 0;
    // From now on only the pixels inside r are painted, until clear_clip.
    virtual void set_clip(const PixelRect &r) = 0;
    virtual void clear_clip() = 0;
    // Sends what was drawn so far on its way (the X targets flush their
    // connection); the others have nothing to do.
    virtual void flush() {}

    // Conveniences on top of the requests.
    void line(unsigned long pixel, int x1, int y1, int x2, int y2)
    {
        Segment16 s{short16(x1), short16(y1), short16(x2), short16(y2)};
        segments(pixel, &s, 1);
    }
    void text(unsigned long foreground, unsigned long background, int x, int y, const char *s)
    {
        image_text(foreground, background, short16(x), short16(y), s, std::strlen(s));
    }
    int text_width(const char *s) const { return text_width(s, std::strlen(s)); }
    // One plot's requests, as the reduction hands them out.
    void requests(const PlotRequests &r)
    {
        if (r.segments.size)
            segments(r.pixel, r.segments.items, r.segments.size);
        if (r.points.size)
            points(r.pixel, r.points.items, r.points.size);
    }

    // A coordinate as the 16 bits that reach the drawing, kept outside the
    // drawable when it lies far outside instead of wrapping round into it.
    static short short16(long v) { return static_cast<short>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
};

// The marker of a point: the ring of eight pixels around its pixel (px, py),
// in the order the walk has always drawn them.
inline void marker_ring(int px, int py, Point16 ring[8])
{
    const short x = static_cast<short>(px), y = static_cast<short>(py);
    const Point16 r[8] = {{short(x + 1), y},
                          {short(x - 1), y},
                          {x, short(y + 1)},
                          {x, short(y - 1)},
                          {short(x + 1), short(y - 1)},
                          {short(x - 1), short(y + 1)},
                          {short(x - 1), short(y - 1)},
                          {short(x + 1), short(y + 1)}};
    for (int i = 0; i < 8; ++i)
        ring[i] = r[i];
}
