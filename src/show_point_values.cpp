// Point value read-out, and the helpers shared by the three read-outs.
#include "show_point_values.h"

#include "draw_zoom_box.h"
#include "init_windows.h"
#include "scale_plot.h"
#include "show_function_values.h"
#include "show_true_function_values.h"
#include "view.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Text.h>

#include <cstdio>

static int show_point_values_undraw = 0;  // 1 while the cross-hair is on the screen
// At -2 the line lies off the window, where xor_column draws nothing. The value stays after a
// read-out ends, because the next erase needs it.
static int sp_xi = -2;                    // column of the vertical line last drawn
static int sp_yi = -2;                    // row of the horizontal line last drawn

double window_to_data(const Plot *plot, int p, int k, int pos)
{
    return view_of(plot, p).to_data(k, pos);
}

std::string value_text(const Plot *plot, int p, double x, double y)
{
    const char *xlabel = plot->label[plot->list[p][0]];
    const char *ylabel = plot->label[plot->list[p][1]];
    // Two numbers of at most 24 characters each and two labels.
    char text[128];
    // Each number is padded on the left to 15 characters, so 2.5 comes out as twelve blanks and
    // 2.5. Long labels are cut at the end of the buffer.
    std::snprintf(text, sizeof text, "%15.15g %15.15g = (%s X, %s Y )", x, y, xlabel, ylabel);
    return text;
}

std::string point_value_text(const Plot *plot, int p, int x, int y)
{
    return value_text(plot, p, window_to_data(plot, p, 0, x), window_to_data(plot, p, 1, y));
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
    // The margins count towards the widget's width: a text of 900 pixels with margins of 2 and 2
    // needs 904.
    int needed = XTextWidth(font, text.c_str(), static_cast<int>(text.size())) + left + right;
    // The line only grows; a shorter text keeps the width reached before. A text needing more than
    // 32767 pixels leaves the width as it is.
    if (needed > width && needed <= 32767)
        XtVaSetValues(w, XtNwidth, static_cast<Dimension>(needed), nullptr);
}

// The same call draws and erases, so an erase must repeat the column and window size of the draw.
// At width 600, columns 0 to 599 are drawn; a skipped draw is matched by a skipped erase.
void xor_column(Win *win, int x, unsigned width, unsigned height)
{
    if (x >= 0 && static_cast<unsigned>(x) < width)
        XDrawLine(win->display, win->window, band_gc, x, 0, x, static_cast<int>(height) - 1);
}

void xor_row(Win *win, int y, unsigned width, unsigned height)
{
    if (y >= 0 && static_cast<unsigned>(y) < height)
        XDrawLine(win->display, win->window, band_gc, 0, y, static_cast<int>(width) - 1, y);
}

void print_point_values(Win *win, Plot *plot, int x, int y)
{
    for (int p = 0; p < plot->num_plots; ++p)
        set_value_text(win, p, point_value_text(plot, p, x, y));
}

void show_pt_vals_undraw(Win *win, Plot */*plot*/, unsigned width, unsigned height, unsigned /*width1*/,
                         unsigned /*height1*/)
{
    if (show_point_values_undraw) {
        xor_column(win, sp_xi, width, height);
        xor_row(win, sp_yi, width, height);
    }
    // Cleared so that a second call does not draw the lines back.
    show_point_values_undraw = 0;
}

void unset_show_pt_vals_undraw() { show_point_values_undraw = 0; }

bool next_read_out_event(Win *win, unsigned button)
{
    XEvent event;
    XWindowEvent(win->display, win->window, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, &event);
    // The button field is read only once the type shows a button event, since XEvent is a union.
    return (event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.button == button;
}

void report_pointer_failure(const char *prefix, const char *module, int line)
{
    std::fprintf(stderr, "%scan't get pointer position: file %s line %d\n", prefix, module, line);
}

// This read-out's message has no program-name prefix.
static void pointer_failed(int line) { report_pointer_failure("", __FILE_NAME__, line); }

void show_point_values(Win *win, Plot *plot)
{
    unsigned w = 0, h = 0;
    get_window_size(win->display, win->window, &w, &h);
    int x, y;
    // The query must stay on the very next line, as this is the number reported when it fails.
    const int query_line = __LINE__ + 1;
    if (get_pointer_postion(win, &x, &y))
        return pointer_failed(query_line);

    // Whichever read-out ran last may have left its figure. It must go before sp_xi and sp_yi take
    // new values, since the erase uses them.
    show_fn_vals_undraw(win, plot, w, h, h - 1);
    show_pt_vals_undraw(win, plot, w, h, w - 1, h - 1);
    show_true_fn_vals_undraw(win, plot, w, h, h - 1);

    xor_column(win, x, w, h);
    xor_row(win, y, w, h);
    // This must come before the first print, because it creates the value widgets that
    // set_value_text writes to.
    if (check_popWig(win, plot))
        XFlush(win->display);
    print_point_values(win, plot, x, y);
    XFlush(win->display);
    sp_xi = x;
    sp_yi = y;

    for (bool first = true;; first = false) {
        if (next_read_out_event(win, Button3))
            break;
        const int query_line = __LINE__ + 1;
        if (get_pointer_postion(win, &x, &y))
            return pointer_failed(query_line);
        bool moved = false;
        // Column and row are tested apart. With w 600, a pointer at column 650 leaves the vertical
        // line where it was, while the horizontal one still follows the row.
        if (x != sp_xi && x >= 0 && static_cast<unsigned>(x) < w) {
            xor_column(win, sp_xi, w, h);
            xor_column(win, x, w, h);
            sp_xi = x;
            moved = true;
        }
        if (y != sp_yi && y >= 0 && static_cast<unsigned>(y) < h) {
            xor_row(win, sp_yi, w, h);
            xor_row(win, y, w, h);
            sp_yi = y;
            moved = true;
        }
        // The first turn prints even when the pointer has not moved.
        if (moved || first) {
            print_point_values(win, plot, x, y);
            XFlush(win->display);
        }
    }
    XFlush(win->display);
    // The cross-hair stays on the screen after the button ends the read-out; the next read-out
    // erases it through this flag.
    show_point_values_undraw = 1;
}
