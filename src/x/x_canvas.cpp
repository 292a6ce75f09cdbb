// The X drawing target. Batches go out as few protocol requests as the
// server takes; the GC's foreground is set for each batch, which Xlib sends
// only when it changes.
#include "x_canvas.h"

#include <algorithm>
#include <cstddef>

// The reduction hands out lines and pixels in the layout of XSegment and XPoint.
static_assert(sizeof(Segment16) == sizeof(XSegment) && offsetof(Segment16, x1) == offsetof(XSegment, x1) &&
              offsetof(Segment16, y1) == offsetof(XSegment, y1) && offsetof(Segment16, x2) == offsetof(XSegment, x2) &&
              offsetof(Segment16, y2) == offsetof(XSegment, y2));
static_assert(sizeof(Point16) == sizeof(XPoint) && offsetof(Point16, x) == offsetof(XPoint, x) &&
              offsetof(Point16, y) == offsetof(XPoint, y));

namespace {

// Lines or points per request. Xlib splits a long list into requests of
// the server's largest size only when the server lacks big requests; with
// them it sends the whole list as one request, which the server refuses
// (BadLength) once it is longer than the big-request limit, a few million
// lines. So the lists go out in parts well below any such limit.
constexpr size_t REQUEST_ITEMS = size_t{1} << 16;

int part(size_t n, size_t i)
{
    return static_cast<int>(std::min(REQUEST_ITEMS, n - i));
}

}  // namespace

void XCanvas::segments(unsigned long pixel, const Segment16 *s, size_t n)
{
    XSetForeground(dpy_, gc_, pixel);
    for (size_t i = 0; i < n; i += REQUEST_ITEMS)
        XDrawSegments(dpy_, d_, gc_, reinterpret_cast<XSegment *>(const_cast<Segment16 *>(s + i)), part(n, i));
}

void XCanvas::points(unsigned long pixel, const Point16 *p, size_t n)
{
    XSetForeground(dpy_, gc_, pixel);
    for (size_t i = 0; i < n; i += REQUEST_ITEMS)
        XDrawPoints(dpy_, d_, gc_, reinterpret_cast<XPoint *>(const_cast<Point16 *>(p + i)), part(n, i),
                    CoordModeOrigin);
}

void XCanvas::fill_rectangle(unsigned long pixel, const PixelRect &r)
{
    XSetForeground(dpy_, gc_, pixel);
    XFillRectangle(dpy_, d_, gc_, r.x, r.y, r.width, r.height);
}

void XCanvas::image_text(unsigned long foreground, unsigned long background, int x, int y, const char *text,
                         size_t length)
{
    XSetBackground(dpy_, gc_, background);
    XSetForeground(dpy_, gc_, foreground);
    XDrawImageString(dpy_, d_, gc_, x, y, text, static_cast<int>(length));
}

int XCanvas::text_width(const char *text, size_t length) const
{
    return XTextWidth(font_, text, static_cast<int>(length));
}

FontExtent XCanvas::font_extent() const
{
    return {font_->ascent, font_->descent};
}

void XCanvas::set_clip(const PixelRect &r)
{
    XRectangle rect{Canvas::short16(r.x), Canvas::short16(r.y), static_cast<unsigned short>(std::min(r.width, 65535u)),
                    static_cast<unsigned short>(std::min(r.height, 65535u))};
    XSetClipRectangles(dpy_, gc_, 0, 0, &rect, 1, Unsorted);
}

void XCanvas::clear_clip()
{
    XSetClipMask(dpy_, gc_, None);
}

void XCanvas::flush()
{
    XFlush(dpy_);
}

FrameColours frame_colours(const Win *win)
{
    return {win->background, win->foreground, win->grey, win->faint};
}
