// Counts flushes through the flush hook of an extension record of Xlib's own.
#include "flush_count.h"

#include <X11/Xlibint.h>

namespace {

long flushes = 0;

void count_flush(Display *, XExtCodes *, const char *, long)
{
    ++flushes;
}

// Xlib keeps calling the hook of an extension record once it has one: the
// record stays, with a hook that does nothing.
void no_count(Display *, XExtCodes *, const char *, long) {}

}  // namespace

FlushCount::FlushCount(Display *dpy) : dpy_(dpy), extension_(XAddExtension(dpy)->extension)
{
    XSync(dpy, False);
    flushes = 0;
    XESetBeforeFlush(dpy, extension_, count_flush);
}

FlushCount::~FlushCount()
{
    XESetBeforeFlush(dpy_, extension_, no_count);
}

long FlushCount::count() const
{
    return flushes;
}
