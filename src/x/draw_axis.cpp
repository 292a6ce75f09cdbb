// The axes box with its value labels, drawn under the plots whenever all
// plots share one scale, as axis_layout.h lays it out.
#include "draw_axis.h"

#include "axis_layout.h"

#include <cstring>

namespace {

// X coordinates are 16 bits wide; a line far outside the drawable is kept
// outside instead of wrapping round into it.
int clamp16(long v)
{
    // For example 40000 becomes 32767, where a cut to 16 bits would give -25536 and put the line
    // on the other side.
    return v < -32768 ? -32768 : v > 32767 ? 32767 : static_cast<int>(v);
}

// An image string also fills its text cell with the GC's background, so a label blanks the line
// under it. Both colours must be set before the call, and y is the text's baseline.
void draw_label(Win *win, Drawable d, int x, int y, const char *text)
{
    XDrawImageString(win->display, d, win->gc, clamp16(x), clamp16(y), text, static_cast<int>(std::strlen(text)));
}

int text_width(Win *win, const char *text)
{
    return XTextWidth(win->font, text, static_cast<int>(std::strlen(text)));
}

}  // namespace

// The GC keeps the colours set here, so whatever draws next must set its own foreground, as submit
// and DirectOutput do.
void draw_axis(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height)
{
    Display *dpy = win->display;
    GC gc = win->gc;
    AxisLayout layout = axis_layout(plot, width, height);
    int ascent = win->font->ascent;
    int w = static_cast<int>(width), h = static_cast<int>(height);

    XSetForeground(dpy, gc, win->grey);
    // The lines run half a margin past the box corners: with width 400 and margin 40, from 20 to
    // 380.
    int hx = layout.margin_x / 2;
    XDrawLine(dpy, drawable, gc, layout.margin_x - hx, clamp16(layout.y_bottom_px), w - layout.margin_x + hx,
              clamp16(layout.y_bottom_px));
    XDrawLine(dpy, drawable, gc, layout.margin_x - hx, clamp16(layout.y_top_px), w - layout.margin_x + hx,
              clamp16(layout.y_top_px));

    XSetBackground(dpy, gc, win->background);
    XSetForeground(dpy, gc, win->foreground);
    draw_label(win, drawable, y_label_x(width, text_width(win, layout.y_top)), y_top_baseline(layout.y_top_px, ascent),
               layout.y_top);
    draw_label(win, drawable, y_label_x(width, text_width(win, layout.y_bottom)),
               y_bottom_baseline(layout.y_bottom_px, ascent, height), layout.y_bottom);

    // Drawn after the grey lines, the vertical ones stay unbroken where they cross.
    int hy = layout.margin_y / 2;
    XDrawLine(dpy, drawable, gc, clamp16(layout.x_left_px), h - layout.margin_y + hy, clamp16(layout.x_left_px),
              layout.margin_y - hy);
    XDrawLine(dpy, drawable, gc, clamp16(layout.x_right_px), h - layout.margin_y + hy, clamp16(layout.x_right_px),
              layout.margin_y - hy);

    XSetBackground(dpy, gc, win->background);
    XSetForeground(dpy, gc, win->foreground);
    int baseline = x_label_baseline(height, ascent);
    draw_label(win, drawable, x_right_label_x(layout.x_right_px, text_width(win, layout.x_right), width), baseline,
               layout.x_right);
    draw_label(win, drawable, x_left_label_x(layout.x_left_px, text_width(win, layout.x_left)), baseline,
               layout.x_left);
    // The event check of a batched drawing may only poll for input, which relies on no request
    // being left in Xlib's buffer.
    XFlush(dpy);
}
