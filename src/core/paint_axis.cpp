// The axes box: the lines at the rows and columns axis_layout gives, each
// horizontal one half a margin longer than the box at both ends, each
// vertical one likewise, and the four labels beside them.
#include "paint_axis.h"

#include "axis_layout.h"

void paint_axis(Canvas &canvas, const Plot *plot, const FrameColours &colours, unsigned width, unsigned height)
{
    AxisLayout layout = axis_layout(plot, width, height);
    int ascent = canvas.font_extent().ascent;
    int w = static_cast<int>(width), h = static_cast<int>(height);
    const unsigned long fg = colours.foreground, bg = colours.background;

    int hx = layout.margin_x / 2;
    canvas.line(colours.grey, layout.margin_x - hx, layout.y_bottom_px, w - layout.margin_x + hx, layout.y_bottom_px);
    canvas.line(colours.grey, layout.margin_x - hx, layout.y_top_px, w - layout.margin_x + hx, layout.y_top_px);

    canvas.text(fg, bg, y_label_x(width, canvas.text_width(layout.y_top)), y_top_baseline(layout.y_top_px, ascent),
                layout.y_top);
    canvas.text(fg, bg, y_label_x(width, canvas.text_width(layout.y_bottom)),
                y_bottom_baseline(layout.y_bottom_px, ascent, height), layout.y_bottom);

    int hy = layout.margin_y / 2;
    canvas.line(fg, layout.x_left_px, h - layout.margin_y + hy, layout.x_left_px, layout.margin_y - hy);
    canvas.line(fg, layout.x_right_px, h - layout.margin_y + hy, layout.x_right_px, layout.margin_y - hy);

    int baseline = x_label_baseline(height, ascent);
    canvas.text(fg, bg, x_right_label_x(layout.x_right_px, canvas.text_width(layout.x_right), width), baseline,
                layout.x_right);
    canvas.text(fg, bg, x_left_label_x(layout.x_left_px, canvas.text_width(layout.x_left)), baseline, layout.x_left);
    canvas.flush();
}
