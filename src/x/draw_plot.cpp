// Plot drawing: every plot's walk at the current zoom level (plot_walk.h),
// the event check that keeps long drawings responsive, and draw_plot with
// its backing pixmap. A plot whose lines and markers share one colour is
// reduced on worker threads to requests that paint each pixel once, while
// this thread keeps the event checks; the backing pixmap, drawn right after
// the window in the same state, is given the requests just sent to the
// window (Recording) instead of a second walk through the data.
#include "draw_plot.h"

#include "draw_axis.h"
#include "frame_layout.h"
#include "plot.h"
#include "plot_batch.h"
#include "plot_walk.h"
#include "scale_plot.h"
#include "view.h"
#include "x_canvas.h"

#include <X11/StringDefs.h>
#include <X11/Xproto.h>
#include <poll.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>

namespace {

// State of the backing pixmap: the size of the complete drawing it holds
// (0 x 0 while it holds none) and whether one exists.
unsigned w = 0, h = 0;
bool init = false;
// The size at which the server last refused a backing pixmap; the creation
// is not tried again at that size.
unsigned refused_w = 0, refused_h = 0;
// The drawing work done so far.
PlotStats plot_stats_ = {0, 0, 0, 0, 0, 0, -1, 0};
// Complete drawings and copies so far.
unsigned long repaints = 0;

// Whether the default way of drawing lines and points is in force in gc, so
// that a pixel painted twice in one colour is the same as painted once and a
// vertical line paints exactly the rows between its ends.
bool plain_gc(Display *dpy, GC gc)
{
    XGCValues v;
    if (!XGetGCValues(dpy, gc, GCFunction | GCPlaneMask | GCLineWidth | GCLineStyle | GCCapStyle | GCFillStyle, &v))
        return false;
    return v.function == GXcopy && v.plane_mask == AllPlanes && v.line_width == 0 && v.line_style == LineSolid &&
           v.cap_style == CapButt && v.fill_style == FillSolid;
}

// Sends one plot's requests through the X drawing target.
void submit(Display *dpy, Drawable d, GC gc, const PlotRequests &r)
{
    XCanvas(dpy, d, gc, nullptr).requests(r);
}

// Whether an event check can find anything: events already in Xlib's queue,
// or input waiting on the connection. When neither holds, the check would
// read nothing and the toolkit would have no X event pending; the
// program registers no other toolkit input, and its timers wait for X
// events in the event loop anyway. So a batched drawing, which leaves no
// output buffered between checks, skips the check's requests then: a poll
// costs a fraction of the reads that XCheckWindowEvent and XtAppPending make.
bool input_waiting(Display *dpy)
{
    if (XQLength(dpy) > 0)
        return true;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    return poll(&fd, 1, 0) != 0;
}

// What an event check found that ends the drawing: the drawing first sends
// what it has drawn so far, then answers the event.
struct Interruption {
    enum { NONE, REDRAW, ZOOM } kind = NONE;
    XEvent press;  // for ZOOM: the middle-button press, to be put back
};

// The look for events during a drawing; false when the drawing must stop,
// because the window must be redrawn or a zoom is to start (*stop tells
// which).
bool event_check(Win *win, unsigned *width, unsigned *height, Interruption *stop)
{
    XEvent event;
    if (XCheckWindowEvent(win->display, win->window, ButtonPressMask | ExposureMask | StructureNotifyMask, &event)) {
        switch (event.type) {
        case Expose:
            stop->kind = Interruption::REDRAW;
            return false;
        case ConfigureNotify:
            if (get_window_size(win->display, win->window, width, height)) {
                stop->kind = Interruption::REDRAW;
                return false;
            }
            break;
        case ButtonPress:
            if (event.xbutton.button == Button2) {
                stop->kind = Interruption::ZOOM;
                stop->press = event;
                return false;
            }
            break;
        default:
            break;
        }
    }
    XtInputMask pending = XtAppPending(win->app_context);
    if (pending) {
        XFlush(win->display);
        XtAppProcessEvent(win->app_context, pending);
    }
    return true;
}

// The answer to the event that stopped a drawing, once the drawing has sent
// everything it drew: a redraw after an exposure or a resize, or the
// middle-button press put back at the head of the queue, for the event loop
// to start the zoom with it.
void answer(Win *win, Plot *plot, Interruption *stop)
{
    XFlush(win->display);
    if (stop->kind == Interruption::REDRAW)
        redraw_after_burst(win, plot);
    else if (stop->kind == Interruption::ZOOM)
        XPutBackEvent(win->display, &stop->press);
}

// Lines and markers sent straight to the drawable in the order of the walk,
// each with its colour set anew: for a plot whose lines and markers differ
// in colour, or a GC that does not paint plainly.
struct DirectOutput {
    XCanvas &canvas;
    unsigned long line_pixel, point_pixel;

    [[gnu::always_inline]] void line(int xa, int ya, int xb, int yb) { canvas.one_line(line_pixel, xa, ya, xb, yb); }
    [[gnu::always_inline]] void marker(int px, int py) { canvas.one_marker(point_pixel, px, py); }
};

// Everything that decides the picture of a drawing, as bit patterns: the
// size, the zoom level with its factors, the flags, and per plot its option
// word, colours, factors and range of records. The data never change.
void drawing_key(const Win *win, const Plot *plot, unsigned width, unsigned height, Buffer<uint64_t> *key)
{
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    int L = plot->zoom_level;
    key->size = 0;
    for (uint64_t v :
         {uint64_t{width}, uint64_t{height}, static_cast<uint64_t>(L), static_cast<uint64_t>(plot->flags),
          bits(plot->z_scale[L][0]), bits(plot->z_scale[L][1]), bits(plot->z_shift[L][0]), bits(plot->z_shift[L][1]),
          uint64_t{win->grey}, uint64_t{win->foreground}, uint64_t{win->background}})
        key->push(v);
    for (int i = 0; i < plot->num_plots; ++i)
        for (uint64_t v :
             {static_cast<uint64_t>(plot->plot_opt[i]), uint64_t{plot->line_color[i]}, uint64_t{plot->point_color[i]},
              bits(plot->scale[i][0]), bits(plot->scale[i][1]), bits(plot->shift[i][0]), bits(plot->shift[i][1]),
              reinterpret_cast<uint64_t>(plot->start[L][i][0]), reinterpret_cast<uint64_t>(plot->start[L][i][1]),
              reinterpret_cast<uint64_t>(plot->end[L][i][0]), reinterpret_cast<uint64_t>(plot->end[L][i][1])})
            key->push(v);
}

bool same_key(const Buffer<uint64_t> &a, const Buffer<uint64_t> &b)
{
    return a.size == b.size && std::equal(a.begin(), a.end(), b.begin());
}

// The requests of one complete drawing, kept by draw_plot so that the
// backing pixmap, drawn right after the window in the same state, gets the
// same requests without the data being walked again.
struct Recording {
    Buffer<uint64_t> key;           // the state the drawing was made in
    PlotRequests *plots = nullptr;  // the requests of each plot
    int count = 0;                  // number of plots
    bool complete = false;          // every plot was batched and the drawing finished

    Recording() = default;
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;
    ~Recording() { delete[] plots; }

    void start(const Win *win, const Plot *plot, unsigned width, unsigned height)
    {
        complete = false;
        if (count != plot->num_plots) {
            delete[] plots;
            LG_CHECK(NULL != (plots = new (std::nothrow) PlotRequests[plot->num_plots]));
            count = plot->num_plots;
        }
        drawing_key(win, plot, width, height, &key);
    }
    // Whether the recording shows the picture that the current state gives.
    bool matches(const Win *win, const Plot *plot, unsigned width, unsigned height) const
    {
        if (!complete)
            return false;
        Buffer<uint64_t> now;
        drawing_key(win, plot, width, height, &now);
        return same_key(key, now);
    }
};

// A complete drawing or copy has painted over every XOR figure of the
// read-outs; they compare this count with the one they saw when they drew.
void note_repaint()
{
    ++repaints;
}

// Sends a recorded drawing again, into another drawable of the same size.
void replay(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height, const Recording &rec)
{
    ++plot_stats_.replays;
    if (axes_box_shown(plot))
        draw_axis(win, plot, drawable, width, height);
    if (frame_shown(plot))
        draw_frame_under(win, plot, drawable, width, height);
    for (int i = 0; i < rec.count; ++i)
        submit(win->display, drawable, win->gc, rec.plots[i]);
    if (frame_shown(plot))
        draw_frame_over(win, plot, drawable, width, height);
    XFlush(win->display);
    note_repaint();
}

// What a drawing works in: kept from one drawing to the next, so that its
// room is not asked for again at every redraw. A drawing run by an event
// check, while another is in progress, works in one of its own.
struct Scratch {
    PlotReducer reducer;
    WalkPlan plan;
    PlotRequests requests;
};
Scratch *spare_scratch = nullptr;

struct ScratchInUse {
    Scratch *scratch;
    ScratchInUse() : scratch(spare_scratch)
    {
        spare_scratch = nullptr;
        if (!scratch) {
            scratch = new (std::nothrow) Scratch;
            LG_CHECK(NULL != scratch);
        }
    }
    ~ScratchInUse()
    {
        if (spare_scratch)
            delete scratch;
        else
            spare_scratch = scratch;
    }
    ScratchInUse(const ScratchInUse &) = delete;
    ScratchInUse &operator=(const ScratchInUse &) = delete;
};

// Draw_plot without the answer to the event that stops it, which is left in
// *stop; keeps the requests of a complete drawing in rec unless it is null.
int draw_until_stopped(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height, Recording *rec,
                       Interruption *stop)
{
    if (maxint == 0)
        maxint = MAXINT_VALUE;
    // The steps since the last event check, over all plots.
    int counter = 0;
    ++plot_stats_.drawings;

    if (axes_box_shown(plot))
        draw_axis(win, plot, drawable, width, height);
    if (frame_shown(plot))
        draw_frame_under(win, plot, drawable, width, height);

    Display *dpy = win->display;
    // The event check; it may store a new window size in width and height.
    auto check = [&] { return event_check(win, &width, &height, stop); };
    // A drawing stopped in plot i after `reached` steps of its range, with
    // all that it drew sent.
    auto stopped = [&](int i, size_t reached) {
        plot_stats_.stopped_plot = i;
        plot_stats_.stopped_steps = reached;
        return 0;
    };
    // What was drawn reaches the server at every check, and at the end: not
    // after every plot, so that thousands of small plots cost no flush each.
    // A batched drawing then leaves no output buffered at a check, so the
    // check's requests are skipped while no input is waiting.
    auto check_if_waiting = [&] {
        XFlush(dpy);
        return !input_waiting(dpy) || check();
    };
    // Checks due one after the other, with nothing drawn between them, find
    // nothing once one has found nothing and no input has come since.
    auto checks_batched = [&](size_t n) -> size_t {
        XFlush(dpy);
        for (size_t made = 0; made < n && input_waiting(dpy); ++made)
            if (!check())
                return made;
        return n;
    };
    auto checks_in_order = [&](size_t n) -> size_t {
        if (!check())
            return 0;
        return 1 + checks_batched(n - 1);
    };
    const unsigned W = width, H = height;
    bool plain = plain_gc(dpy, win->gc);
    ScratchInUse in_use;
    PlotReducer &reducer = in_use.scratch->reducer;
    WalkPlan &plan = in_use.scratch->plan;
    PlotRequests &requests = in_use.scratch->requests;
    bool all_batched = true;
    if (rec)
        rec->start(win, plot, W, H);
    for (int i = 0; i < plot->num_plots; ++i) {
        bool batched = plain && plot->line_color[i] == plot->point_color[i];
        all_batched = all_batched && batched;
        if (!plot->start[plot->zoom_level][i][0] || !plot->start[plot->zoom_level][i][1])
            continue;
        if (!plan_walk(plot, i, W, H, &plan, check_if_waiting))
            return stopped(i, 0);
        plot_stats_.steps += plan.records.steps;
        for (const StepSpan &s : plan.spans)
            plot_stats_.walked += s.b - s.a;
        ChecksOwed owed(counter);
        if (batched) {
            PlotRequests *kept = rec ? &rec->plots[i] : &requests;
            bool completed = reducer.reduce(plan, plot->line_color[i], kept, owed, checks_batched);
            // Also a stopped plot's requests: they hold what it drew until then.
            submit(dpy, drawable, win->gc, *kept);
            if (!completed)
                return stopped(i, owed.reached);
        } else {
            XCanvas canvas(win, drawable);
            DirectOutput out{canvas, plot->line_color[i], plot->point_color[i]};
            if (!walk_in_order(plan, owed, out, checks_in_order))
                return stopped(i, owed.reached);
        }
        counter = owed.counter(plan.records.steps);
    }
    if (frame_shown(plot))
        draw_frame_over(win, plot, drawable, W, H);
    XFlush(dpy);
    note_repaint();
    if (rec && all_batched) {
        // A callback run by the event checks may have changed the state.
        Buffer<uint64_t> now;
        drawing_key(win, plot, width, height, &now);
        rec->complete = same_key(rec->key, now);
    }
    return 1;
}

// Draw_plot, keeping the requests of a complete drawing in rec unless it is
// null. The event that stops a drawing is answered once the drawing has
// given back its scratch, so that the redraw it may start works in that one
// rather than in one of its own.
int draw_plots(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height, Recording *rec)
{
    Interruption stop;
    int drawn = draw_until_stopped(win, plot, drawable, width, height, rec, &stop);
    if (!drawn)
        answer(win, plot, &stop);
    return drawn;
}

}  // namespace

int Draw_plot(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height)
{
    return draw_plots(win, plot, drawable, width, height, nullptr);
}

namespace {

// The server's answer to a pixmap request arrives asynchronously; while the
// request is checked, this handler takes the refusal of that one request and
// passes every other error on to the handler that was in force.
XErrorHandler outer_handler = nullptr;
unsigned long checked_request = 0;
bool request_refused = false;

int pixmap_error_handler(Display *dpy, XErrorEvent *error)
{
    if (error->serial == checked_request && error->request_code == X_CreatePixmap) {
        request_refused = true;
        return 0;
    }
    return outer_handler ? outer_handler(dpy, error) : 0;
}

void set_redraw_button(Win *win, Boolean sensitive, const char *label)
{
    XtVaSetValues(win->redraw_button, XtNsensitive, sensitive, XtNlabel, label, nullptr);
}

// Makes a new backing pixmap of W x H and draws the plot into it; rec holds
// the drawing just made onto the window, if any.
void build_backing_pixmap(Win *win, Plot *plot, unsigned W, unsigned H, const Recording &rec)
{
    if (init) {
        XFreePixmap(win->display, win->pixmap);
        init = false;
    }
    w = h = 0;
    if (W == refused_w && H == refused_h)
        return;
    Pixmap pixmap = create_screen_pixmap(win, W, H);
    if (!pixmap) {
        refused_w = W;
        refused_h = H;
        fprintf(stderr, "lumigraf Info: Can't create pixmap in file: %s\n", "plot");
        fprintf(stderr, "Use the -X option to shut off this pixmap stuff.\n");
        return;
    }
    refused_w = refused_h = 0;
    win->pixmap = pixmap;
    init = true;
    set_redraw_button(win, False, "makPix");
    XCanvas(win, pixmap).fill_rectangle(win->background, {0, 0, W, H});
    if (rec.matches(win, plot, W, H)) {
        replay(win, plot, pixmap, W, H, rec);
        w = W;
        h = H;
    } else if (Draw_plot(win, plot, pixmap, W, H)) {
        w = W;
        h = H;
    }
    set_redraw_button(win, True, "Redraw");
}

}  // namespace

Pixmap create_pixmap_checked(Display *dpy, Drawable root, unsigned width, unsigned height, unsigned depth)
{
    // Errors of earlier requests still go to the handler in force.
    XSync(dpy, False);
    request_refused = false;
    checked_request = NextRequest(dpy);
    outer_handler = XSetErrorHandler(pixmap_error_handler);
    Pixmap pixmap = XCreatePixmap(dpy, root, width, height, depth);
    XSync(dpy, False);
    XSetErrorHandler(outer_handler);
    return request_refused ? 0 : pixmap;
}

void draw_plot(Win *win, Plot *plot)
{
    ++plot_stats_.redraws;
    unsigned W, H;
    scale_plot(win, plot, &W, &H);
    bool pixmap_wanted = !(plot->flags & FLAG_NO_PIXMAP);
    Recording rec;
    if (plot->zoom_level != 0 || !pixmap_wanted || W != w || H != h) {
        XClearWindow(win->display, win->window);
        draw_plots(win, plot, win->window, W, H, pixmap_wanted && plot->zoom_level == 0 ? &rec : nullptr);
    }
    if (!pixmap_wanted || plot->zoom_level != 0)
        return;
    scale_plot(win, plot, &W, &H);
    if (W == w && H == h) {
        ++plot_stats_.copies;
        XCopyArea(win->display, win->pixmap, win->window, win->gc, 0, 0, W, H, 0, 0);
        XFlush(win->display);
        note_repaint();
        return;
    }
    build_backing_pixmap(win, plot, W, H, rec);
}

PlotStats plot_stats()
{
    return plot_stats_;
}

unsigned long repaint_count()
{
    return repaints;
}

Pixmap create_screen_pixmap(Win *win, unsigned width, unsigned height)
{
    Display *dpy = win->display;
    return create_pixmap_checked(dpy, RootWindow(dpy, DefaultScreen(dpy)), width, height,
                                 static_cast<unsigned>(DefaultDepth(dpy, win->screen)));
}

bool paints_plainly(Display *dpy, GC gc)
{
    return plain_gc(dpy, gc);
}

void send_plot_requests(Display *dpy, Drawable d, GC gc, const PlotRequests &r)
{
    submit(dpy, d, gc, r);
}

bool backing_pixmap_shows(unsigned width, unsigned height)
{
    return init && w == width && h == height;
}

void forget_backing_pixmap()
{
    w = h = 0;
}

void drop_queued(Win *win, long mask)
{
    XEvent dropped;
    while (XCheckWindowEvent(win->display, win->window, mask, &dropped)) {
    }
}

void redraw_after_burst(Win *win, Plot *plot)
{
    drop_queued(win, ExposureMask | StructureNotifyMask);
    draw_plot(win, plot);
}
