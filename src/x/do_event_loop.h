// The event loop: the plot window's own events (exposure, resizing, button
// presses) are taken from the X queue and handled here; every other event
// goes to the toolkit, which runs the widgets and the menu callbacks.
#pragma once

#include "records.h"

// The start-up drawing, the step before the loop: drops the plot window's
// queued exposures, which it answers, then draw_plot, with the request where
// it began remembered, so that the loop's start drops only the exposures
// that came before it.
void draw_first_frame(Win *win, Plot *plot);
// The last step of start-up; never returns (Quit or a fatal error ends the
// process elsewhere). Drops the queued exposures that came before the
// start-up drawing, which it has answered, then handles one event after
// another.
[[noreturn]] void do_event_loop(Win *win, Plot *plot);
// One turn of the loop: waits for the next event (flushing the output) and
// handles it. An event of another window goes to the toolkit, or is dropped
// when the toolkit has nothing pending. Of the plot window's own: an
// exposure, or a resize that changes its size, redraws once for the whole
// burst; a button press goes to do_plotbuttomPress; everything else is dropped.
void handle_next_event(Win *win, Plot *plot, XEvent *event);
// The button dispatch of a press in the plot window: button 1 starts the
// function read-out (the true read-out in Non-Interpolated mode), button 2
// the rubber-band zoom, redrawing when the zoom changed, button 3 the point
// read-out (the true read-out in Non-Interpolated mode); other buttons do
// nothing.
void do_plotbuttomPress(Win *win, Plot *plot, XEvent *event);
