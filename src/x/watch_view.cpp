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
#include "watch_view.h"

#include "draw_plot.h"
#include "init_windows.h"
#include "plot_walk.h"
#include "readout.h"
#include "scale_plot.h"
#include "view.h"
#include "visible_records.h"
#include "watch_reader.h"
#include "watch_store.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

bool live = false;
LiveStats stats = {0, 0, 0};
InputNews *news = nullptr;
std::vector<bool> input_over;
bool all_over = false;
std::vector<unsigned long> prior;  // per plot: its records shown before the update
std::vector<Data *> blocks_before;  // per field: its block before the update
std::string base_title;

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
        title += " rows";
    }
    XtVaSetValues(win->toplevel, XtNtitle, title.c_str(), nullptr);
}

// Adds what the reading thread handed over to the store; true when every
// input is over now and was not before.
bool take_news(Plot *plot)
{
    bool over = true;
    for (int i = 0; i < watched_inputs(); ++i) {
        InputNews &n = news[i];
        const size_t fields = static_cast<size_t>(watched_input(i).fields);
        if (n.rows.size)
            watch_store_append(plot, i, n.rows.items, n.rows.size / fields);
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
    ++stats.updates;
    blocks_before.assign(plot->data, plot->data + plot->dim);
    const bool ended_now = take_news(plot);
    const bool added = watch_store_show(plot, prior.data());
    // The read-outs' cursors follow the blocks that grew elsewhere.
    if (!std::equal(blocks_before.begin(), blocks_before.end(), plot->data))
        records_moved(plot, blocks_before.data());
    // The summaries of the zoomed walk are made of the records shown.
    if (added)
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
        ++stats.rescales;
        draw_plot(win, plot);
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
    XtAppAddInput(win->app_context, watch_notify_fd(), reinterpret_cast<XtPointer>(XtInputReadMask), notified,
                  nullptr);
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

LiveStats live_stats()
{
    return stats;
}
