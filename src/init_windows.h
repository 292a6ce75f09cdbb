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

void init_windows(int argc, char **argv, Win *win, Plot *plot);
void quit_callback(Widget w, XtPointer client_data, XtPointer call_data);
void redraw_callback(Widget w, XtPointer client_data, XtPointer call_data);
void save_callback(Widget w, XtPointer client_data, XtPointer call_data);
void mode_callback(Widget w, XtPointer client_data, XtPointer call_data);
