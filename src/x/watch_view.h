// The X side of the live view (--watch): the rows that the reading thread
// hands over (watch_reader.h) are taken on the X thread, between two events
// of the event loop, added to the store (watch_store.h) and shown. The
// toolkit's input source on the thread's notification pipe wakes the event
// loop's wait; the rows are never taken inside a drawing, a zoom or a
// read-out, since those walk the store.
//
// How new rows are shown. While the scales hold (level 0 is scaled to
// bounds that grow by steps ahead of the data, watch_store.h), the segments
// from each plot's last record shown before to its new last record are drawn
// onto the window and the backing pixmap, so that an update costs what is
// new; when the bounds grow, the unzoomed view is redrawn at the new scales.
// A zoomed view keeps its scales: the new segments are drawn into it, and
// the backing pixmap keeps the unzoomed plot for the way back (or is drawn
// anew on the way back when the bounds grew meanwhile). Once every input has
// ended, the plot is scaled to the data's bounds and drawn once more, so that
// the window shows what the program started on all of the input shows.
//
// While rows may still come, the main window's title ends with the number of
// rows shown.
#pragma once

#include "records.h"

// Starts the live view after the first frame: the reading thread, the input
// source, the title with the row count.
void start_live_view(Win *win, Plot *plot);

// The event loop's wait for its next event, which it looks at without taking
// it (as XPeekEvent does). With the live view it takes and shows the rows
// handed over before it waits, and while it waits.
void peek_next_event(Win *win, Plot *plot, XEvent *event);
