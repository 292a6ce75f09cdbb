// The end of a session whose X server went away.
#include "x_connection_lost.h"

#include <csignal>

void set_x_connection_lost_handler()
{
    // A write to a connection that the server has closed raises SIGPIPE,
    // which would end the process without a word; ignored, it makes the
    // write fail, and Xlib calls the handler.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(x_connection_lost);
}

int x_connection_lost(Display *display)
{
    std::fprintf(stderr, "lumigraf ERROR: lost the connection to the X server %s\n",
                 display ? DisplayString(display) : "");
    std::exit(1);
}
