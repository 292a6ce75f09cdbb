// True function value read-out: the nearest data points under a vertical XOR
// line that jumps from point to point.
#include "show_true_function_values.h"

#include "draw_zoom_box.h"
#include "init_windows.h"
#include "readout.h"
#include "values_window.h"
#include "view.h"

#include <climits>
#include <cmath>

static int show_true_function_values_undraw = 0;  // 1 while the line is on the screen
static int sf_xi = -2;                            // last pointer column handled; after a read-out, the line's column
static Data **dx = nullptr;                       // search cursor in each plot's x field
static Data **dy = nullptr;                       // the y record at the index of dx[p]

// The column of a read-out that marks nothing (every plot a phase plot).
static constexpr int NO_COLUMN = -1;
// During a read-out: the column last chosen, and the column where the line
// stands (NO_COLUMN while none is drawn: the line is drawn only once the
// pointer is inside the window).
static int chosen = NO_COLUMN;
static int drawn = NO_COLUMN;

void nearest_point(const Plot *plot, int p, const Data *a, const Data *b, double X, double *x, double *y)
{
    double x0 = a->value, y0 = b->value;
    if (outside_data(plot, p, a, X)) {
        *x = x0;
        *y = y0;
        return;
    }
    // The next point is the next record whose x is a number: across a break
    // in the line the nearer of the points on both sides is chosen.
    const int xf = plot->list[p][0];
    const Data *last = plot->data[xf] + (plot->num_points[xf] - 1);
    const Data *an = a + 1, *bn = b + 1;
    while (an->value != an->value && an != last) {
        ++an;
        ++bn;
    }
    double x1 = an->value, y1 = bn->value;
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
    walk_cursors(plot, p, dx, dy, X);
    double chosen_x, chosen_y;
    nearest_point(plot, p, *dx, *dy, X, &chosen_x, &chosen_y);
    *column = window_column(plot, p, chosen_x);
    return value_text(plot, p, chosen_x, chosen_y);
}

void print_true_fn_values(Win *win, Plot *plot, int x, int *column)
{
    start_cursors(plot, dx, dy);
    for (int p = 0; p < plot->num_plots; ++p)
        set_value_text(win, p, true_value_text(plot, p, x, &dx[p], &dy[p], column));
}

namespace {

// This read-out's pointer query; a failure report names this module and line.
bool query(Win *win, int &x, int &y)
{
    return pointer_answered(get_pointer_postion(win, &x, &y), "lumigraf ERROR: ", "show_true_function_values", __LINE__);
}

// Only the pointer's column counts, here and in follow.
void begin(Win *win, Plot *plot, int x, int /*y*/, unsigned w, unsigned h)
{
    check_popWig(win, plot);
    chosen = NO_COLUMN;
    print_true_fn_values(win, plot, x, &chosen);
    drawn = NO_COLUMN;
    if (x >= 0 && static_cast<unsigned>(x) < w) {
        xor_column(win, chosen, w, h);
        drawn = chosen;
    }
    XFlush(win->display);
    sf_xi = x;
}

void follow(Win *win, Plot *plot, int x, int /*y*/, unsigned w, unsigned h, bool /*first*/)
{
    if (x == sf_xi || x < 0 || static_cast<unsigned>(x) >= w)
        return;
    print_true_fn_values(win, plot, x, &chosen);
    if (chosen != drawn) {
        xor_column(win, drawn, w, h);
        xor_column(win, chosen, w, h);
        drawn = chosen;
    }
    XFlush(win->display);
    sf_xi = x;
}

// The line stays where it was last drawn.
void end()
{
    sf_xi = drawn;
}

const ReadOutKind true_read_out{
    TRUE_FUNCTION_FIGURE, &show_true_function_values_undraw, &sf_xi, nullptr, query, begin, follow, end};

}  // namespace

void show_true_fn_vals_undraw(Win *win, Plot * /*plot*/, unsigned width, unsigned height, unsigned /*height1*/)
{
    erase_figure(win, true_read_out, width, height);
}

void unset_show_true_fn_vals_undraw()
{
    show_true_function_values_undraw = 0;
}

void show_true_function_values(Win *win, Plot *plot, int button)
{
    run_read_out(win, plot, true_read_out, static_cast<unsigned>(button));
}
