// Point value read-out: a cross-hair in XOR, and every plot's data
// coordinates at the pointer.
#include "show_point_values.h"

#include "draw_zoom_box.h"
#include "init_windows.h"
#include "readout.h"
#include "values_window.h"

static int show_point_values_undraw = 0;  // 1 while the cross-hair is on the screen
static int sp_xi = -2;                    // column of the vertical line last drawn
static int sp_yi = -2;                    // row of the horizontal line last drawn

std::string point_value_text(const Plot *plot, int p, int x, int y)
{
    return value_text(plot, p, window_to_data(plot, p, 0, x), window_to_data(plot, p, 1, y));
}

void print_point_values(Win *win, Plot *plot, int x, int y)
{
    for (int p = 0; p < plot->num_plots; ++p)
        set_value_text(win, p, point_value_text(plot, p, x, y));
}

namespace {

// This read-out's pointer query; its failure report has no program-name prefix.
bool query(Win *win, int &x, int &y)
{
    return pointer_answered(get_pointer_postion(win, &x, &y), "", "show_point_values", __LINE__);
}

void begin(Win *win, Plot *plot, int x, int y, unsigned w, unsigned h)
{
    xor_column(win, x, w, h);
    xor_row(win, y, w, h);
    if (check_popWig(win, plot))
        XFlush(win->display);
    print_point_values(win, plot, x, y);
    XFlush(win->display);
    sp_xi = x;
    sp_yi = y;
}

// A coordinate that has left the window leaves its line where it was; the
// values follow the true pointer position whenever a line moved.
void follow(Win *win, Plot *plot, int x, int y, unsigned w, unsigned h, bool first)
{
    bool moved = false;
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
    if (moved || first) {
        print_point_values(win, plot, x, y);
        XFlush(win->display);
    }
}

const ReadOutKind point_read_out{POINT_FIGURE, &show_point_values_undraw, &sp_xi, &sp_yi, query, begin, follow,
                                 nullptr};

}  // namespace

void show_pt_vals_undraw(Win *win, Plot * /*plot*/, unsigned width, unsigned height, unsigned /*width1*/,
                         unsigned /*height1*/)
{
    erase_figure(win, point_read_out, width, height);
}

void unset_show_pt_vals_undraw()
{
    show_point_values_undraw = 0;
}

void show_point_values(Win *win, Plot *plot)
{
    run_read_out(win, plot, point_read_out, Button3);
}
