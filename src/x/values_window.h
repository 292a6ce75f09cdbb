// The values window, which the read-outs write into: a shell of its own
// with one text line per plot in a scrolled box, made hidden while the
// windows are built and shown by check_popWig (init_windows.h) when a
// read-out first needs it. The window manager's close button only hides it
// again, while closing the main window ends the program.
#pragma once

#include "records.h"

#include <string>

// Creates the values window's shell "lumigrafvalues" (class "LumiGrafValues")
// with the given title, its icon, and the box that will hold the value lines;
// nothing is shown.
void create_values_window(Win *win, const std::string &title);
// Makes the value lines, one per plot in plot order, into win->valueWig,
// which holds num_plots entries. They are made the first time the window is
// shown: each text widget takes graphics contexts of its own, which the
// toolkit keeps in one list that it searches at every allocation, so making
// n of them costs time in n squared, and made at start-up the lines of a run
// with thousands of plots would hold up its first drawing for many seconds.
void make_value_lines(Win *win, Plot *plot);
// Whether the values window is shown (its shell realised).
bool values_window_shown(Win *win);
// Shows the values window, whose value lines exist: realises the shell,
// gives each line its plot's line colour, and asks the window manager to
// send WM_DELETE_WINDOW, handled by handle_wm_message, instead of killing
// the process. Each showing gives the shell a new X window, so all of it is
// done at every showing.
void show_values_window(Win *win, Plot *plot);
// Sets the text of plot p's value line, widening the line to the text.
void set_value_text(Win *win, int p, const std::string &text);
// Makes WM_DELETE_WINDOW the only protocol of a realised shell's window
// (the main window's or the values window's) and hands the window manager's
// messages to that shell to handle_wm_message.
void take_close_requests(Win *win, Widget shell);
// The window managers' messages to both shells (client data: the Win): a
// WM_DELETE_WINDOW request hides the values window, and on the main window
// it ends the program with status 0, as Quit does. Other messages change
// nothing.
void handle_wm_message(Widget w, XtPointer client_data, XEvent *event, Boolean *continue_dispatch);
