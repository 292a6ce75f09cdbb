// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

[[noreturn]] void do_event_loop(Win *win, Plot *plot);
void do_plotbuttomPress(Win *win, Plot *plot, XEvent *event);
