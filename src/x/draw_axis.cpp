// The axes box and the frame of --grid on the X side: paint_axis
// (paint_axis.h) and paint_frame (paint_frame.h) sent to the drawable
// through the X drawing target.
#include "draw_axis.h"

#include "paint_axis.h"
#include "paint_frame.h"
#include "x_canvas.h"

void draw_axis(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height)
{
    XCanvas canvas(win, drawable);
    paint_axis(canvas, plot, frame_colours(win), width, height);
}

void draw_frame_under(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height)
{
    XCanvas canvas(win, drawable);
    paint_frame_under(canvas, plot, frame_colours(win), width, height);
}

void draw_frame_over(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height)
{
    XCanvas canvas(win, drawable);
    paint_frame_over(canvas, plot, frame_colours(win), width, height);
}
