// The values window: its shell, its value lines and their texts, and the
// window manager's close button.
#include "values_window.h"

#include "icon.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Viewport.h>

namespace {

// The text a value line starts with; it gives the line its initial width.
const std::string value_blanks(83, ' ');

// The box of the values window, which holds one text widget per plot.
Widget value_box = nullptr;


// The text widgets of the values window, made the first time the window is
// shown. Each text widget takes graphics contexts of its own, which the
// toolkit keeps in one list that it searches at every allocation, so making
// n of them costs time in n squared: made at start-up, the widgets of a run
// with thousands of plots would hold up its first drawing for many seconds.
void create_value_widgets(Win *win, Plot *plot)
{
    Widget box = value_box;
    LG_CHECK(NULL != (win->valueWig = (Widget *) malloc(plot->num_plots*sizeof(Widget))));
    Widget above = nullptr;
    for (int i = 0; i < plot->num_plots; ++i) {
        above = win->valueWig[i] = XtVaCreateManagedWidget("value", asciiTextWidgetClass, box,
            XtNfromVert, above, XtNleft, XawChainLeft, XtNright, XawChainLeft,
            XtNtop, XawChainTop, XtNbottom, XawChainTop,
            XtNstring, value_blanks.c_str(), XtNborderWidth, 0, XtNresizable, True,
            XtNresize, XawtextResizeWidth, XtNdisplayCaret, False, nullptr);
    }
}

}  // namespace

void create_values_window(Win *win, const std::string &title)
{
    win->values_shell = XtVaAppCreateShell("lumigrafvalues", "LumiGrafValues", applicationShellWidgetClass,
        win->display, XtNtitle, title.c_str(), XtNiconName, "Values", nullptr);
    SetIconImage(win->values_shell);
    Widget viewport = XtVaCreateManagedWidget("valueveiwport", viewportWidgetClass, win->values_shell,
        XtNallowHoriz, True, XtNallowVert, True, nullptr);
    value_box = XtVaCreateManagedWidget("valuebox", formWidgetClass, viewport, nullptr);
}

int check_popWig(Win *win, Plot *plot)
{
    if (XtIsRealized(win->values_shell))
        return 0;
    if (!win->valueWig)
        create_value_widgets(win, plot);
    XtRealizeWidget(win->values_shell);
    for (int i = 0; i < plot->num_plots; ++i)
        XtVaSetValues(win->valueWig[i], XtNforeground, plot->line_color[i], nullptr);
    Atom delete_window = XInternAtom(win->display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(win->display, XtWindow(win->values_shell), &delete_window, 1);
    XtAddEventHandler(win->values_shell, NoEventMask, True, handle_wm_message, win);
    return 1;
}

void set_value_text(Win *win, int p, const std::string &text)
{
    Widget w = win->valueWig[p];
    XtVaSetValues(w, XtNstring, text.c_str(), nullptr);
    // A new string does not make the text widget grow to it, so the line
    // would be cut at the widget's first width; it is widened to the text.
    XFontStruct *font = nullptr;
    Position left = 0, right = 0;
    Dimension width = 0;
    XtVaGetValues(w, XtNfont, &font, XtNleftMargin, &left, XtNrightMargin, &right, XtNwidth, &width, nullptr);
    if (!font)
        return;
    int needed = XTextWidth(font, text.c_str(), static_cast<int>(text.size())) + left + right;
    if (needed > width && needed <= 32767)
        XtVaSetValues(w, XtNwidth, static_cast<Dimension>(needed), nullptr);
}

void handle_wm_message(Widget, XtPointer client_data, XEvent *, Boolean *)
{
    Win *win = static_cast<Win *>(client_data);
    if (XtIsRealized(win->values_shell))
        XtUnrealizeWidget(win->values_shell);
}
