// True function value read-out: the nearest data points under a vertical XOR
// line that jumps from point to point.
#include "show_true_function_values.h"

#include "draw_zoom_box.h"
#include "init_windows.h"
#include "scale_plot.h"
#include "show_function_values.h"
#include "show_point_values.h"
#include "view.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

static int show_true_function_values_undraw = 0;  // 1 while the line is on the screen
static int sf_xi = -2;      // last pointer column handled; after a read-out, the line's column
static Data **dx = nullptr;  // search cursor in each plot's x field
static Data **dy = nullptr;  // the y record at the index of dx[p]

// The column of a read-out that marks nothing (every plot a phase plot).
static constexpr int NO_COLUMN = -1;

void nearest_point(const Data *a, const Data *b, double X, double *x, double *y)
{
    double x0 = a->value, y0 = b->value;
    if ((!a->prev && X <= x0) || !a->next) {
        *x = x0;
        *y = y0;
        return;
    }
    double x1 = a->next->value, y1 = b->next->value;
    if (X - x0 > x1 - X) {
        *x = x1;
        *y = y1;
    } else {
        *x = x0;
        *y = y0;
    }
}

int window_column(const Plot *plot, int p, double x)
{
    double X = view_of(plot, p).x(x);
    if (std::isnan(X))
        return NO_COLUMN;
    if (X >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (X <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(X);
}

std::string true_value_text(const Plot *plot, int p, int x, Data **dx, Data **dy, int *column)
{
    if (plot->plot_opt[p] & PLOT_PHASE)
        return phase_text(plot, p);
    double X = window_to_data(plot, p, 0, x);
    walk_cursors(dx, dy, X);
    double chosen_x, chosen_y;
    nearest_point(*dx, *dy, X, &chosen_x, &chosen_y);
    *column = window_column(plot, p, chosen_x);
    return value_text(plot, p, chosen_x, chosen_y);
}

void print_true_fn_values(Win *win, Plot *plot, int x, int *column)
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
        set_value_text(win, p, true_value_text(plot, p, x, &dx[p], &dy[p], column));
}

void show_true_fn_vals_undraw(Win *win, Plot */*plot*/, unsigned width, unsigned height, unsigned /*height1*/)
{
    if (show_true_function_values_undraw)
        xor_column(win, sf_xi, width, height);
    show_true_function_values_undraw = 0;
}

void unset_show_true_fn_vals_undraw() { show_true_function_values_undraw = 0; }

static void pointer_failed(int line) { report_pointer_failure("lumigraf ERROR: ", __FILE_NAME__, line); }

void show_true_function_values(Win *win, Plot *plot, int button)
{
    unsigned w = 0, h = 0;
    get_window_size(win->display, win->window, &w, &h);
    int x, y;
    const int query_line = __LINE__ + 1;
    if (get_pointer_postion(win, &x, &y))
        return pointer_failed(query_line);

    show_fn_vals_undraw(win, plot, w, h, h - 1);
    show_pt_vals_undraw(win, plot, w, h, w - 1, h - 1);
    show_true_fn_vals_undraw(win, plot, w, h, h - 1);

    check_popWig(win, plot);
    int c = NO_COLUMN;
    print_true_fn_values(win, plot, x, &c);
    // The column where the line stands, NO_COLUMN while none is drawn: the
    // line is drawn only once the pointer is inside the window.
    int drawn = NO_COLUMN;
    if (x >= 0 && static_cast<unsigned>(x) < w) {
        xor_column(win, c, w, h);
        drawn = c;
    }
    XFlush(win->display);
    sf_xi = x;

    for (;;) {
        if (next_read_out_event(win, static_cast<unsigned>(button)))
            break;
        const int query_line = __LINE__ + 1;
        if (get_pointer_postion(win, &x, &y))
            return pointer_failed(query_line);
        if (x == sf_xi || x < 0 || static_cast<unsigned>(x) >= w)
            continue;
        print_true_fn_values(win, plot, x, &c);
        if (c != drawn) {
            xor_column(win, drawn, w, h);
            xor_column(win, c, w, h);
            drawn = c;
        }
        XFlush(win->display);
        sf_xi = x;
    }
    XFlush(win->display);
    sf_xi = drawn;
    show_true_function_values_undraw = 1;
}
