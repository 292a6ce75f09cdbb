// The X drawing target: the plot window or a pixmap of its size, drawn with
// the toolkit's connection, the GC of win and its font. Final, so that a
// drawing that holds one by its own type calls it without a virtual call.
#pragma once

#include "canvas.h"
#include "records.h"

class XCanvas final : public Canvas {
public:
    XCanvas(Display *dpy, Drawable d, GC gc, XFontStruct *font) : dpy_(dpy), d_(d), gc_(gc), font_(font) {}
    // The plot window's drawable d with win's GC and font.
    XCanvas(const Win *win, Drawable d) : XCanvas(win->display, d, win->gc, win->font) {}

    void segments(unsigned long pixel, const Segment16 *s, size_t n) override;
    void points(unsigned long pixel, const Point16 *p, size_t n) override;
    void fill_rectangle(unsigned long pixel, const PixelRect &r) override;
    void image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                    size_t length) override;
    int text_width(const char *text, size_t length) const override;
    FontExtent font_extent() const override;
    void set_clip(const PixelRect &r) override;
    void clear_clip() override;
    void flush() override;
    using Canvas::text_width;

    // A line or a marker of a walk drawn straight away, each in its colour:
    // for drawings that cannot be batched.
    [[gnu::always_inline]] void one_line(unsigned long pixel, int xa, int ya, int xb, int yb)
    {
        XSetForeground(dpy_, gc_, pixel);
        XDrawLine(dpy_, d_, gc_, xa, ya, xb, yb);
    }
    [[gnu::always_inline]] void one_marker(unsigned long pixel, int px, int py)
    {
        Point16 ring[8];
        marker_ring(px, py, ring);
        points(pixel, ring, 8);
    }

private:
    Display *dpy_;
    Drawable d_;
    GC gc_;
    XFontStruct *font_;
};

// The colours of the frame of a drawing in win.
FrameColours frame_colours(const Win *win);
