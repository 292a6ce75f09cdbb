// The X side of the live view.
//
// The rows are taken at the top of the event loop's turn (peek_next_event),
// where nothing walks the store: the toolkit's input callback, which may
// also run inside a drawing's event check, only empties the notification
// pipe. While no event waits, the wait is the toolkit's (XtAppPeekEvent),
// which returns when an event comes and also when the input source is
// readable or a timer is due; those are then handled and the rows taken.
//
// New segments are gathered per plot in a PlotBatch, in the order of the
// walk, and sent to the window and to the backing pixmap as the drawing
// sends a batched plot. Only plots whose lines and markers share one colour
// on a plain GC are batched by the drawing; for any other the update is a
// whole redraw. The read-outs' XOR figures are drawn once more before and
// after the new segments, so that they stay on top and are erased as they
// were drawn.
//
// The update paints as a whole drawing does, in plot order, where a pixel
// shows the last plot that covers it. The new segments are drawn in plot
// order; a new segment of a plot before the last may have covered pixels of
// later plots, so within the boxes of those segments the later plots are
// drawn whole once more, in order. A pixel there then shows the last of the
// later plots that covers it, or else what the new segments left, which is
// the last plot that covers it since no plot before the first with new
// segments has any. One plot, the common case, costs its new segments alone.
#include "watch_view.h"

#include "draw_plot.h"
#include "frame_layout.h"
#include "init_windows.h"
#include "paint_frame.h"
#include "plot_walk.h"
#include "readout.h"
#include "scale_plot.h"
#include "visible_records.h"
#include "watch_reader.h"
#include "watch_store.h"
#include "x_canvas.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

bool live = false;
InputNews *news = nullptr;
std::vector<bool> input_over;
bool all_over = false;
std::vector<unsigned long> prior;   // per plot: its records shown before the update
std::vector<Data *> blocks_before;  // per field: its block before the update
std::string base_title;

// The batch the new segments of a plot are gathered in, for a drawable of
// its size, and the requests it hands out.
std::unique_ptr<PlotBatch> batch;
unsigned batch_width = 0, batch_height = 0;
PlotRequests requests;

// The toolkit's input callback on the notification pipe. The news are taken
// at the event loop's next turn, not here: this may run inside a drawing's
// event check, while the drawing walks the store.
void notified(XtPointer, int *, XtInputId *)
{
    drain_notifications();
}

void set_title(Win *win)
{
    std::string title = base_title;
    if (!all_over) {
        title += " --";
        for (int i = 0; i < watched_inputs(); ++i)
            title += (i ? " + " : " ") + std::to_string(watch_rows_shown(i));
        title += watched_inputs() == 1 && watch_rows_shown(0) == 1 ? " row" : " rows";
    }
    XtVaSetValues(win->toplevel, XtNtitle, title.c_str(), nullptr);
}

// The window's size now, asked without get_window_size, whose remembered
// size is the event loop's to compare.
void window_size_now(Win *win, unsigned *width, unsigned *height)
{
    Window root;
    int x, y;
    unsigned border, depth;
    XGetGeometry(win->display, win->window, &root, &x, &y, width, height, &border, &depth);
}

PlotBatch &batch_for(unsigned width, unsigned height)
{
    if (!batch || batch_width != width || batch_height != height) {
        batch.reset(new (std::nothrow) PlotBatch(width, height));
        LG_CHECK(NULL != batch);
        batch_width = width;
        batch_height = height;
    }
    return *batch;
}

// The requests that draw the steps of plot i from record `from` to its last
// record and that record's marker, in the view of zoom level L in a
// width x height drawable.
const PlotRequests &new_segments(const Plot *plot, int i, int L, unsigned long from, unsigned width, unsigned height)
{
    WalkPlan plan;
    plan_level_walk(plot, i, L, width, height, &plan);
    PlotBatch &b = batch_for(width, height);
    {
        PlotBatch::Writer out(b);
        walk_steps(plan, from, plan.records.steps, out);
        walk_last_marker(plan, out);
    }
    b.drop_repeats();
    b.finish(plot->line_color[i], &requests);
    return requests;
}

// Whether the new rows can be shown by drawing their segments alone at
// width x height, the size the scales are for.
bool can_draw_new_rows(Win *win, const Plot *plot, unsigned width, unsigned height)
{
    unsigned now_width, now_height;
    window_size_now(win, &now_width, &now_height);
    if (now_width != width || now_height != height)
        return false;
    if (plot->zoom_level == 0 && !(plot->flags & FLAG_NO_PIXMAP) && !backing_pixmap_shows(width, height))
        return false;
    if (!paints_plainly(win->display, win->gc))
        return false;
    for (int i = 0; i < plot->num_plots; ++i)
        if (plot->line_color[i] != plot->point_color[i])
            return false;
    // The frame's key stays where it is while new segments come; where the
    // new rows would move it, the window is drawn whole.
    if (frame_shown(plot) && frame_layout(plot, width, height).key_corner != painted_key_corner(plot->zoom_level))
        return false;
    return true;
}

// Grows *box to hold the pixels of the requests; a zero-width line may
// light a pixel beside its ends, so the box is a pixel wider on each side.
void add_to_box(const PlotRequests &r, int *x0, int *y0, int *x1, int *y1)
{
    const auto add = [&](int x, int y) {
        *x0 = std::min(*x0, x - 1);
        *y0 = std::min(*y0, y - 1);
        *x1 = std::max(*x1, x + 1);
        *y1 = std::max(*y1, y + 1);
    };
    for (const Segment16 &s : r.segments) {
        add(s.x1, s.y1);
        add(s.x2, s.y2);
    }
    for (const Point16 &p : r.points)
        add(p.x, p.y);
}

// Draws the new segments of every plot at zoom level L onto the drawables
// (the window, the backing pixmap or both, of width x height), in plot
// order, and the later plots whole again within the boxes of the new
// segments of the plots before the last.
void draw_new_segments(Win *win, const Plot *plot, int L, const std::vector<Drawable> &to, unsigned width,
                       unsigned height)
{
    Display *dpy = win->display;
    const int last = plot->num_plots - 1;
    std::vector<XRectangle> boxes;
    int first = -1;  // the first plot before the last with new segments
    for (int i = 0; i <= last; ++i) {
        const unsigned long from = prior[static_cast<size_t>(i)] - 1;
        if (from + 1 >= plot->num_points[plot->list[i][0]])
            continue;
        const PlotRequests &r = new_segments(plot, i, L, from, width, height);
        for (Drawable d : to)
            send_plot_requests(dpy, d, win->gc, r);
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        add_to_box(r, &x0, &y0, &x1, &y1);
        if (i == last || x0 > x1)
            continue;
        // The box within the drawable; coordinates of the requests fit in a short.
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, static_cast<int>(width) - 1);
        y1 = std::min(y1, static_cast<int>(height) - 1);
        if (x0 > x1 || y0 > y1)
            continue;
        boxes.push_back({static_cast<short>(x0), static_cast<short>(y0), static_cast<unsigned short>(x1 - x0 + 1),
                         static_cast<unsigned short>(y1 - y0 + 1)});
        if (first < 0)
            first = i;
    }
    if (boxes.empty())
        return;
    XSetClipRectangles(dpy, win->gc, 0, 0, boxes.data(), static_cast<int>(boxes.size()), Unsorted);
    for (int k = first + 1; k <= last; ++k) {
        if (!plot->start[L][k][0] || !plot->start[L][k][1])
            continue;
        const PlotRequests &r = new_segments(plot, k, L, 0, width, height);
        for (Drawable d : to)
            send_plot_requests(dpy, d, win->gc, r);
    }
    XSetClipMask(dpy, win->gc, None);
}

// With --grid, the frame over the new segments again, at zoom level L: a
// zoomed plot's lines run into the margins, and any line into the key.
void frame_again(Win *win, const Plot *plot, int L, const std::vector<Drawable> &to, unsigned width, unsigned height)
{
    if (!frame_shown(plot))
        return;
    Plot at = *plot;
    at.zoom_level = L;
    for (Drawable d : to) {
        XCanvas canvas(win, d);
        paint_frame_over(canvas, &at, frame_colours(win), width, height, true);
    }
}

// Draws the new segments of every plot onto the window, and in the
// unzoomed view onto the backing pixmap when it holds the unzoomed plot.
void draw_new_rows(Win *win, const Plot *plot, unsigned width, unsigned height)
{
    const bool pixmap = !(plot->flags & FLAG_NO_PIXMAP) && backing_pixmap_shows(width, height);
    const int L = plot->zoom_level;
    xor_figures_again(win, width, height);
    if (pixmap && L == 0) {
        draw_new_segments(win, plot, 0, {win->window, win->pixmap}, width, height);
        frame_again(win, plot, 0, {win->window, win->pixmap}, width, height);
    } else {
        draw_new_segments(win, plot, L, {win->window}, width, height);
        frame_again(win, plot, L, {win->window}, width, height);
        if (pixmap) {
            draw_new_segments(win, plot, 0, {win->pixmap}, width, height);
            frame_again(win, plot, 0, {win->pixmap}, width, height);
        }
    }
    xor_figures_again(win, width, height);
    XFlush(win->display);
}

// Adds what the reading thread handed over to the store; true when every
// input is over now and was not before.
bool take_news(Plot *plot)
{
    bool over = true;
    for (int i = 0; i < watched_inputs(); ++i) {
        InputNews &n = news[i];
        const size_t width = static_cast<size_t>(watch_row_width(i));
        if (n.rows.size)
            watch_store_append(plot, i, n.rows.items, n.rows.size / width);
        n.rows.size = 0;
        input_over[static_cast<size_t>(i)] = input_over[static_cast<size_t>(i)] || n.over;
        over = over && input_over[static_cast<size_t>(i)];
    }
    const bool ended_now = over && !all_over;
    all_over = over;
    return ended_now;
}

// Takes the rows handed over, if any, and shows them.
void update(Win *win, Plot *plot)
{
    if (!watch_take_news(news))
        return;
    blocks_before.assign(plot->data, plot->data + plot->dim);
    const bool ended_now = take_news(plot);
    const bool added = watch_store_show(plot, prior.data());
    // The read-outs' cursors follow the blocks that grew elsewhere, also
    // when the rows appended wait for the inputs joined to theirs.
    const bool moved = !std::equal(blocks_before.begin(), blocks_before.end(), plot->data);
    if (moved)
        records_moved(plot, blocks_before.data());
    // The summaries of the zoomed walk are made of the records shown, at
    // the blocks' addresses.
    if (added || moved)
        forget_record_summaries();
    const bool grew = ended_now ? scale_to_data_bounds(plot) : grow_scaled_bounds(plot);
    if (grew) {
        scale_bounds_changed();
        forget_backing_pixmap();
    }
    unsigned width, height;
    scaled_size(&width, &height);
    if (ended_now) {
        // The last picture is drawn whole, as a start on all the rows draws it.
        forget_backing_pixmap();
        draw_plot(win, plot);
    } else if (grew && plot->zoom_level == 0) {
        draw_plot(win, plot);
    } else if (added && can_draw_new_rows(win, plot, width, height)) {
        draw_new_rows(win, plot, width, height);
    } else if (added) {
        draw_plot(win, plot);
    }
    set_title(win);
}

}  // namespace

void start_live_view(Win *win, Plot *plot)
{
    if (!(plot->flags & FLAG_WATCH))
        return;
    live = true;
    const int n = watched_inputs();
    std::vector<int> first(static_cast<size_t>(n)), fields(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        first[static_cast<size_t>(i)] = watched_input(i).first_field;
        fields[static_cast<size_t>(i)] = watched_input(i).fields;
    }
    watch_store_begin(plot, n, first.data(), fields.data());
    scale_to_bounds(plot, scaled_low(), scaled_high());
    news = new (std::nothrow) InputNews[static_cast<size_t>(n)];
    LG_CHECK(NULL != news);
    input_over.assign(static_cast<size_t>(n), false);
    prior.assign(static_cast<size_t>(plot->num_plots), 1);
    base_title = make_titles(plot->infiles).title;
    watch_start_reading(plot);
    XtAppAddInput(win->app_context, watch_notify_fd(), reinterpret_cast<XtPointer>(XtInputReadMask), notified, nullptr);
    set_title(win);
}

void peek_next_event(Win *win, Plot *plot, XEvent *event)
{
    if (!live) {
        XPeekEvent(win->display, event);
        return;
    }
    for (;;) {
        update(win, plot);
        if (XtAppPeekEvent(win->app_context, event))
            return;
        // The toolkit's wait ended for the input source or a timer.
        XtAppProcessEvent(win->app_context, XtIMAlternateInput | XtIMTimer);
    }
}
