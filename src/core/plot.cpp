// Segment clipping. When a plot is zoomed most of its segments lie partly
// or wholly outside the window, with ends that may be millions of pixels
// away: clip_segment cuts one segment, already mapped to window coordinates,
// to the window and gives the integer pixel positions to draw between. It
// treats segments that are nearly vertical or nearly horizontal at the
// window's scale as exactly so, and refuses coordinates too large to be
// turned into an int. get_xsection finds where the line through a segment
// crosses the window's edges. Everything here is arithmetic on plain values;
// the drawing calls clip_segment; check_range, the entry that takes the
// zoom level from the Plot record, is kept for the interface of this module
// as it was given, and nothing in the program calls it.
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
bool pass_through(WindowPoint a, WindowPoint b, PixelLine *line)
{
    if (!(int_pair(a.x, a.y) && int_pair(b.x, b.y)))
        return false;
    *line = {truncate(a.x), truncate(a.y), truncate(b.x), truncate(b.y)};
    return true;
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
bool vertical_line(WindowPoint a, WindowPoint b, const ClipBox &box, PixelLine *line)
{
    const double xm = b.x + (b.x - a.x) / (b.y - a.y) * (box.last_row / 2 - b.y);
    if (std::isnan(xm))
        return false;
    line->xa = line->xb = line_position(xm, box.W);
    line->ya = clamp_to_window(a.y, box.last_row);
    line->yb = clamp_to_window(b.y, box.last_row);
    return true;
}

// The same for a line that moves less than one pixel up or down across the
// window's width: a horizontal line at the row where it crosses the middle width.
bool horizontal_line(WindowPoint a, WindowPoint b, const ClipBox &box, PixelLine *line)
{
    const double ym = b.y + (b.y - a.y) / (b.x - a.x) * (box.last_column / 2 - b.x);
    if (std::isnan(ym))
        return false;
    line->ya = line->yb = line_position(ym, box.H);
    line->xa = clamp_to_window(a.x, box.last_column);
    line->xb = clamp_to_window(b.x, box.last_column);
    return true;
}

// Which of the two crossings (xa, ya) and (xb, yb) of c lies toward the far
// end of a segment whose near end is inside the window; true when it is the
// first. The near end lies between the two crossings, so along x the far
// one is the one beyond the near end on the far end's side. Truncation can
// give both crossings the same column; the rows then tell them apart, and
// tie_first decides between identical points.
bool keep_first(const PixelLine &c, WindowPoint near, WindowPoint far, bool tie_first)
{
    if (c.xa != c.xb)
        return near.x < far.x ? c.xa > c.xb : c.xa < c.xb;
    if (c.ya != c.yb)
        return near.y < far.y ? c.ya > c.yb : c.ya < c.yb;
    return tie_first;
}

// Puts the near end, truncated, in place of the crossing not kept.
bool join_near_end(WindowPoint near, bool first_kept, PixelLine *line)
{
    if (first_kept) {
        line->xb = truncate(near.x);
        line->yb = truncate(near.y);
    } else {
        line->xa = truncate(near.x);
        line->ya = truncate(near.y);
    }
    return true;
}

bool xsection_failed(int line)
{
    std::fprintf(stderr, "lumigraf WARNING: get_xsection() failed in %s line %d\n", "plot", line);
    return false;
}

// Whether p lies inside the open box 0 < x < W - 1, 0 < y < H - 1.
bool strictly_inside(WindowPoint p, const ClipBox &box)
{
    return 0 < p.x && p.x < box.last_column && 0 < p.y && p.y < box.last_row;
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

int check_range(Plot *plot, double x1, double y1, double x2, double y2, double W, double H, double last_column,
                double last_row, int *xa, int *ya, int *xb, int *yb)
{
    PixelLine line;
    if (!clip_segment(plot->zoom_level != 0, {x1, y1}, {x2, y2}, {W, H, last_column, last_row}, &line))
        return 0;
    *xa = line.xa;
    *ya = line.ya;
    *xb = line.xb;
    *yb = line.yb;
    return 1;
}

bool clip_segment(bool zoomed, WindowPoint a, WindowPoint b, const ClipBox &box, PixelLine *line)
{
    // Data may hold inf and NaN; a segment with such an end is not drawn.
    if (!(finite_pair(a.x, a.y) && finite_pair(b.x, b.y)))
        return false;

    // Unzoomed, all data lies inside the margins and nothing is cut.
    if (!zoomed)
        return pass_through(a, b, line);

    const double W = box.W, H = box.H, last_x = box.last_column, last_y = box.last_row;
    if (-1 < a.x && a.x < W && -1 < a.y && a.y < H && -1 < b.x && b.x < W && -1 < b.y && b.y < H)
        return pass_through(a, b, line);

    if ((a.x < 0 && b.x < 0) || (a.y < 0 && b.y < 0) || (a.x > last_x && b.x > last_x) ||
        (a.y > last_y && b.y > last_y))
        return false;

    const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
    if (dx * last_y < dy)
        return vertical_line(a, b, box, line);
    if (dy * last_x < dx)
        return horizontal_line(a, b, box, line);

    if (beyond_maxint(a.x) || beyond_maxint(a.y) || beyond_maxint(b.x) || beyond_maxint(b.y)) {
        std::fprintf(stderr,
                     "lumigraf WARNING: Zoomed out of range: max value= %g  can't interpolate "
                     "points (%g,%g) (%g,%g) to the window\n",
                     maxint, a.x, a.y, b.x, b.y);
        return false;
    }

    // One end inside: the crossing toward the other end, joined to it. A
    // failure names the line of the call.
    if (strictly_inside(a, box)) {
        const int call = __LINE__ + 1;
        if (get_xsection(a.x, a.y, b.x, b.y, &line->xa, &line->ya, &line->xb, &line->yb, last_x, last_y, W, H) != 2)
            return xsection_failed(call);
        return join_near_end(a, keep_first(*line, a, b, a.x < b.x), line);
    }
    if (strictly_inside(b, box)) {
        const int call = __LINE__ + 1;
        if (get_xsection(a.x, a.y, b.x, b.y, &line->xa, &line->ya, &line->xb, &line->yb, last_x, last_y, W, H) != 2)
            return xsection_failed(call);
        return join_near_end(b, keep_first(*line, b, a, !(b.x < a.x)), line);
    }

    // Neither end inside: the segment's line from edge to edge, if it crosses the window.
    return get_xsection(a.x, a.y, b.x, b.y, &line->xa, &line->ya, &line->xb, &line->yb, last_x, last_y, W, H) == 2;
}

int get_xsection(double x1, double y1, double x2, double y2, int *xa, int *ya, int *xb, int *yb, double last_column,
                 double last_row, double W, double H)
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
    const double bottom = -c / m + last_row / m;
    if (too_big(bottom, last_row))
        return 0;
    if (-1 < bottom && bottom < W)
        found[n++] = {truncate(bottom), truncate(last_row)};
    if (-1 < c && c < H)
        found[n++] = {0, truncate(c)};
    const double right = m * last_column + c;
    if (too_big(last_column, right))
        return 0;
    if (-1 < right && right < H)
        found[n++] = {truncate(last_column), truncate(right)};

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
