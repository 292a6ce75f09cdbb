// The windows: the main window (a row of menu buttons above the plot area)
// and the values window that the read-outs write into, built with the
// Athena widgets, and the callbacks of the menu buttons. The titles and the
// initial sizes are computed without a display.
#pragma once

#include "records.h"

#include <string>

// Longest main window title and icon name, in characters.
inline constexpr size_t TITLE_SIZE = 200;
inline constexpr size_t ICON_NAME_SIZE = 40;

// Title and icon name of the main window for the input file list.
struct Titles {
    std::string title;
    std::string icon_name;
};
Titles make_titles(char *const *infiles);
// The values window's title: the main title with " -- Values Window", cut to the limit.
std::string values_title(const std::string &title);
// Initial plot area for a screen of width x height pixels.
unsigned plot_width_for_screen(unsigned width);
unsigned plot_height_for_screen(unsigned height);
// Whether the mode button works: every plot is a function plot on the first plot's x field.
bool mode_button_works(const Plot *plot);

// Builds the windows (see the module comment): opens the display named by
// DISPLAY through the toolkit with argc and argv (the toolkit's part of the
// command line, from which it may take the options it knows), makes the main
// window and the hidden values window, and fills win. A display that cannot
// be opened ("lumigraf ERROR: Can't open display") or the font "fixed" that
// cannot be loaded ("lumigraf ERROR: opening font failed.") ends the process
// with status 1.
void init_windows(int argc, char **argv, Win *win, Plot *plot);
// Shows the values window if it is not shown, making its value lines the
// first time; returns 1 when it showed the window in this call, 0 when it was
// shown already. The read-outs call it before they write their texts and
// flush the display when it returns 1.
int check_popWig(Win *win, Plot *plot);
// The menu callbacks, registered without client data (they reach the Win
// and the Plot that init_windows received): Quit ends the process with
// status 0, Redraw calls draw_plot, Save XPM calls write_pixmap, and the
// mode button toggles between Interpolated and Non-Interpolated, relabelling
// itself with the mode in force.
void quit_callback(Widget w, XtPointer client_data, XtPointer call_data);
void redraw_callback(Widget w, XtPointer client_data, XtPointer call_data);
void save_callback(Widget w, XtPointer client_data, XtPointer call_data);
void mode_callback(Widget w, XtPointer client_data, XtPointer call_data);
