// Counting what Xlib sends to the server, for tests of how often a drawing
// or an allocation goes to the server.
#pragma once

#include <X11/Xlib.h>

// Counts the times Xlib sends its output to the server on a connection, each
// flush and each round trip that Xlib makes, while it lasts. The count is
// that of the flushes that had something to send.
class FlushCount {
public:
    explicit FlushCount(Display *dpy);
    ~FlushCount();
    FlushCount(const FlushCount &) = delete;
    FlushCount &operator=(const FlushCount &) = delete;
    long count() const;

private:
    Display *dpy_;
    int extension_;
};
