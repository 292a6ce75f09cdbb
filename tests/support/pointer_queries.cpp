/*
 * Puts an XQueryPointer in front of Xlib's that passes every call on to the real one. On the
 * watched connection it then counts the call and, while failures are still due, turns its result
 * into False. The shared state is atomic because a test may set and read it while another thread
 * queries.
 */
#include "pointer_queries.h"

#include <dlfcn.h>

#include <atomic>

static std::atomic<Display *> watched{nullptr};
static std::atomic<int> completed{0};
static std::atomic<int> to_fail{0};

void watch_pointer_queries(Display *display)
{
    completed = 0;
    to_fail = 0;
    watched = display;
}

int pointer_queries()
{
    return completed;
}

void fail_pointer_queries(int n)
{
    to_fail = n;
}

extern "C" Bool XQueryPointer(Display *display, Window w, Window *root, Window *child, int *root_x, int *root_y,
                              int *win_x, int *win_y, unsigned int *mask)
{
    using Query = Bool (*)(Display *, Window, Window *, Window *, int *, int *, int *, int *, unsigned int *);
    static Query real = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "XQueryPointer"));
    Bool result = real(display, w, root, child, root_x, root_y, win_x, win_y, mask);
    if (display == watched.load()) {
        if (to_fail > 0) {
            --to_fail;
            result = False;
        }
        // Counted last, so a thread that sees the new count knows the query has been answered and
        // any failure used up.
        ++completed;
    }
    return result;
}
