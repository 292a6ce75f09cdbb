// Function value read-out: interpolated values under a vertical XOR line.
#include "show_function_values.h"

#include "draw_zoom_box.h"
#include "init_windows.h"
#include "scale_plot.h"
#include "show_point_values.h"
#include "show_true_function_values.h"

#include <cstdio>
#include <cstdlib>

// Shows each plot's value under the pointer while a read-out runs, with a vertical XOR line
// marking the column. The column becomes a data x, per-plot cursors walk to the records around it,
// and interpolation gives the text to display. The cursors and the last drawn column persist
// between calls, so a search resumes where the previous one ended and the old line can be erased
// by drawing it again.
static int show_function_values_undraw = 0;  // 1 while the line is on the screen
static int sf_xi = -2;                       // column of the line last drawn
static Data **dx = nullptr;                  // search cursor in each plot's x field
static Data **dy = nullptr;                  // the y record at the index of dx[p]

// Both cursors step together, so the y field must be as long as the x field. In x values 1, 2, 4
// with X = 3, the first loop overshoots to 4 and the second steps back to 2, leaving X between the
// cursor and its next record.
void walk_cursors(Data **dx, Data **dy, double X)
{
    while (X > (*dx)->value && (*dx)->next) {
        *dx = (*dx)->next;
        *dy = (*dy)->next;
    }
    while (X < (*dx)->value && (*dx)->prev) {
        *dx = (*dx)->prev;
        *dy = (*dy)->prev;
    }
}

void interpolate_at(const Data *a, const Data *b, double X, double *x, double *y)
{
    double x0 = a->value, y0 = b->value;
    // Outside the data the end record is returned unchanged, so nothing is extrapolated and
    // a->next is non-null below.
    if ((!a->prev && X <= x0) || !a->next) {
        *x = x0;
        *y = y0;
        return;
    }
    double x1 = a->next->value, y1 = b->next->value;
    // From (2, 10) to (4, 20), m is 5, and X = 3 gives (10 + 15) - 10 = 15.
    double m = (y0 - y1) / (x0 - x1);
    *y = (y0 + m * X) - m * x0;
    *x = X;
}

std::string phase_text(const Plot *plot, int p)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s X  %s Y is a phase plot. Try the right mouse.",
                  plot->label[plot->list[p][0]], plot->label[plot->list[p][1]]);
    return text;
}

std::string function_value_text(const Plot *plot, int p, int x, Data **dx, Data **dy)
{
    // Phase plots return here, so their cursors are never walked.
    if (plot->plot_opt[p] & PLOT_PHASE)
        return phase_text(plot, p);
    double X = window_to_data(plot, p, 0, x);
    walk_cursors(dx, dy, X);
    double shown_x, shown_y;
    interpolate_at(*dx, *dy, X, &shown_x, &shown_y);
    return value_text(plot, p, shown_x, shown_y);
}

void print_function_values(Win *win, Plot *plot, int x)
{
    if (!dx) {
        LG_CHECK(NULL != (dx = (struct Data **) malloc(sizeof(struct Data *)*plot->num_plots)));
        LG_CHECK(NULL != (dy = (struct Data **) malloc(sizeof(struct Data *)*plot->num_plots)));
        for (int p = 0; p < plot->num_plots; ++p) {
            dx[p] = plot->start[plot->zoom_level][p][0];
            dy[p] = plot->start[plot->zoom_level][p][1];
        }
    }
    for (int p = 0; p < plot->num_plots; ++p)
        set_value_text(win, p, function_value_text(plot, p, x, &dx[p], &dy[p]));
}

void show_fn_vals_undraw(Win *win, Plot */*plot*/, unsigned width, unsigned height, unsigned /*height1*/)
{
    // XOR erases only what is drawn; without the flag a second call would paint the line back.
    if (show_function_values_undraw)
        xor_column(win, sf_xi, width, height);
    show_function_values_undraw = 0;
}

void unset_show_fn_vals_undraw() { show_function_values_undraw = 0; }

static void pointer_failed(int line) { report_pointer_failure("lumigraf ERROR: ", __FILE_NAME__, line); }

void show_function_values(Win *win, Plot *plot)
{
    unsigned w = 0, h = 0;
    get_window_size(win->display, win->window, &w, &h);
    int x, y;
    // Must stay directly above the query, whose line number it holds.
    const int query_line = __LINE__ + 1;
    if (get_pointer_postion(win, &x, &y))
        return pointer_failed(query_line);

    show_fn_vals_undraw(win, plot, w, h, h - 1);
    show_pt_vals_undraw(win, plot, w, h, w - 1, h - 1);
    show_true_fn_vals_undraw(win, plot, w, h, h - 1);

    xor_column(win, x, w, h);
    if (check_popWig(win, plot))
        XFlush(win->display);
    print_function_values(win, plot, x);
    XFlush(win->display);
    sf_xi = x;

    for (;;) {
        if (next_read_out_event(win, Button1))
            break;
        const int query_line = __LINE__ + 1;
        if (get_pointer_postion(win, &x, &y))
            return pointer_failed(query_line);
        // The sign test precedes the cast, which would turn a negative column into a huge one.
        if (x == sf_xi || x < 0 || static_cast<unsigned>(x) >= w)
            continue;
        print_function_values(win, plot, x);
        // The first call erases the old line, the second draws the new one.
        xor_column(win, sf_xi, w, h);
        xor_column(win, x, w, h);
        XFlush(win->display);
        sf_xi = x;
    }
    XFlush(win->display);
    show_function_values_undraw = 1;
}
