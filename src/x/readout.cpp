// The parts the three value read-outs share, and the loop that runs each.
#include "readout.h"

#include "draw_plot.h"
#include "draw_zoom_box.h"
#include "scale_plot.h"
#include "view.h"
#include "visible_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The read-outs that have run, by slot: a read-out that never ran has no
// figure on the screen.
const ReadOutKind *known[FIGURE_SLOTS] = {};
// The repaint count when each read-out's figure was last drawn.
unsigned long drawn_at[FIGURE_SLOTS] = {};

// The search cursors made so far: each entry the x and the y cursors of one
// read-out.
constexpr int CURSOR_SETS = 4;
Data ***cursor_x[CURSOR_SETS] = {}, ***cursor_y[CURSOR_SETS] = {};
int cursor_sets = 0;

// The record of a block at the index that `record` had in the block `old`,
// which the block has replaced.
Data *moved(Data *record, const Data *old, Data *block)
{
    const uintptr_t bytes = reinterpret_cast<uintptr_t>(record) - reinterpret_cast<uintptr_t>(old);
    return block + bytes / sizeof(Data);
}

// Whether the figure of the read-out in slot, whose flag is *shown, is still
// on the screen; a repaint since it was drawn clears the flag.
bool figure_on_screen(FigureSlot slot, int *shown)
{
    if (*shown && drawn_at[slot] != repaint_count())
        *shown = 0;
    return *shown != 0;
}

// Erases the figures of all three read-outs, in slot order.
void erase_figures(Win *win, unsigned width, unsigned height)
{
    for (const ReadOutKind *r : known)
        if (r)
            erase_figure(win, *r, width, height);
}

// Waits for the next button press, button release or pointer motion of the
// plot window, taking it from the queue and leaving every other event
// queued; true when it is a press or release of button, which ends the
// read-out that button started.
bool next_gesture_event(Win *win, unsigned button)
{
    XEvent event;
    XWindowEvent(win->display, win->window, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, &event);
    return (event.type == ButtonPress || event.type == ButtonRelease) && event.xbutton.button == button;
}

}  // namespace

bool pointer_answered(int failed, const char *prefix, const char *module, int line)
{
    if (failed)
        std::fprintf(stderr, "%scan't get pointer position: file %s line %d\n", prefix, module, line);
    return !failed;
}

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
    std::snprintf(text, sizeof text, "%15.15g %15.15g = (%s X, %s Y )", x, y, xlabel, ylabel);
    return text;
}

std::string phase_text(const Plot *plot, int p)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s X  %s Y is a phase plot. Try the right mouse.", plot->label[plot->list[p][0]],
                  plot->label[plot->list[p][1]]);
    return text;
}

void start_cursors(Plot *plot, Data **&dx, Data **&dy)
{
    if (dx)
        return;
    // clang-format off
    LG_CHECK(NULL != (dx = (struct Data **) malloc(sizeof(struct Data *)*plot->num_plots)));
    LG_CHECK(NULL != (dy = (struct Data **) malloc(sizeof(struct Data *)*plot->num_plots)));
    // clang-format on
    for (int p = 0; p < plot->num_plots; ++p) {
        dx[p] = plot->start[plot->zoom_level][p][0];
        dy[p] = plot->start[plot->zoom_level][p][1];
    }
    LG_CHECK(cursor_sets < CURSOR_SETS);
    cursor_x[cursor_sets] = &dx;
    cursor_y[cursor_sets] = &dy;
    ++cursor_sets;
}

void records_moved(const Plot *plot, Data *const *old_data)
{
    for (int s = 0; s < cursor_sets; ++s)
        for (int p = 0; p < plot->num_plots; ++p) {
            const int fx = plot->list[p][0], fy = plot->list[p][1];
            Data *&x = (*cursor_x[s])[p];
            Data *&y = (*cursor_y[s])[p];
            if (old_data[fx] != plot->data[fx])
                x = moved(x, old_data[fx], plot->data[fx]);
            if (old_data[fy] != plot->data[fy])
                y = moved(y, old_data[fy], plot->data[fy]);
        }
}

namespace {

// The first and the last record of plot p's x field.
const Data *first_x(const Plot *plot, int p)
{
    return plot->data[plot->list[p][0]];
}

const Data *last_x(const Plot *plot, int p)
{
    const int x = plot->list[p][0];
    return plot->data[x] + (plot->num_points[x] - 1);
}

}  // namespace

void walk_cursors(const Plot *plot, int p, Data **dx, Data **dy, double X)
{
    const int f = plot->list[p][0];
    Data *first = plot->data[f];
    const size_t from = static_cast<size_t>(*dx - first);
    const size_t to = cursor_walk(first, plot->num_points[f], from, X);
    *dx = first + to;
    *dy += static_cast<ptrdiff_t>(to) - static_cast<ptrdiff_t>(from);
}

bool outside_data(const Plot *plot, int p, const Data *a, double X)
{
    return (a == first_x(plot, p) && X <= a->value) || a == last_x(plot, p);
}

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

void erase_figure(Win *win, const ReadOutKind &r, unsigned width, unsigned height)
{
    if (figure_on_screen(r.slot, r.shown)) {
        xor_column(win, *r.column, width, height);
        if (r.row)
            xor_row(win, *r.row, width, height);
    }
    *r.shown = 0;
}

void xor_figures_again(Win *win, unsigned width, unsigned height)
{
    for (const ReadOutKind *r : known)
        if (r && figure_on_screen(r->slot, r->shown)) {
            xor_column(win, *r->column, width, height);
            if (r->row)
                xor_row(win, *r->row, width, height);
        }
}

void run_read_out(Win *win, Plot *plot, const ReadOutKind &r, unsigned button)
{
    known[r.slot] = &r;
    unsigned w = 0, h = 0;
    get_window_size(win->display, win->window, &w, &h);
    int x, y;
    if (!r.query(win, x, y))
        return;
    erase_figures(win, w, h);
    r.begin(win, plot, x, y, w, h);
    for (bool first = true; !next_gesture_event(win, button); first = false) {
        if (!r.query(win, x, y))
            return;
        r.follow(win, plot, x, y, w, h, first);
    }
    XFlush(win->display);
    if (r.end)
        r.end();
    *r.shown = 1;
    drawn_at[r.slot] = repaint_count();
}
