// Function value read-out: interpolated values under a vertical XOR line.
#include "show_function_values.h"

#include "draw_zoom_box.h"
#include "init_windows.h"
#include "readout.h"
#include "values_window.h"

static int show_function_values_undraw = 0;  // 1 while the line is on the screen
static int sf_xi = -2;                       // column of the line last drawn
static Data **dx = nullptr;                  // search cursor in each plot's x field
static Data **dy = nullptr;                  // the y record at the index of dx[p]

void interpolate_at(const Plot *plot, int p, const Data *a, const Data *b, double X, double *x, double *y)
{
    double x0 = a->value, y0 = b->value;
    if (outside_data(plot, p, a, X)) {
        *x = x0;
        *y = y0;
        return;
    }
    double x1 = a[1].value, y1 = b[1].value;
    double m = (y0 - y1) / (x0 - x1);
    *y = (y0 + m * X) - m * x0;
    *x = X;
}

std::string function_value_text(const Plot *plot, int p, int x, Data **dx, Data **dy)
{
    if (plot->plot_opt[p] & PLOT_PHASE)
        return phase_text(plot, p);
    double X = window_to_data(plot, p, 0, x);
    walk_cursors(plot, p, dx, dy, X);
    double shown_x, shown_y;
    interpolate_at(plot, p, *dx, *dy, X, &shown_x, &shown_y);
    return value_text(plot, p, shown_x, shown_y);
}

void print_function_values(Win *win, Plot *plot, int x)
{
    start_cursors(plot, dx, dy);
    for (int p = 0; p < plot->num_plots; ++p)
        set_value_text(win, p, function_value_text(plot, p, x, &dx[p], &dy[p]));
}

namespace {

// This read-out's pointer query; a failure report names this module and line.
bool query(Win *win, int &x, int &y)
{
    return pointer_answered(get_pointer_postion(win, &x, &y), "lumigraf ERROR: ", "show_function_values", __LINE__);
}

// Only the pointer's column counts, here and in follow.
void begin(Win *win, Plot *plot, int x, int /*y*/, unsigned w, unsigned h)
{
    xor_column(win, x, w, h);
    if (check_popWig(win, plot))
        XFlush(win->display);
    print_function_values(win, plot, x);
    XFlush(win->display);
    sf_xi = x;
}

void follow(Win *win, Plot *plot, int x, int /*y*/, unsigned w, unsigned h, bool /*first*/)
{
    if (x == sf_xi || x < 0 || static_cast<unsigned>(x) >= w)
        return;
    print_function_values(win, plot, x);
    xor_column(win, sf_xi, w, h);
    xor_column(win, x, w, h);
    XFlush(win->display);
    sf_xi = x;
}

const ReadOutKind function_read_out{
    FUNCTION_FIGURE, &show_function_values_undraw, &sf_xi, nullptr, query, begin, follow, nullptr};

}  // namespace

void show_fn_vals_undraw(Win *win, Plot * /*plot*/, unsigned width, unsigned height, unsigned /*height1*/)
{
    erase_figure(win, function_read_out, width, height);
}

void unset_show_fn_vals_undraw()
{
    show_function_values_undraw = 0;
}

void show_function_values(Win *win, Plot *plot)
{
    run_read_out(win, plot, function_read_out, Button1);
}
