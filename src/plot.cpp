// Plot drawing and segment clipping. Draw_plot paints the axes, then per
// plot each line segment and the marker of its first point, into the window
// or a pixmap, and looks for events every 401 segments so that long drawings
// stay responsive. draw_plot shows the plot in its current state: it draws
// onto the window and keeps a backing pixmap of the unzoomed plot, so that
// exposures at an unchanged size are answered by a copy.
//
// Within one plot lines and markers share one colour, so a line or marker
// that repeats one already drawn changes no pixel; the drawing therefore
// sends each distinct line and marker pixel once (PlotBatch), which keeps
// plots of millions of points fast without changing the picture. The
// backing pixmap, drawn right after the window in the same state, is given
// the requests just sent to the window (Recording) instead of a second walk
// through the data.
//
// When the view is zoomed most segments lie partly or wholly outside the
// window, with ends that may be millions of pixels away: check_range cuts
// each segment to the window, treats segments that are nearly vertical or
// nearly horizontal at the window's scale as exactly so, and refuses
// coordinates too large to be turned into an int.
#include "plot.h"

#include "draw_axis.h"
#include "scale_plot.h"
#include "show_function_values.h"
#include "show_point_values.h"
#include "show_true_function_values.h"

#include <X11/StringDefs.h>
#include <X11/Xproto.h>
#include <poll.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

double maxint = 0;

namespace {

// A pixel position.
struct Point {
    int x, y;
};

// Truncation toward zero; callers make sure that v is finite and in range.
int truncate(double v)
{
    return static_cast<int>(v);
}

// Whether v truncates to a value an int can hold (false for NaN).
bool fits_int(double v)
{
    return v > -2147483649.0 && v < 2147483648.0;
}

// Whether v lies beyond +-maxint (NaN counts as beyond).
bool beyond_maxint(double v)
{
    return !(v <= maxint && v >= -maxint);
}

bool all_finite(double x1, double y1, double x2, double y2)
{
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

// The segment's ends truncated, unchanged otherwise.
int pass_through(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb)
{
    if (!(fits_int(x1) && fits_int(y1) && fits_int(x2) && fits_int(y2)))
        return 0;
    *xa = truncate(x1);
    *ya = truncate(y1);
    *xb = truncate(x2);
    *yb = truncate(y2);
    return 1;
}

// An end of a vertical or horizontal line, held to the window's pixels 0 to last.
int clamp_to_window(double v, double last)
{
    if (v <= 0)
        return 0;
    if (v < last)
        return truncate(v);
    return truncate(last + 0.5);
}

// The column (or row) of a vertical (or horizontal) line. A line that lies
// beyond the window cannot show, so it is put just outside the edge on its
// side, at -1 or at the window's size: the value is never converted out of
// range, and it stays clear of the window in X's 16-bit coordinates.
int line_position(double v, double size)
{
    if (v <= -1)
        return -1;
    if (v >= size)
        return truncate(size);
    return truncate(v);
}

// Across the window's height the line moves less than one pixel sideways:
// a vertical line at the column where it crosses the middle height.
int vertical_line(double x1, double y1, double x2, double y2, double W, double H1, int *xa,
                  int *ya, int *xb, int *yb)
{
    const double xm = x2 + (x2 - x1) / (y2 - y1) * (H1 / 2 - y2);
    if (std::isnan(xm))
        return 0;
    *xa = *xb = line_position(xm, W);
    *ya = clamp_to_window(y1, H1);
    *yb = clamp_to_window(y2, H1);
    return 1;
}

// The same for a line that moves less than one pixel up or down across the
// window's width: a horizontal line at the row where it crosses the middle width.
int horizontal_line(double x1, double y1, double x2, double y2, double H, double W1, int *xa,
                    int *ya, int *xb, int *yb)
{
    const double ym = y2 + (y2 - y1) / (x2 - x1) * (W1 / 2 - x2);
    if (std::isnan(ym))
        return 0;
    *ya = *yb = line_position(ym, H);
    *xa = clamp_to_window(x1, W1);
    *xb = clamp_to_window(x2, W1);
    return 1;
}

// Which of the two crossings (xa, ya) and (xb, yb) lies toward the far end
// of a segment whose near end is inside the window; true when it is the
// first. The near end lies between the two crossings, so along x the far
// one is the one beyond the near end on the far end's side. Truncation can
// give both crossings the same column; the rows then tell them apart, and
// tie_first decides between identical points.
bool keep_first(int xa, int ya, int xb, int yb, double near_x, double near_y, double far_x,
                double far_y, bool tie_first)
{
    if (xa != xb)
        return near_x < far_x ? xa > xb : xa < xb;
    if (ya != yb)
        return near_y < far_y ? ya > yb : ya < yb;
    return tie_first;
}

// Puts the near end (x, y), truncated, in place of the crossing not kept.
int join_near_end(double x, double y, bool first_kept, int *xa, int *ya, int *xb, int *yb)
{
    if (first_kept) {
        *xb = truncate(x);
        *yb = truncate(y);
    } else {
        *xa = truncate(x);
        *ya = truncate(y);
    }
    return 1;
}

int xsection_failed(int line)
{
    std::fprintf(stderr, "lumigraf WARNING: get_xsection() failed in %s line %d\n", __FILE_NAME__,
                 line);
    return 0;
}

// Whether a or b lies beyond +-maxint, with the warning when so.
bool too_big(double a, double b)
{
    if (!beyond_maxint(a) && !beyond_maxint(b))
        return false;
    std::fprintf(stderr,
                 "lumigraf WARNING: Zoomed out of range. Values %g and/or %g are to big to "
                 "interpolate points\n",
                 a, b);
    return true;
}

// The pair of points that lie farthest apart, in integer arithmetic; a pair
// replaces the best so far only when it is strictly farther.
void farthest_pair(const Point *pts, int n, int *p_best, int *q_best)
{
    long long best = 0;
    *p_best = *q_best = 0;
    for (int p = 0; p < n; p++)
        for (int q = p + 1; q < n; q++) {
            const long long dx = pts[q].x - pts[p].x, dy = pts[q].y - pts[p].y;
            const long long d = dx * dx + dy * dy;
            if (d > best) {
                best = d;
                *p_best = p;
                *q_best = q;
            }
        }
}

}  // namespace

int check_range(Plot *plot, double x1, double y1, double x2, double y2, double W, double H,
                double W1, double H1, int *xa, int *ya, int *xb, int *yb)
{
    // Data may hold inf and NaN; a segment with such an end is not drawn.
    if (!all_finite(x1, y1, x2, y2))
        return 0;

    // Unzoomed, all data lies inside the margins and nothing is cut.
    if (plot->zoom_level == 0)
        return pass_through(x1, y1, x2, y2, xa, ya, xb, yb);

    if (-1 < x1 && x1 < W && -1 < y1 && y1 < H && -1 < x2 && x2 < W && -1 < y2 && y2 < H)
        return pass_through(x1, y1, x2, y2, xa, ya, xb, yb);

    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 > W1 && x2 > W1) || (y1 > H1 && y2 > H1))
        return 0;

    const double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
    if (dx * H1 < dy)
        return vertical_line(x1, y1, x2, y2, W, H1, xa, ya, xb, yb);
    if (dy * W1 < dx)
        return horizontal_line(x1, y1, x2, y2, H, W1, xa, ya, xb, yb);

    if (beyond_maxint(x1) || beyond_maxint(y1) || beyond_maxint(x2) || beyond_maxint(y2)) {
        std::fprintf(stderr,
                     "lumigraf WARNING: Zoomed out of range: max value= %g  can't interpolate "
                     "points (%g,%g) (%g,%g) to the window\n",
                     maxint, x1, y1, x2, y2);
        return 0;
    }

    // One end inside: the crossing toward the other end, joined to it. Each
    // call stands on one line with its __LINE__, so a failure names the call.
    if (0 < x1 && x1 < W1 && 0 < y1 && y1 < H1) {
        if (get_xsection(x1, y1, x2, y2, xa, ya, xb, yb, W1, H1, W, H) != 2) return xsection_failed(__LINE__);
        const bool first = keep_first(*xa, *ya, *xb, *yb, x1, y1, x2, y2, x1 < x2);
        return join_near_end(x1, y1, first, xa, ya, xb, yb);
    }
    if (0 < x2 && x2 < W1 && 0 < y2 && y2 < H1) {
        if (get_xsection(x1, y1, x2, y2, xa, ya, xb, yb, W1, H1, W, H) != 2) return xsection_failed(__LINE__);
        const bool first = keep_first(*xa, *ya, *xb, *yb, x2, y2, x1, y1, !(x2 < x1));
        return join_near_end(x2, y2, first, xa, ya, xb, yb);
    }

    // Neither end inside: the segment's line from edge to edge, if it crosses the window.
    return get_xsection(x1, y1, x2, y2, xa, ya, xb, yb, W1, H1, W, H) == 2 ? 1 : 0;
}

int get_xsection(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb,
                 double W1, double H1, double W, double H)
{
    // The line y = m x + c through both points.
    const double m = (y1 - y2) / (x1 - x2);
    const double c = y1 - m * x1;
    if (too_big(m, c))
        return 0;

    // The crossings with the top, bottom, left and right edges, in this order.
    Point found[4];
    int n = 0;
    const double top = -c / m;
    if (too_big(top, 0))
        return 0;
    if (-1 < top && top < W)
        found[n++] = {truncate(top), 0};
    const double bottom = -c / m + H1 / m;
    if (too_big(bottom, H1))
        return 0;
    if (-1 < bottom && bottom < W)
        found[n++] = {truncate(bottom), truncate(H1)};
    if (-1 < c && c < H)
        found[n++] = {0, truncate(c)};
    const double right = m * W1 + c;
    if (too_big(W1, right))
        return 0;
    if (-1 < right && right < H)
        found[n++] = {truncate(W1), truncate(right)};

    if (n == 0)
        return 0;
    if (n == 1) {
        *xa = *xb = found[0].x;
        *ya = *yb = found[0].y;
        return 1;
    }
    // Three or four crossings: the line passes through a corner, which two
    // edges both report.
    int p = 0, q = 1;
    if (n > 2)
        farthest_pair(found, n, &p, &q);
    *xa = found[p].x;
    *ya = found[p].y;
    *xb = found[q].x;
    *yb = found[q].y;
    return 2;
}

namespace {

// State of the backing pixmap: the size of the complete drawing it holds
// (0 x 0 while it holds none) and whether one exists.
unsigned w = 0, h = 0;
bool init = false;
// The size at which the server last refused a backing pixmap; the creation
// is not tried again at that size.
unsigned refused_w = 0, refused_h = 0;
// The drawing work done so far.
PlotStats plot_stats_ = {0, 0, 0, 0};

// A growable array whose allocations are checked like every other.
template <typename T>
struct Buffer {
    T *items = nullptr;
    size_t size = 0, capacity = 0;

    Buffer() = default;
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
    ~Buffer() { free(items); }

    void push(const T &item)
    {
        if (size == capacity)
            grow();
        items[size++] = item;
    }
    void grow()
    {
        size_t wanted = capacity ? 2 * capacity : 1024;
        T *grown;
        LG_CHECK(NULL != (grown = (T *) realloc(items, wanted * sizeof(T))));
        items = grown;
        capacity = wanted;
    }
    T *begin() { return items; }
    T *end() { return items + size; }
    const T *begin() const { return items; }
    const T *end() const { return items + size; }
    void swap(Buffer &other)
    {
        std::swap(items, other.items);
        std::swap(size, other.size);
        std::swap(capacity, other.capacity);
    }
};

// The requests that draw one plot: its colour, its lines and its marker pixels.
struct PlotRequests {
    unsigned long pixel = 0;
    Buffer<XSegment> segments;
    Buffer<XPoint> points;
};

// Sends one plot's requests.
void submit(Display *dpy, Drawable d, GC gc, const PlotRequests &r)
{
    XSetForeground(dpy, gc, r.pixel);
    if (r.segments.size)
        XDrawSegments(dpy, d, gc, r.segments.items, static_cast<int>(r.segments.size));
    if (r.points.size)
        XDrawPoints(dpy, d, gc, r.points.items, static_cast<int>(r.points.size), CoordModeOrigin);
}

// A run of vertical pixels in one column, from lo to hi inclusive.
struct Column {
    short x, lo, hi;
};

// Gathers the lines and markers of one plot, all in one colour, and turns
// them into requests that paint each pixel's worth of them once. Within one plot a line or marker that
// repeats one already drawn changes no pixel, so the picture is the same as
// drawing them all in order:
// - a chain of vertical lines in one column covers exactly the pixels from
//   its lowest to its highest row, and such runs in one column merge into
//   disjoint runs;
// - every other line is sent once, however often it recurs;
// - markers are sent as their distinct pixels inside the drawable.
// Coordinates are taken as the 16-bit values that reach the server.
class PlotBatch {
public:
    PlotBatch(unsigned width, unsigned height)
        : width_(width), height_(height), cells_(static_cast<size_t>(width) * height)
    {
        LG_CHECK(NULL != (centre_ = (unsigned char *) calloc(cells_ ? cells_ : 1, 1)));
        LG_CHECK(NULL != (painted_ = (unsigned char *) calloc(cells_ ? cells_ : 1, 1)));
    }
    PlotBatch(const PlotBatch &) = delete;
    PlotBatch &operator=(const PlotBatch &) = delete;
    ~PlotBatch()
    {
        free(centre_);
        free(painted_);
    }

    [[gnu::always_inline]] void line(int xa, int ya, int xb, int yb)
    {
        auto sxa = static_cast<short>(xa), sya = static_cast<short>(ya);
        auto sxb = static_cast<short>(xb), syb = static_cast<short>(yb);
        if (sxa == sxb) {
            if (run_ && run_x_ == sxa && run_last_ == sya) {
                run_lo_ = std::min(run_lo_, syb);
                run_hi_ = std::max(run_hi_, syb);
                run_last_ = syb;
                return;
            }
            end_run();
            run_ = true;
            run_x_ = sxa;
            run_lo_ = std::min(sya, syb);
            run_hi_ = std::max(sya, syb);
            run_last_ = syb;
            return;
        }
        end_run();
        push_segment(sxa, sya, sxb, syb);
    }

    // A marker around pixel (px, py), which lies inside the drawable.
    [[gnu::always_inline]] void marker(int px, int py)
    {
        if (px == last_px_ && py == last_py_)
            return;
        last_px_ = px;
        last_py_ = py;
        // Column by column, as function plots are walked; a centre is listed
        // only the first time, without a branch that could be mispredicted.
        size_t c = static_cast<size_t>(px) * height_ + static_cast<size_t>(py);
        if (centres_.size == centres_.capacity)
            centres_.grow();
        centres_.items[centres_.size] = static_cast<unsigned>(c);
        centres_.size += centre_[c] ^ 1;
        centre_[c] = 1;
    }

    // Hands over everything gathered, as requests of one colour, and starts afresh.
    void finish(unsigned long pixel, PlotRequests *out)
    {
        end_run();
        out->pixel = pixel;
        out->segments.size = out->points.size = 0;
        merge_columns(out->segments);
        std::sort(segments_.begin(), segments_.end());
        uint64_t *last = std::unique(segments_.begin(), segments_.end());
        for (uint64_t *s = segments_.begin(); s != last; ++s) {
            XSegment seg = unpack(*s);
            if (seg.x1 != seg.x2 || seg.y1 != seg.y2 || !in_column(seg.x1, seg.y1))
                out->segments.push(seg);
        }
        marker_pixels();
        out->points.swap(points_);
        reset(out->points);
    }

private:
    static uint64_t pack(short xa, short ya, short xb, short yb)
    {
        return static_cast<uint64_t>(static_cast<uint16_t>(xa)) << 48 |
               static_cast<uint64_t>(static_cast<uint16_t>(ya)) << 32 |
               static_cast<uint64_t>(static_cast<uint16_t>(xb)) << 16 | static_cast<uint16_t>(yb);
    }
    static XSegment unpack(uint64_t s)
    {
        return {static_cast<short>(s >> 48), static_cast<short>(s >> 32), static_cast<short>(s >> 16),
                static_cast<short>(s)};
    }
    void push_segment(short xa, short ya, short xb, short yb)
    {
        uint64_t s = pack(xa, ya, xb, yb);
        if (segments_.size && segments_.items[segments_.size - 1] == s)
            return;
        segments_.push(s);
    }
    // A run of one pixel is kept as the zero-length line it came from, so
    // that the server decides what such a line paints.
    void end_run()
    {
        if (!run_)
            return;
        run_ = false;
        if (run_lo_ < run_hi_)
            columns_.push(Column{run_x_, run_lo_, run_hi_});
        else
            push_segment(run_x_, run_lo_, run_x_, run_lo_);
    }
    // Sorts the vertical runs, merges those that overlap or touch, and adds
    // the merged runs to out.
    void merge_columns(Buffer<XSegment> &out)
    {
        std::sort(columns_.begin(), columns_.end(), [](const Column &a, const Column &b) {
            return a.x != b.x ? a.x < b.x : a.lo < b.lo;
        });
        size_t merged = 0;
        for (size_t i = 0; i < columns_.size; ++i) {
            Column c = columns_.items[i];
            if (merged && columns_.items[merged - 1].x == c.x && columns_.items[merged - 1].hi + 1 >= c.lo) {
                Column &m = columns_.items[merged - 1];
                m.hi = std::max(m.hi, c.hi);
            } else {
                columns_.items[merged++] = c;
            }
        }
        columns_.size = merged;
        for (const Column &c : columns_)
            out.push(XSegment{c.x, c.lo, c.x, c.hi});
    }
    // Whether pixel (x, y) lies on one of the merged vertical runs.
    bool in_column(short x, short y)
    {
        const Column *first = columns_.begin(), *last = columns_.end();
        const Column *c = std::upper_bound(first, last, Column{x, y, y}, [](const Column &a, const Column &b) {
            return a.x != b.x ? a.x < b.x : a.lo < b.lo;
        });
        return c != first && (c - 1)->x == x && (c - 1)->hi >= y;
    }
    // The distinct pixels inside the drawable of the markers around the centres listed.
    void marker_pixels()
    {
        static constexpr int ring[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 1}};
        for (unsigned c : centres_) {
            int px = static_cast<int>(c / height_), py = static_cast<int>(c % height_);
            for (const auto &d : ring) {
                int x = px + d[0], y = py + d[1];
                if (x < 0 || y < 0 || static_cast<unsigned>(x) >= width_ || static_cast<unsigned>(y) >= height_)
                    continue;
                size_t p = static_cast<size_t>(x) * height_ + static_cast<size_t>(y);
                if (!painted_[p]) {
                    painted_[p] = 1;
                    points_.push(XPoint{static_cast<short>(x), static_cast<short>(y)});
                }
            }
        }
    }

    // Clears the marks of the centres and of the marker pixels sent.
    void reset(const Buffer<XPoint> &sent)
    {
        for (unsigned c : centres_)
            centre_[c] = 0;
        for (const XPoint &p : sent)
            painted_[static_cast<size_t>(p.x) * height_ + static_cast<size_t>(p.y)] = 0;
        centres_.size = points_.size = segments_.size = columns_.size = 0;
        last_px_ = last_py_ = -1;
    }

    unsigned width_, height_;
    size_t cells_;
    unsigned char *centre_ = nullptr;   // marker centres seen, one byte a pixel
    unsigned char *painted_ = nullptr;  // marker pixels gathered, one byte a pixel
    Buffer<unsigned> centres_;          // the centres set, for clearing
    Buffer<XPoint> points_;             // the marker pixels to send
    Buffer<uint64_t> segments_;         // lines other than vertical runs, packed
    Buffer<Column> columns_;            // finished vertical runs
    bool run_ = false;                  // a vertical run is open
    int last_px_ = -1, last_py_ = -1;   // the last marker centre
    short run_x_ = 0, run_lo_ = 0, run_hi_ = 0, run_last_ = 0;
};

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

// The window position of a data pair of plot i at the current zoom level.
struct Mapping {
    double sx, tx, sy, ty, zsx, zsy, ztx, zty;

    Mapping(const Plot *plot, int i)
    {
        int L = plot->zoom_level;
        sx = plot->scale[i][0];
        tx = plot->shift[i][0];
        sy = plot->scale[i][1];
        ty = plot->shift[i][1];
        zsx = plot->z_scale[L][0];
        zsy = plot->z_scale[L][1];
        ztx = plot->z_shift[L][0];
        zty = plot->z_shift[L][1];
    }
    double x(double v) const { return zsx * (sx * v + tx) + ztx; }
    double y(double v) const { return zsy * (sy * v + ty) + zty; }
};

// Removes every pending exposure and structure event of the plot window.
void drop_exposures(Win *win)
{
    XEvent dropped;
    while (XCheckWindowEvent(win->display, win->window, ExposureMask | StructureNotifyMask, &dropped)) {
    }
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

// The look for events during a drawing; false when the drawing must stop,
// because the window has been redrawn meanwhile or a zoom is to start.
bool event_check(Win *win, Plot *plot, unsigned *width, unsigned *height)
{
    XEvent event;
    if (XCheckWindowEvent(win->display, win->window, ButtonPressMask | ExposureMask | StructureNotifyMask, &event)) {
        switch (event.type) {
        case Expose:
            drop_exposures(win);
            draw_plot(win, plot);
            return false;
        case ConfigureNotify:
            if (get_window_size(win->display, win->window, width, height)) {
                drop_exposures(win);
                draw_plot(win, plot);
                return false;
            }
            break;
        case ButtonPress:
            if (event.xbutton.button == Button2) {
                XPutBackEvent(win->display, &event);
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

// Whether both coordinates of a position are finite.
inline bool finite_pair(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// Whether both coordinates truncate to values an int holds.
inline bool int_pair(double x, double y)
{
    auto fits = [](double v) { return v > -2147483649.0 && v < 2147483648.0; };
    return fits(x) && fits(y);
}

// Where a plot's lines and markers go: gathered in a batch when they share
// one colour and the GC paints plainly, else straight to the drawable in
// order, each in its own colour.
struct Sink {
    Display *dpy;
    Drawable d;
    GC gc;
    unsigned long line_pixel, point_pixel;
    PlotBatch *batch;        // null: draw straight away
    PlotRequests *requests;  // where a batch's requests are kept

    [[gnu::always_inline]] void line(int xa, int ya, int xb, int yb)
    {
        if (batch) {
            batch->line(xa, ya, xb, yb);
            return;
        }
        XSetForeground(dpy, gc, line_pixel);
        XDrawLine(dpy, d, gc, xa, ya, xb, yb);
    }
    [[gnu::always_inline]] void marker(int px, int py)
    {
        if (batch) {
            batch->marker(px, py);
            return;
        }
        XSetForeground(dpy, gc, point_pixel);
        XPoint ring[8] = {{short(px + 1), short(py)},     {short(px - 1), short(py)},
                          {short(px), short(py + 1)},     {short(px), short(py - 1)},
                          {short(px + 1), short(py - 1)}, {short(px - 1), short(py + 1)},
                          {short(px - 1), short(py - 1)}, {short(px + 1), short(py + 1)}};
        XDrawPoints(dpy, d, gc, ring, 8, CoordModeOrigin);
    }
    void finish()
    {
        if (batch) {
            batch->finish(line_pixel, requests);
            submit(dpy, d, gc, *requests);
        }
        XFlush(dpy);
    }
};

// Everything that decides the picture of a drawing, as bit patterns: the
// size, the zoom level with its factors, the flags, and per plot its option
// word, colours, factors and range of records. The data never change.
void drawing_key(const Win *win, const Plot *plot, unsigned width, unsigned height, Buffer<uint64_t> *key)
{
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    int L = plot->zoom_level;
    key->size = 0;
    for (uint64_t v : {uint64_t{width}, uint64_t{height}, static_cast<uint64_t>(L), static_cast<uint64_t>(plot->flags),
                       bits(plot->z_scale[L][0]), bits(plot->z_scale[L][1]), bits(plot->z_shift[L][0]),
                       bits(plot->z_shift[L][1]), uint64_t{win->grey}, uint64_t{win->foreground},
                       uint64_t{win->background}})
        key->push(v);
    for (int i = 0; i < plot->num_plots; ++i)
        for (uint64_t v : {static_cast<uint64_t>(plot->plot_opt[i]), uint64_t{plot->line_color[i]},
                           uint64_t{plot->point_color[i]}, bits(plot->scale[i][0]), bits(plot->scale[i][1]),
                           bits(plot->shift[i][0]), bits(plot->shift[i][1]),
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
    Buffer<uint64_t> key;          // the state the drawing was made in
    PlotRequests *plots = nullptr; // the requests of each plot
    int count = 0;                 // number of plots
    bool complete = false;         // every plot was batched and the drawing finished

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

void unset_read_outs()
{
    unset_show_pt_vals_undraw();
    unset_show_fn_vals_undraw();
    unset_show_true_fn_vals_undraw();
}

// Sends a recorded drawing again, into another drawable of the same size.
void replay(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height, const Recording &rec)
{
    ++plot_stats_.replays;
    if ((plot->flags & FLAG_SAME_SCALE) && !(plot->flags & FLAG_NO_AXES))
        draw_axis(win, plot, drawable, width, height);
    for (int i = 0; i < rec.count; ++i) {
        submit(win->display, drawable, win->gc, rec.plots[i]);
        XFlush(win->display);
    }
    unset_read_outs();
}


// Draw_plot, keeping the requests of a complete drawing in rec unless it is null.
int draw_plots(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height, Recording *rec)
{
    if (maxint == 0)
        maxint = MAXINT_VALUE;
    const double W = width, H = height, W1 = W - 1, H1 = H - 1;
    int counter = 0;
    ++plot_stats_.drawings;

    if ((plot->flags & FLAG_SAME_SCALE) && !(plot->flags & FLAG_NO_AXES))
        draw_axis(win, plot, drawable, width, height);

    bool plain = plain_gc(win->display, win->gc);
    PlotBatch batch(width, height);
    PlotRequests requests;
    bool all_batched = true;
    if (rec)
        rec->start(win, plot, width, height);
    for (int i = 0; i < plot->num_plots; ++i) {
        bool batched = plain && plot->line_color[i] == plot->point_color[i];
        all_batched = all_batched && batched;
        Sink sink{win->display, drawable, win->gc, plot->line_color[i], plot->point_color[i],
                  batched ? &batch : nullptr, rec ? &rec->plots[i] : &requests};
        bool lines = !(plot->plot_opt[i] & FLAG_NO_LINES);
        // Unzoomed, check_range passes a segment through truncated; the
        // drawing does that itself for the segments it can convert.
        bool unzoomed = plot->zoom_level == 0;
        Mapping map(plot, i);
        Data *px = plot->start[plot->zoom_level][i][0];
        Data *py = plot->start[plot->zoom_level][i][1];
        if (!px || !py)
            continue;
        // Each point's position, whether it is finite, and whether it also
        // truncates to ints, worked out once for the two segments it ends.
        double X0 = map.x(px->value), Y0 = map.y(py->value);
        bool finite0 = finite_pair(X0, Y0), fits0 = finite0 && int_pair(X0, Y0);
        // A marker around (X, Y) when its centre pixel lies in the drawable;
        // non-finite positions fail the test.
        auto marker = [&](double X, double Y) {
            if (-1 < X && X < W && -1 < Y && Y < H)
                sink.marker(static_cast<int>(X), static_cast<int>(Y));
        };
        // The zoom level can only change in an event check; the last record
        // is looked up again after each.
        const Data *last = plot->end[plot->zoom_level][i][0];
        while (px != last) {
            double X1 = map.x(px->next->value), Y1 = map.y(py->next->value);
            bool finite1 = finite_pair(X1, Y1), fits1 = finite1 && int_pair(X1, Y1);
            if (lines && finite0 && finite1) {
                int xa, ya, xb, yb;
                if (unzoomed && fits0 && fits1)
                    sink.line(static_cast<int>(X0), static_cast<int>(Y0), static_cast<int>(X1), static_cast<int>(Y1));
                else if (check_range(plot, X0, Y0, X1, Y1, W, H, W1, H1, &xa, &ya, &xb, &yb) == 1)
                    sink.line(xa, ya, xb, yb);
            }
            marker(X0, Y0);
            px = px->next;
            py = py->next;
            X0 = X1;
            Y0 = Y1;
            finite0 = finite1;
            fits0 = fits1;
            if (counter > 400) {
                if ((!batched || input_waiting(win->display)) && !event_check(win, plot, &width, &height))
                    return 0;
                last = plot->end[plot->zoom_level][i][0];
                counter = 0;
            }
            ++counter;
        }
        marker(X0, Y0);
        sink.finish();
    }
    unset_read_outs();
    if (rec && all_batched) {
        // A callback run by the event checks may have changed the state.
        Buffer<uint64_t> now;
        drawing_key(win, plot, width, height, &now);
        rec->complete = same_key(rec->key, now);
    }
    return 1;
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
    Display *dpy = win->display;
    Pixmap pixmap = create_pixmap_checked(dpy, RootWindow(dpy, DefaultScreen(dpy)), W, H,
                                          static_cast<unsigned>(DefaultDepth(dpy, win->screen)));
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
    XSetForeground(dpy, win->gc, win->background);
    XFillRectangle(dpy, pixmap, win->gc, 0, 0, W, H);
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
        unset_read_outs();
        return;
    }
    build_backing_pixmap(win, plot, W, H, rec);
}

PlotStats plot_stats()
{
    return plot_stats_;
}
