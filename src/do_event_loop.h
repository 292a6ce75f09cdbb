// The event loop: the plot window's own events (exposure, resizing, button
// presses) are taken from the X queue and handled here; every other event
// goes to the toolkit, which runs the widgets and the menu callbacks.
#pragma once

#include "records.h"

// The start-up drawing, the step before the loop: draw_plot, with the
// request where it began remembered, so that the loop's start drops only the
// exposures that came before it.
void draw_first_frame(Win *win, Plot *plot);
[[noreturn]] void do_event_loop(Win *win, Plot *plot);
// One turn of the loop: waits for the next event and handles it.
void handle_next_event(Win *win, Plot *plot, XEvent *event);
void do_plotbuttomPress(Win *win, Plot *plot, XEvent *event);
