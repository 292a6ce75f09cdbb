// Placeholder: this module is written with its issue.
#include "do_event_loop.h"

[[noreturn]] void do_event_loop(Win */*win*/, Plot */*plot*/) { std::exit(0); }

void do_plotbuttomPress(Win */*win*/, Plot */*plot*/, XEvent */*event*/) {}
