// Segment clipping. When a plot is zoomed most of its segments lie partly
// or wholly outside the window, with ends that may be millions of pixels
// away: clip_segment cuts one segment, already mapped to window coordinates,
// to the window and gives the integer pixel positions to draw between. It
// treats segments that are nearly vertical or nearly horizontal at the
// window's scale as exactly so, and refuses coordinates too large to be
// turned into an int. get_xsection finds where the line through a segment
// crosses the window's edges. Everything here is arithmetic on plain values;
// check_range is the entry that takes the zoom level from the Plot record.
#include "plot.h"

#include "view.h"

#include <cmath>
#include <cstdio>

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

// Whether v lies beyond +-maxint (NaN counts as beyond).
bool beyond_maxint(double v)
{
    return !(v <= maxint && v >= -maxint);
}

// The segment's ends truncated, unchanged otherwise.
int pass_through(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb)
{
    if (!(int_pair(x1, y1) && int_pair(x2, y2)))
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
int vertical_line(double x1, double y1, double x2, double y2, double W, double H1, int *xa, int *ya, int *xb, int *yb)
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
int horizontal_line(double x1, double y1, double x2, double y2, double H, double W1, int *xa, int *ya, int *xb, int *yb)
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
bool keep_first(int xa, int ya, int xb, int yb, double near_x, double near_y, double far_x, double far_y,
                bool tie_first)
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
    std::fprintf(stderr, "lumigraf WARNING: get_xsection() failed in %s line %d\n", "plot", line);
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

int check_range(Plot *plot, double x1, double y1, double x2, double y2, double W, double H, double W1, double H1,
                int *xa, int *ya, int *xb, int *yb)
{
    return clip_segment(plot->zoom_level != 0, x1, y1, x2, y2, W, H, W1, H1, xa, ya, xb, yb);
}

int clip_segment(bool zoomed, double x1, double y1, double x2, double y2, double W, double H, double W1, double H1,
                 int *xa, int *ya, int *xb, int *yb)
{
    // Data may hold inf and NaN; a segment with such an end is not drawn.
    if (!(finite_pair(x1, y1) && finite_pair(x2, y2)))
        return 0;

    // Unzoomed, all data lies inside the margins and nothing is cut.
    if (!zoomed)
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

    // One end inside: the crossing toward the other end, joined to it. A
    // failure names the line of the call.
    if (0 < x1 && x1 < W1 && 0 < y1 && y1 < H1) {
        const int call = __LINE__ + 1;
        if (get_xsection(x1, y1, x2, y2, xa, ya, xb, yb, W1, H1, W, H) != 2)
            return xsection_failed(call);
        const bool first = keep_first(*xa, *ya, *xb, *yb, x1, y1, x2, y2, x1 < x2);
        return join_near_end(x1, y1, first, xa, ya, xb, yb);
    }
    if (0 < x2 && x2 < W1 && 0 < y2 && y2 < H1) {
        const int call = __LINE__ + 1;
        if (get_xsection(x1, y1, x2, y2, xa, ya, xb, yb, W1, H1, W, H) != 2)
            return xsection_failed(call);
        const bool first = keep_first(*xa, *ya, *xb, *yb, x2, y2, x1, y1, !(x2 < x1));
        return join_near_end(x2, y2, first, xa, ya, xb, yb);
    }

    // Neither end inside: the segment's line from edge to edge, if it crosses the window.
    return get_xsection(x1, y1, x2, y2, xa, ya, xb, yb, W1, H1, W, H) == 2 ? 1 : 0;
}

int get_xsection(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb, double W1, double H1,
                 double W, double H)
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
