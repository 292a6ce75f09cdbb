// When the connection to the X server breaks (the server is shut down or
// goes away in the middle of a session), Xlib cannot go on. lumigraf then
// says so in its own words on standard error and ends with status 1.
#pragma once

#include "records.h"

// Installs the handler; it holds for every display the process opens. SIGPIPE
// is ignored from then on, so that a write to a closed connection comes to
// the handler too instead of ending the process.
void set_x_connection_lost_handler();

// The handler: prints "lumigraf ERROR: lost the connection to the X server
// NAME\n" and exits with status 1. It never returns.
[[noreturn]] int x_connection_lost(Display *display);
