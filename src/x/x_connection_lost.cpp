// The end of a session whose X server went away, and the end of an X
// library that could not allocate.
#include "x_connection_lost.h"

#include <X11/Xlib-xcb.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// The toolkit's handler of error messages before ours.
XtErrorMsgHandler toolkit_handler = nullptr;

// Whether Xlib calls the handler of a broken connection for want of memory:
// the connection closed by XCB for it, or still whole while errno says so
// (Xlib's own allocations, such as that of a queued event).
bool out_of_memory(Display *display, int error)
{
    if (!display)
        return false;
    const int closed = xcb_connection_has_error(XGetXCBConnection(display));
    return closed == XCB_CONN_CLOSED_MEM_INSUFFICIENT || (closed == 0 && error == ENOMEM);
}

}  // namespace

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
    const int error = errno;
    if (out_of_memory(display, error))
        lg_check_failed("NULL != Xmalloc(size)", __FILE_NAME__, __LINE__, "Xmalloc");
    std::fprintf(stderr, "lumigraf ERROR: lost the connection to the X server %s\n",
                 display ? DisplayString(display) : "");
    std::exit(1);
}

void set_xt_allocation_failure_handler(XtAppContext app)
{
    XtErrorMsgHandler previous = XtAppSetErrorMsgHandler(app, xt_error_message);
    if (previous != xt_error_message)
        toolkit_handler = previous;
}

void xt_error_message(String name, String type, String class_name, String default_text, String *params,
                      Cardinal *num_params)
{
    if (name && std::strcmp(name, "allocError") == 0) {
        // The toolkit names the call that failed: malloc, calloc or realloc.
        const char *call = params && num_params && *num_params > 0 && params[0] ? params[0] : "";
        if (std::strcmp(call, "calloc") == 0)
            lg_check_failed("NULL != XtCalloc(num, size)", __FILE_NAME__, __LINE__, "XtCalloc");
        if (std::strcmp(call, "realloc") == 0)
            lg_check_failed("NULL != XtRealloc(ptr, size)", __FILE_NAME__, __LINE__, "XtRealloc");
        lg_check_failed("NULL != XtMalloc(size)", __FILE_NAME__, __LINE__, "XtMalloc");
    }
    if (toolkit_handler)
        toolkit_handler(name, type, class_name, default_text, params, num_params);
    // The toolkit's handler of errors does not return; should it, the error
    // still ends the process as the toolkit's error does.
    std::exit(1);
}
