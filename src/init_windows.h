// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void init_windows(int argc, char **argv, Win *win, Plot *plot);
int check_popWig(Win *win, Plot *plot);
void quit_callback(Widget w, XtPointer client_data, XtPointer call_data);
void redraw_callback(Widget w, XtPointer client_data, XtPointer call_data);
void save_callback(Widget w, XtPointer client_data, XtPointer call_data);
void mode_callback(Widget w, XtPointer client_data, XtPointer call_data);
void handle_wm_message(Widget w, XtPointer client_data, XEvent *event, Boolean *continue_dispatch);
