// When the connection to the X server breaks (the server is shut down or
// goes away in the middle of a session), Xlib cannot go on. lumigraf then
// says so in its own words on standard error and ends with status 1.
//
// The X libraries also end the process when they cannot allocate: the
// toolkit through its error message "allocError", Xlib through the handler
// of a broken connection, with errno ENOMEM on a connection that is still
// whole, or with the connection closed for want of memory. Those ends go
// through the one assertion report of every failed allocation (check.h).
#pragma once

#include "records.h"

// Installs the handler; it holds for every display the process opens. SIGPIPE
// is ignored from then on, so that a write to a closed connection comes to
// the handler too instead of ending the process.
void set_x_connection_lost_handler();

// The handler: prints "lumigraf ERROR: lost the connection to the X server
// NAME\n" and exits with status 1, or ends through the assertion report
// when Xlib called it for want of memory. It never returns.
[[noreturn]] int x_connection_lost(Display *display);

// Installs, for the toolkit of app, a handler of its error messages that
// ends a failed allocation through the assertion report and hands every
// other message to the toolkit's handler in force before.
void set_xt_allocation_failure_handler(XtAppContext app);

// That handler, with the arguments of an XtErrorMsgHandler.
void xt_error_message(String name, String type, String class_name, String default_text, String *params,
                      Cardinal *num_params);
