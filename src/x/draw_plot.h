// Plot drawing. Draw_plot paints the axes, then per plot each line segment
// and the marker of its first point, into the plot window or a pixmap, and
// looks for events every CHECK_INTERVAL (401) segments (plot_walk.h) so that
// long drawings stay responsive.
// draw_plot shows the plot in its current state: it draws onto the window
// and keeps a backing pixmap of the unzoomed plot, so that exposures at an
// unchanged size are answered by a copy.
#pragma once

#include "plot_batch.h"
#include "records.h"

// Draws every plot into drawable (the plot window, or a pixmap of its size)
// at width x height, the size the current scale factors were computed for;
// the pixels outside the plots are left as they are. Lines are cut to the
// drawable (plot.h); a point marker is the ring of eight pixels around the
// point's pixel, drawn when that pixel lies inside. Returns 1 when
// everything was drawn and 0 when an event stopped the drawing: an exposure
// or a resize of the plot window, which has already been answered by a
// redraw, or a middle-button press, put back on the queue for the event loop
// to start the zoom. A stopped drawing leaves in the drawable what drawing
// every segment and marker in turn draws until the check that stopped it,
// and sends that before it answers the event. Toolkit callbacks may run
// inside it (Redraw, Save XPM, Quit), so it is re-entrant.
int Draw_plot(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);
// Shows the plot in its current state: refreshes the scale factors for the
// window's size, draws onto the window, and keeps win->pixmap, a backing
// pixmap of the unzoomed plot, answering an unzoomed redraw at the size of
// the backing pixmap with a copy. While a backing pixmap is drawn the Redraw
// button is insensitive and reads "makPix". A pixmap the server refuses is
// reported with "lumigraf Info: Can't create pixmap in file: plot" and the
// advice to use -X, and the window keeps its direct drawing.
void draw_plot(Win *win, Plot *plot);

// The number of complete drawings (into any drawable) and copies of the
// backing pixmap to the window so far. Each is taken to have painted over
// the XOR figures of the read-outs, which compare it with the count they saw
// when they drew a figure: a figure drawn before the last repaint is gone.
unsigned long repaint_count();

// Counts of the drawing work done so far, for tests and measurements.
struct PlotStats {
    unsigned long redraws;   // draw_plot calls
    unsigned long drawings;  // Draw_plot calls
    unsigned long copies;    // redraws answered by copying the backing pixmap
    unsigned long replays;   // backing pixmaps given the requests just sent to the window
    unsigned long steps;     // steps in the zoom levels' ranges of the plots drawn
    unsigned long walked;    // of those, the steps walked
    // Where the last drawing that an event stopped left off: the plot, -1
    // before any such drawing, and the steps of its zoom level's range after
    // which the check came that stopped it. Everything drawn until then,
    // and nothing after it, was sent: its lines and markers, without the
    // marker of the range's last record.
    int stopped_plot;
    unsigned long stopped_steps;
};
PlotStats plot_stats();

// XCreatePixmap, with the server's refusal noticed at once: 0 when refused.
// Any other X error goes to the error handler in force.
Pixmap create_pixmap_checked(Display *dpy, Drawable root, unsigned width, unsigned height, unsigned depth);
// A pixmap for a drawing of the plot window, width x height on the root
// window of the display's default screen at the depth of win->screen, made
// with create_pixmap_checked: 0 when the server refuses it.
Pixmap create_screen_pixmap(Win *win, unsigned width, unsigned height);

// Removes every queued event of the plot window that matches mask.
void drop_queued(Win *win, long mask);
// The answer to an exposure or resize of the plot window: the rest of the
// burst (every queued exposure and structure event of the window) is
// dropped and the plot redrawn once; draw_plot reads the window's size
// itself, so a resize dropped here is still honoured.
void redraw_after_burst(Win *win, Plot *plot);

// Whether the default way of drawing lines and points is in force in gc, so
// that a pixel painted twice in one colour is the same as painted once and a
// vertical line paints exactly the rows between its ends.
bool paints_plainly(Display *dpy, GC gc);
// Sends one plot's requests to drawable d, in the colour they name.
void send_plot_requests(Display *dpy, Drawable d, GC gc, const PlotRequests &r);

// For the live view (--watch), which adds the segments of new rows to the
// backing pixmap itself: whether the backing pixmap holds the complete
// drawing of the unzoomed plot at width x height, and forgetting that it
// does once the picture it holds is no longer the plot's (the scales
// changed), so that the next unzoomed draw_plot draws anew.
bool backing_pixmap_shows(unsigned width, unsigned height);
void forget_backing_pixmap();
