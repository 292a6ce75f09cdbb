// The axes box on the X side: paint_axis (paint_axis.h) sent to the drawable
// through the X drawing target.
#include "draw_axis.h"

#include "paint_axis.h"
#include "x_canvas.h"

void draw_axis(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height)
{
    XCanvas canvas(win, drawable);
    paint_axis(canvas, plot, frame_colours(win), width, height);
}
