// What a program running in a process of its own repaints, seen from outside
// through the X server's RECORD extension: the requests that clear or copy
// into a window (lumigraf repaints its plot window with exactly one of them
// per redraw: a clear before a drawing, or a copy of its backing pixmap),
// and the Expose events the server delivers, by window, from every client.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <string>

class RedrawRecord {
public:
    // Records on the display named display_name from now on.
    explicit RedrawRecord(const std::string &display_name);
    ~RedrawRecord();
    RedrawRecord(const RedrawRecord &) = delete;
    RedrawRecord &operator=(const RedrawRecord &) = delete;

    // Redraws of window w so far: its ClearArea and CopyArea requests.
    unsigned long redraws(Window w);
    // Expose events delivered for window w so far.
    unsigned long exposures(Window w);
    // Forgets the counts so far: a new client may be given the window ids
    // of one that has left.
    void clear();

    struct Context;  // the connections and the recording, kept in the source

private:
    void take_replies();
    std::unique_ptr<Context> context_;
    std::map<Window, unsigned long> redraws_, exposures_;
};
