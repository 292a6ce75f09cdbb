// The records of the X side: everything of the core's records
// (core_records.h), and the Win record of X state with its mode constants.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include "core_records.h"

// The X state, filled when the windows are built.
struct Win {
    XtAppContext app_context;  // the toolkit application context
    Widget toplevel;           // main application shell "lumigraf", class "LumiGraf"
    Widget manager;            // Form "manager", the only child of toplevel
    Widget plot_widget;        // Simple widget "plot", the drawing area
    Widget quit_button;        // Command "quit"
    Widget values_shell;       // shell "lumigrafvalues", class "LumiGrafValues"
    Widget *valueWig;          // [num_plots] AsciiText "value" of each plot
    Widget menu;               // Form "menu", the button row
    Widget mode_button;        // Command "mode"
    Widget redraw_button;      // Command "redraw"
    Widget save_button;        // Command "savebutton"
    Widget save_filename;      // AsciiText "savefilename", the XPM file name
    unsigned long grey;        // dark grey of the axes
    unsigned long faint;       // the faint grid lines of --grid
    XFontStruct *font;         // the "fixed" font
    int save_count;            // number of the next automatic name "lg%d.xpm"
    int screen;                // default screen number of display
    Display *display;          // the toolkit's connection; all drawing uses it
    Window window;             // X window of plot_widget
    Pixmap pixmap;             // backing pixmap of the plot
    unsigned long background;  // background of plot_widget
    unsigned long foreground;  // drawing foreground: black, or white on a black background
    GC gc;                     // the screen's default GC, with the "fixed" font
    int mode;                  // MODE_INTERPOLATED or MODE_NON_INTERPOLATED
};

// Values of Win::mode, tested by bit.
inline constexpr int MODE_INTERPOLATED = 1;
inline constexpr int MODE_NON_INTERPOLATED = 2;
