// Watches the pointer queries that the program's connection makes: the test
// executable's own XQueryPointer stands in front of Xlib's, counts the queries
// made on one chosen connection and can make them fail, as they do when the
// pointer is on another screen. A test that drives a drag from another thread
// waits for the count to know that the module has read the pointer.
#pragma once

#include <X11/Xlib.h>

// Counts (and fails) only the queries made on this connection from now on.
void watch_pointer_queries(Display *display);
// Queries completed on the watched connection.
int pointer_queries();
// Makes the next n queries on the watched connection report failure.
void fail_pointer_queries(int n);
