// The values window: its shell, its value lines and their texts; and the
// window manager's close requests to both shells.
#include "values_window.h"

#include "icon.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/TextSink.h>
#include <X11/Xaw/Viewport.h>

#include <cstdlib>

namespace {

// The text a value line starts with, 83 blanks; it gives the line its
// initial width. A character array, so that nothing is allocated before main.
constexpr char value_blanks[] = "                                                                                   ";
static_assert(sizeof value_blanks == 83 + 1);

// The box of the values window, which holds one text widget per plot.
Widget value_box = nullptr;

// Whether an event is the window manager's request to close a window.
bool is_close_request(Display *dpy, const XEvent *event)
{
    return event->type == ClientMessage && event->xclient.format == 32 &&
           event->xclient.message_type == XInternAtom(dpy, "WM_PROTOCOLS", False) &&
           static_cast<Atom>(event->xclient.data.l[0]) == XInternAtom(dpy, "WM_DELETE_WINDOW", False);
}

}  // namespace

void make_value_lines(Win *win, Plot *plot)
{
    Widget box = value_box;
    Widget above = nullptr;
    // clang-format off
    for (int i = 0; i < plot->num_plots; ++i) {
        above = win->valueWig[i] = XtVaCreateManagedWidget("value", asciiTextWidgetClass, box,
            XtNfromVert, above, XtNleft, XawChainLeft, XtNright, XawChainLeft,
            XtNtop, XawChainTop, XtNbottom, XawChainTop,
            XtNstring, value_blanks, XtNborderWidth, 0, XtNresizable, True,
            XtNresize, XawtextResizeWidth, XtNdisplayCaret, False, nullptr);
    }
    // clang-format on
}

void create_values_window(Win *win, const std::string &title)
{
    // clang-format off
    win->values_shell = XtVaAppCreateShell("lumigrafvalues", "LumiGrafValues", applicationShellWidgetClass,
        win->display, XtNtitle, title.c_str(), XtNiconName, "Values", nullptr);
    SetIconImage(win->values_shell);
    Widget viewport = XtVaCreateManagedWidget("valueveiwport", viewportWidgetClass, win->values_shell,
        XtNallowHoriz, True, XtNallowVert, True, nullptr);
    value_box = XtVaCreateManagedWidget("valuebox", formWidgetClass, viewport, nullptr);
    // clang-format on
}

bool values_window_shown(Win *win)
{
    return XtIsRealized(win->values_shell);
}

void show_values_window(Win *win, Plot *plot)
{
    XtRealizeWidget(win->values_shell);
    for (int i = 0; i < plot->num_plots; ++i)
        XtVaSetValues(win->valueWig[i], XtNforeground, plot->line_color[i], nullptr);
    take_close_requests(win, win->values_shell);
}

void take_close_requests(Win *win, Widget shell)
{
    Atom delete_window = XInternAtom(win->display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(win->display, XtWindow(shell), &delete_window, 1);
    XtAddEventHandler(shell, NoEventMask, True, handle_wm_message, win);
}

void set_value_text(Win *win, int p, const std::string &text)
{
    Widget w = win->valueWig[p];
    XtVaSetValues(w, XtNstring, text.c_str(), nullptr);
    // A new string does not make the text widget grow to it, so the line
    // would be cut at the widget's first width; it is widened to the text.
    // The width is the one the widget's own sink gives the text as it shows
    // it: a control byte takes several characters there (^A, \202).
    Widget sink = nullptr;
    Position left = 0, right = 0;
    Dimension width = 0;
    XtVaGetValues(w, XtNtextSink, &sink, XtNleftMargin, &left, XtNrightMargin, &right, XtNwidth, &width, nullptr);
    if (!sink)
        return;
    int shown = 0, height = 0;
    XawTextPosition end = 0;
    XawTextSinkFindDistance(sink, 0, left, static_cast<XawTextPosition>(text.size()), &shown, &end, &height);
    const long needed = long{shown} + left + right;
    if (needed > width && needed <= 32767)
        XtVaSetValues(w, XtNwidth, static_cast<Dimension>(needed), nullptr);
}

void handle_wm_message(Widget w, XtPointer client_data, XEvent *event, Boolean *)
{
    Win *win = static_cast<Win *>(client_data);
    if (!is_close_request(win->display, event))
        return;
    // The main window closed: the end, with status 0, as the Quit button makes it.
    if (w == win->toplevel)
        std::exit(0);
    if (XtIsRealized(win->values_shell))
        XtUnrealizeWidget(win->values_shell);
}
