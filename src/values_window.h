// The values window, which the read-outs write into: a shell of its own
// with one text line per plot in a scrolled box, made hidden while the
// windows are built and shown by check_popWig when a read-out first needs
// it. The window manager's close button only hides it again.
#pragma once

#include "records.h"

#include <string>

// Creates the values window's shell "lumigrafvalues" (class "LumiGrafValues")
// with the given title, its icon, and the box that will hold the value lines;
// nothing is shown.
void create_values_window(Win *win, const std::string &title);
// Shows the values window if it is not shown: realises the shell (making the
// value lines, one per plot, the first time), gives each line its plot's line
// colour and asks the window manager to tell it, not to kill the process,
// when the window is closed. Returns 1 when it realised the window in this
// call, 0 when the window was already shown; the read-outs flush the display
// when it returns 1.
int check_popWig(Win *win, Plot *plot);
// Sets the text of plot p's value line, widening the line to the text.
void set_value_text(Win *win, int p, const std::string &text);
// Toolkit handler of the values shell's non-maskable events (client data the
// Win): the window manager's request to close the window hides it.
void handle_wm_message(Widget w, XtPointer client_data, XEvent *event, Boolean *continue_dispatch);
