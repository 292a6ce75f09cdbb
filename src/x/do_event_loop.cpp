// The event loop, the last step of start-up. It peeks at each event: one of
// the plot window's goes to the handlers here, any other to the toolkit. A
// burst of exposures or resizes of the plot window costs one redraw, since
// the rest of the burst is dropped before drawing and draw_plot reads the
// window's size itself.
//
// The start-up drawing answers the exposures that came before it: those
// queued when it begins are dropped then, so that they do not stop it at its
// first event check only to start it again, and the loop's start drops
// those that reached the queue later. Under a window manager the window is mapped
// when the manager gets to it, often only while the start-up drawing is
// under way or after it: what was drawn while the window was not viewable
// is lost, and the exposure of the mapping asks for it again. So the loop's
// start tells the exposures apart by the request the server had reached
// when it sent them, and keeps those that came after the start-up drawing
// began for the loop to answer, with one redraw.
#include "do_event_loop.h"

#include "draw_plot.h"
#include "draw_zoom_box.h"
#include "scale_plot.h"
#include "show_function_values.h"
#include "show_point_values.h"
#include "show_true_function_values.h"
#include "watch_view.h"

namespace {

// The first request of the start-up drawing; 0 while there was none.
unsigned long first_frame_request = 0;

// Whether an event is an exposure of the plot window that came before the
// start-up drawing: the serial of an event is the last request the server
// had processed when it sent the event.
Bool answered_by_first_frame(Display *, XEvent *event, XPointer win)
{
    return event->type == Expose && event->xexpose.window == reinterpret_cast<Win *>(win)->window &&
           event->xany.serial < first_frame_request;
}

void zoom(Win *win, Plot *plot)
{
    // A drag whose pointer query fails leaves this empty box, which zooms nothing.
    int x = 0, y = 0, width = 0, height = 0;
    draw_rubber_bands(win, &x, &y, &width, &height);
    if (zoom_plot(win, plot, x, y, width, height))
        draw_plot(win, plot);
}

}  // namespace

void do_plotbuttomPress(Win *win, Plot *plot, XEvent *event)
{
    bool non_interpolated = (win->mode & MODE_NON_INTERPOLATED) != 0;
    switch (event->xbutton.button) {
    case Button1:
        if (non_interpolated)
            show_true_function_values(win, plot, 1);
        else
            show_function_values(win, plot);
        break;
    case Button2:
        zoom(win, plot);
        break;
    case Button3:
        if (non_interpolated)
            show_true_function_values(win, plot, 3);
        else
            show_point_values(win, plot);
        break;
    default:
        break;
    }
}

void handle_next_event(Win *win, Plot *plot, XEvent *event)
{
    peek_next_event(win, plot, event);
    if (event->xany.window != win->window) {
        XtInputMask pending = XtAppPending(win->app_context);
        if (pending)
            XtAppProcessEvent(win->app_context, pending);
        else
            XNextEvent(win->display, event);
        return;
    }
    XNextEvent(win->display, event);
    switch (event->type) {
    case Expose:
        redraw_after_burst(win, plot);
        break;
    case ConfigureNotify: {
        unsigned width, height;
        if (get_window_size(win->display, win->window, &width, &height))
            redraw_after_burst(win, plot);
        break;
    }
    case ButtonPress:
        do_plotbuttomPress(win, plot, event);
        break;
    default:
        break;
    }
}

void draw_first_frame(Win *win, Plot *plot)
{
    // The plot window's exposures that have come by now ask for no more than
    // the start-up drawing paints; left queued, they would stop it at its
    // first event check and start it again.
    drop_queued(win, ExposureMask);
    first_frame_request = NextRequest(win->display);
    draw_plot(win, plot);
}

void do_event_loop(Win *win, Plot *plot)
{
    XEvent event;
    while (XCheckIfEvent(win->display, &event, answered_by_first_frame, reinterpret_cast<XPointer>(win))) {
    }
    for (;;)
        handle_next_event(win, plot, &event);
}
