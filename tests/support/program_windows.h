// The windows of a running lumigraf program, found from outside through the
// window tree: its widgets' windows carry no names, but the tree has a
// fixed shape. The main shell holds the Form "manager"; that holds the
// button row "menu" above the drawing area "plot"; the row holds "quit",
// "mode", "redraw", "savebutton" and "savefilename", from left to right.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

struct ProgramWindows {
    Window top = 0, manager = 0, menu = 0, plot = 0;
    Window quit = 0, mode = 0, redraw = 0, save = 0, save_filename = 0;
};

// The children of parent ordered by their position: top to bottom, and
// left to right within a row.
std::vector<Window> children_by_position(Display *d, Window parent);

// Once the values window (titled title + " -- Values Window") is shown,
// moves it to the right of the main window top, where it covers nothing
// the input goes to; returns whether it was there to move.
bool move_values_window_aside(Display *d, Window top, const std::string &title);

// The windows under the main window top; the fields stay 0 where the tree
// does not have the expected shape.
ProgramWindows program_windows(Display *d, Window top);
