// The event loop: the plot window's own events (exposure, resizing, button
// presses) are taken from the X queue and handled here; every other event
// goes to the toolkit, which runs the widgets and the menu callbacks.
#pragma once

#include "records.h"

[[noreturn]] void do_event_loop(Win *win, Plot *plot);
// One turn of the loop: waits for the next event and handles it.
void handle_next_event(Win *win, Plot *plot, XEvent *event);
void do_plotbuttomPress(Win *win, Plot *plot, XEvent *event);
