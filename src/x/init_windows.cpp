// Window construction. init_windows opens the display through the toolkit,
// builds the widget tree of the main window and of the values window,
// realises the main window and prepares the plot area for direct drawing:
// its event mask, the default GC with the "fixed" font, and the foreground
// and background pixels. The values window is made hidden (values_window.h);
// closing the main window from the window manager ends the program as Quit
// does. The file name field keeps to one line: a file name never holds a
// line break.
#include "init_windows.h"

#include "draw_plot.h"
#include "frame_layout.h"
#include "icon.h"
#include "look.h"
#include "scale_plot.h"
#include "values_window.h"
#include "x_connection_lost.h"
#include "write_pixmap.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Simple.h>
#include <X11/cursorfont.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The records the menu callbacks work on; they are registered without
// client data.
struct {
    Win *win;
    Plot *plot;
} CallBackData;

// Labels of the mode button for each mode.
constexpr const char *interpolated_label = "  Interpolated  ";
constexpr const char *non_interpolated_label = "Non-Interpolated ";

// Appends text to s, cut so that s stays within limit characters.
void append_cut(std::string &s, std::string_view text, size_t limit)
{
    if (s.size() < limit)
        s.append(text.substr(0, limit - s.size()));
}

[[noreturn]] void cant_open_display()
{
    fprintf(stderr, "lumigraf ERROR: Can't open display\n");
    exit(1);
}

// The size of the screen named by DISPLAY, read through a connection of its
// own, which is returned open: on a server that resets when its last client
// leaves (a plain Xvfb in a script), closing it now would reset the server
// just as the toolkit opens its connection, and refuse that one. The caller
// closes it once the toolkit's connection stands.
Display *screen_size(unsigned *width, unsigned *height)
{
    Display *probe = XOpenDisplay(nullptr);
    if (!probe)
        cant_open_display();
    get_window_size(probe, RootWindow(probe, DefaultScreen(probe)), width, height);
    return probe;
}

// Gives the Quit cursor its colour (QUIT_CURSOR_COLOR, look.h) as
// foreground and white or black, whichever stands out against the Quit
// button, as background; leaves it alone when a colour cannot be had.
void recolor_cursor(Win *win, Cursor cursor)
{
    Display *dpy = win->display;
    Colormap cmap = DefaultColormap(dpy, win->screen);
    XColor front, back;
    if (!XParseColor(dpy, cmap, QUIT_CURSOR_COLOR, &front) || !XAllocColor(dpy, cmap, &front))
        return;
    Pixel quit_background = 0;
    XtVaGetValues(win->quit_button, XtNbackground, &quit_background, nullptr);
    const char *name = quit_background == BlackPixel(dpy, win->screen) ? QUIT_CURSOR_LIGHT : QUIT_CURSOR_DARK;
    if (!XParseColor(dpy, cmap, name, &back) || !XAllocColor(dpy, cmap, &back))
        return;
    XRecolorCursor(dpy, cursor, &front, &back);
}

// The command buttons of the menu row, from left to right: widget name,
// label, the Win field that keeps the widget, and the callback registered on
// it (the mode button's only when the mode can change, see init_windows).
struct MenuButton {
    const char *name;
    const char *label;
    Widget Win::*widget;
    XtCallbackProc callback;
};
const MenuButton menu_buttons[] = {
    {"quit", "Quit", &Win::quit_button, quit_callback},
    {"mode", interpolated_label, &Win::mode_button, mode_callback},
    {"redraw", "Redraw", &Win::redraw_button, redraw_callback},
    {"savebutton", " Save XPM ", &Win::save_button, save_callback},
};

// The file name field holds one line. The keys that break a line in a text
// widget insert nothing there. A line break that comes in otherwise (pasted,
// yanked, typed after Ctrl-Q) is cut off with all that follows it once the
// change that brought it is complete: the text widget must not be changed
// in the middle of its own change, so the cut waits for the toolkit's next
// turn (a timeout of 0). A save takes the first line in any case.
constexpr char one_line_keys[] = "<Key>Return: no-op()\n"
                                 ":<Key>KP_Enter: no-op()\n"
                                 "<Key>Linefeed: no-op()\n"
                                 "c<Key>J: no-op()\n"
                                 "c<Key>M: no-op()\n"
                                 "c<Key>O: no-op()";

// A cut of the field is waiting for the toolkit.
bool cut_pending = false;

void cut_after_first_line(XtPointer client_data, XtIntervalId *)
{
    cut_pending = false;
    Widget field = static_cast<Win *>(client_data)->save_filename;
    String text = nullptr;
    XtVaGetValues(field, XtNstring, &text, nullptr);
    if (!text)
        return;
    const XawTextPosition keep = static_cast<XawTextPosition>(first_line(text).size());
    const XawTextPosition end = XawTextLastPosition(field);
    if (keep < end) {
        XawTextBlock nothing{0, 0, nullptr, FMT8BIT};
        XawTextReplace(field, keep, end, &nothing);
    }
}

// The callback of the field's text source, called at every change.
void name_changed(Widget, XtPointer client_data, XtPointer)
{
    if (cut_pending)
        return;
    cut_pending = true;
    XtAppAddTimeOut(static_cast<Win *>(client_data)->app_context, 0, cut_after_first_line, client_data);
}

void keep_name_to_one_line(Win *win)
{
    XtOverrideTranslations(win->save_filename, XtParseTranslationTable(one_line_keys));
    XtAddCallback(XawTextGetSource(win->save_filename), XtNcallback, name_changed, win);
}

// Creates the button row and the plot area; returns the Quit button's cursor.
Cursor create_menu(Win *win)
{
    win->menu = XtVaCreateManagedWidget("menu", formWidgetClass, win->manager,
        XtNleft, XawChainLeft, XtNright, XawChainLeft, XtNtop, XawChainTop, XtNbottom, XawChainTop,
        XtNborderWidth, 0, nullptr);
    Cursor cursor = XCreateFontCursor(win->display, XC_gumby);
    // Each button stands right of the one before (the first has no widget on
    // its left, the default); only Quit has a cursor (None is the default).
    Widget left = nullptr;
    for (const MenuButton &b : menu_buttons)
        left = win->*b.widget = XtVaCreateManagedWidget(b.name, commandWidgetClass, win->menu,
            XtNfromHoriz, left, XtNleft, XawChainLeft, XtNright, XawChainLeft,
            XtNlabel, b.label, XtNcursor, left ? None : cursor, nullptr);
    win->save_filename = XtVaCreateManagedWidget("savefilename", asciiTextWidgetClass, win->menu,
        XtNfromHoriz, left, XtNleft, XawChainLeft, XtNright, XawChainRight,
        XtNstring, "lg0.xpm", XtNresizable, True, XtNresize, XawtextResizeWidth,
        XtNdisplayCaret, True, XtNeditType, XawtextEdit, nullptr);
    keep_name_to_one_line(win);
    win->save_count = 0;
    win->plot_widget = XtVaCreateManagedWidget("plot", simpleWidgetClass, win->manager,
        XtNfromVert, win->menu, XtNleft, XawChainLeft, XtNright, XawChainRight,
        XtNtop, XawChainTop, XtNbottom, XawChainBottom, XtNborderWidth, PLOT_BORDER_WIDTH, nullptr);
    return cursor;
}

// Registers the menu callbacks, without client data. The mode toggle is
// offered only when the mode can change anything; otherwise the mode button
// is greyed out.
void register_menu_callbacks(Win *win, const Plot *plot)
{
    for (const MenuButton &b : menu_buttons) {
        Widget w = win->*b.widget;
        if (w == win->mode_button && !mode_button_works(plot))
            XtVaSetValues(w, XtNsensitive, False, nullptr);
        else
            XtAddCallback(w, XtNcallback, b.callback, nullptr);
    }
}

}  // namespace

Titles make_titles(char *const *infiles)
{
    if (!infiles || !infiles[0])
        return {"TORVALEN'S LumiGraf", "LumiGraf"};
    Titles t{"LumiGraf file =", ""};
    for (int i = 0; infiles[i]; ++i) {
        append_cut(t.title, " ", TITLE_SIZE);
        append_cut(t.title, infiles[i], TITLE_SIZE);
        if (i > 0)
            append_cut(t.icon_name, " ", ICON_NAME_SIZE);
        append_cut(t.icon_name, infiles[i], ICON_NAME_SIZE);
    }
    return t;
}

std::string values_title(const std::string &title)
{
    std::string t = title;
    append_cut(t, " -- Values Window", TITLE_SIZE);
    return t;
}

unsigned plot_width_for_screen(unsigned width)
{
    return width <= PLOT_WIDE_SCREEN ? 2 * width / 3 : PLOT_WIDTH_ON_WIDE;
}

unsigned plot_height_for_screen(unsigned height)
{
    return height <= PLOT_TALL_SCREEN ? height / 2 : PLOT_HEIGHT_ON_TALL;
}

bool mode_button_works(const Plot *plot)
{
    for (int i = 0; i < plot->num_plots; ++i)
        if ((plot->plot_opt[i] & PLOT_PHASE) || plot->list[i][0] != plot->list[0][0])
            return false;
    return true;
}

void init_windows(int argc, char **argv, Win *win, Plot *plot)
{
    CallBackData.win = win;
    CallBackData.plot = plot;
    Titles titles = make_titles(plot->infiles);

    unsigned screen_width = 0, screen_height = 0;
    Display *probe = screen_size(&screen_width, &screen_height);

    XtToolkitInitialize();
    win->app_context = XtCreateApplicationContext();
    set_xt_allocation_failure_handler(win->app_context);

    unsigned pw = plot_width_for_screen(screen_width), ph = plot_height_for_screen(screen_height);
    // The toolkit reads the list while it opens the display; static so that
    // it stays valid however the toolkit keeps it.
    static std::string resource_text[5];
    resource_text[0] = std::string("lumigraf*reverseVideo: ") + (REVERSE_VIDEO ? "true" : "false");
    resource_text[1] = "lumigraf*plot.width: " + std::to_string(pw);
    resource_text[2] = "lumigraf*plot.height: " + std::to_string(ph);
    resource_text[3] = "lumigrafvalues.width: " + std::to_string(pw);
    resource_text[4] = "lumigrafvalues.height: " + std::to_string(ph / 3);
    static String fallback_resources[6];
    for (int i = 0; i < 5; ++i)
        fallback_resources[i] = resource_text[i].data();
    fallback_resources[5] = nullptr;
    XtAppSetFallbackResources(win->app_context, fallback_resources);

    // An empty display string, not a missing one: the connection goes to the
    // display named by DISPLAY even when a -display option was given.
    win->display = XtOpenDisplay(win->app_context, "", "lumigraf", "Lumigraf", nullptr, 0, &argc, argv);
    XCloseDisplay(probe);
    if (!win->display)
        cant_open_display();
    win->screen = DefaultScreen(win->display);

    win->toplevel = XtVaAppCreateShell("lumigraf", "LumiGraf", applicationShellWidgetClass, win->display,
        XtNborderWidth, 0, XtNtitle, titles.title.c_str(), XtNiconName, titles.icon_name.c_str(), nullptr);
    SetIconImage(win->toplevel);
    win->manager = XtVaCreateManagedWidget("manager", formWidgetClass, win->toplevel,
        XtNdefaultDistance, 0, XtNborderWidth, 0, nullptr);
    Cursor quit_cursor = create_menu(win);

    XtRealizeWidget(win->toplevel);
    // Closing the main window from the window manager ends the program as Quit does.
    take_close_requests(win, win->toplevel);

    Pixel background = 0;
    XtVaGetValues(win->plot_widget, XtNbackground, &background, nullptr);
    win->background = background;
    unsigned long black = BlackPixel(win->display, win->screen);
    win->foreground = win->background == black ? WhitePixel(win->display, win->screen) : black;
    recolor_cursor(win, quit_cursor);

    win->mode = MODE_INTERPOLATED;
    register_menu_callbacks(win, plot);

    win->window = XtWindow(win->plot_widget);
    XSelectInput(win->display, win->window,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | PointerMotionHintMask |
                     ExposureMask | StructureNotifyMask);

    win->font = XLoadQueryFont(win->display, PLOT_FONT);
    if (!win->font) {
        fprintf(stderr, "lumigraf ERROR: opening font failed.\n");
        XtCloseDisplay(win->display);
        exit(1);
    }
    win->gc = DefaultGC(win->display, win->screen);
    XSetFont(win->display, win->gc, win->font->fid);
    set_frame_font({XTextWidth(win->font, "0", 1), win->font->ascent, win->font->descent});

    create_values_window(win, values_title(titles.title));
}

int check_popWig(Win *win, Plot *plot)
{
    if (values_window_shown(win))
        return 0;
    if (!win->valueWig) {
        LG_CHECK(NULL != (win->valueWig = (Widget *) malloc(plot->num_plots*sizeof(Widget))));
        make_value_lines(win, plot);
    }
    show_values_window(win, plot);
    return 1;
}

void quit_callback(Widget, XtPointer, XtPointer)
{
    exit(0);
}

void redraw_callback(Widget, XtPointer, XtPointer)
{
    draw_plot(CallBackData.win, CallBackData.plot);
}

void save_callback(Widget, XtPointer, XtPointer)
{
    write_pixmap(CallBackData.win, CallBackData.plot);
}

void mode_callback(Widget w, XtPointer, XtPointer)
{
    Win *win = CallBackData.win;
    if (win->mode & MODE_INTERPOLATED) {
        XtVaSetValues(w, XtNlabel, non_interpolated_label, nullptr);
        win->mode = MODE_NON_INTERPOLATED;
    } else {
        XtVaSetValues(w, XtNlabel, interpolated_label, nullptr);
        win->mode = MODE_INTERPOLATED;
    }
}
