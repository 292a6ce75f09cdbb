// The end of a session whose X server went away.
#include "x_connection_lost.h"

void set_x_connection_lost_handler() { XSetIOErrorHandler(x_connection_lost); }

int x_connection_lost(Display *display)
{
    std::fprintf(stderr, "lumigraf ERROR: lost the connection to the X server %s\n",
                 display ? DisplayString(display) : "");
    std::exit(1);
}
