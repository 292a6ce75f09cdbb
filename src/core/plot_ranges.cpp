// The plots' ranges over the rows where both fields are numbers. Plots that
// share an x field share one walk over its rows, which takes each of their
// y fields in turn while the x values are in the cache; the rows are cut
// into pieces that worker threads walk at the same time, each with bounds of
// its own, merged afterwards in piece order with strict comparisons, so
// that the result is that of one walk from the first row.
#include "plot_ranges.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "workers.h"

namespace {

// Rows walked in one piece of work, and per thread worth starting.
constexpr unsigned long PIECE_ROWS = 1ul << 18;
constexpr unsigned long THREAD_ROWS = 1ul << 20;
constexpr unsigned long CACHED_ROWS = 4096;
constexpr double INF = std::numeric_limits<double>::infinity();

struct Bounds {
    double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double hi[2] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    bool any = false;

    void take(const Bounds &b)
    {
        if (!b.any)
            return;
        any = true;
        for (int k = 0; k < 2; ++k) {
            if (b.lo[k] < lo[k])
                lo[k] = b.lo[k];
            if (b.hi[k] > hi[k])
                hi[k] = b.hi[k];
        }
    }
};

// The ranges found, one a plot; empty when the fields' bounds hold.
std::vector<Bounds> ranges;

// The plots of one x field: each of its distinct y fields.
struct Group {
    int x;
    std::vector<int> ys;
};

struct Piece {
    size_t group;
    unsigned long from, to;
};

// Moves r by the rows [from, to) of x and y where both are numbers, one row
// after the other. Without branches, so that a row that is not there costs
// no misprediction: it moves no bound.
void take_rows_one_by_one(const Data *x, const Data *y, unsigned long from, unsigned long to, Bounds &r)
{
    double xlo = r.lo[0], xhi = r.hi[0], ylo = r.lo[1], yhi = r.hi[1];
    for (unsigned long row = from; row < to; ++row) {
        const double u = x[row].value, v = y[row].value;
        const bool there = u == u && v == v;
        const double ul = there ? u : INF, uh = there ? u : -INF;
        const double vl = there ? v : INF, vh = there ? v : -INF;
        xlo = ul < xlo ? ul : xlo;
        xhi = uh > xhi ? uh : xhi;
        ylo = vl < ylo ? vl : ylo;
        yhi = vh > yhi ? vh : yhi;
    }
    r.lo[0] = xlo, r.hi[0] = xhi, r.lo[1] = ylo, r.hi[1] = yhi;
}

#if defined(__SSE2__)
// Whether a and b are equal but of other bits: zeros of both signs, of
// which one walk keeps the first.
bool equal_zeros_of_both_signs(double a, double b)
{
    return a == b && std::memcmp(&a, &b, sizeof a) != 0;
}

// The bound of two lanes as one walk finds it: the smaller (larger with
// `higher`), lane 0 on a tie; false when the tie is of zeros of both signs,
// where it takes the rows' order to tell.
bool merge_lanes(__m128d lanes, bool higher, double *bound)
{
    double l[2];
    _mm_storeu_pd(l, lanes);
    if (equal_zeros_of_both_signs(l[0], l[1]))
        return false;
    *bound = (higher ? l[1] > l[0] : l[1] < l[0]) ? l[1] : l[0];
    return true;
}
#endif

// The same as take_rows_one_by_one, two rows at a time where the processor
// can: lane 0 takes the even rows, lane 1 the odd ones. A row that is not
// there becomes NaN in both fields (all its bits set), and minpd and maxpd
// give their second operand, the bound, when the first is NaN, as they do
// when both are equal: each lane keeps the first of its equal extremes, as
// one walk does. Only zeros of both signs in the two lanes leave the first
// unknown; those rows are walked again one by one.
void take_rows(const Data *x, const Data *y, unsigned long from, unsigned long to, Bounds &r)
{
#if defined(__SSE2__)
    const unsigned long pairs_end = from + (to - from) / 2 * 2;
    __m128d xlo = _mm_set1_pd(r.lo[0]), xhi = _mm_set1_pd(r.hi[0]);
    __m128d ylo = _mm_set1_pd(r.lo[1]), yhi = _mm_set1_pd(r.hi[1]);
    for (unsigned long row = from; row < pairs_end; row += 2) {
        const __m128d u = _mm_loadu_pd(&x[row].value), v = _mm_loadu_pd(&y[row].value);
        const __m128d gone = _mm_cmpunord_pd(u, v);  // all bits set where either is NaN
        const __m128d uu = _mm_or_pd(u, gone), vv = _mm_or_pd(v, gone);
        xlo = _mm_min_pd(uu, xlo);
        xhi = _mm_max_pd(uu, xhi);
        ylo = _mm_min_pd(vv, ylo);
        yhi = _mm_max_pd(vv, yhi);
    }
    Bounds b = r;
    if (merge_lanes(xlo, false, &b.lo[0]) && merge_lanes(xhi, true, &b.hi[0]) && merge_lanes(ylo, false, &b.lo[1]) &&
        merge_lanes(yhi, true, &b.hi[1])) {
        r = b;
        from = pairs_end;
    }
#endif
    take_rows_one_by_one(x, y, from, to, r);
}

}  // namespace

void find_plot_ranges(const Plot *plot)
{
    ranges.clear();
    if (!(plot->flags & FLAG_TOLERANT) || (plot->flags & FLAG_BINARY) || plot->num_plots < 1)
        return;
    // The plots grouped by x field, so that each x field is walked once
    // however many plots share it (thousands of function plots may).
    std::vector<Group> groups;
    std::map<int, size_t> group_of;
    std::map<std::pair<int, int>, std::pair<size_t, size_t>> slot_of;  // (x, y) to (group, y index)
    for (int i = 0; i < plot->num_plots; ++i) {
        const int x = plot->list[i][0], y = plot->list[i][1];
        const auto g = group_of.emplace(x, groups.size());
        if (g.second)
            groups.push_back({x, {}});
        Group &group = groups[g.first->second];
        if (slot_of.emplace(std::pair{x, y}, std::pair{g.first->second, group.ys.size()}).second)
            group.ys.push_back(y);
    }
    std::vector<Piece> pieces;
    unsigned long rows = 0;
    for (size_t j = 0; j < groups.size(); ++j) {
        unsigned long n = plot->num_points[groups[j].x];
        for (int y : groups[j].ys)
            n = std::min(n, plot->num_points[y]);
        for (unsigned long from = 0; from < n; from += PIECE_ROWS)
            pieces.push_back({j, from, std::min(n, from + PIECE_ROWS)});
        rows += n * (1 + groups[j].ys.size());
    }
    // Each piece's bounds, one a y field of its group.
    std::vector<std::vector<Bounds>> found(pieces.size());
    const auto walk = [&](size_t k, unsigned) {
        const Piece &p = pieces[k];
        const Group &g = groups[p.group];
        const Data *x = plot->data[g.x];
        std::vector<Bounds> &b = found[k];
        b.assign(g.ys.size(), Bounds{});
        // A few thousand x values at a time stay in the cache for every y.
        for (unsigned long from = p.from; from < p.to; from += CACHED_ROWS) {
            const unsigned long to = std::min(p.to, from + CACHED_ROWS);
            for (size_t j = 0; j < g.ys.size(); ++j) {
                Bounds &r = b[j];
                take_rows(x, plot->data[g.ys[j]], from, to, r);
                r.any |= r.lo[0] <= r.hi[0];
            }
        }
    };
    run_pieces(pieces.size(), threads_for(rows / THREAD_ROWS), walk, [] { return true; });
    std::vector<std::vector<Bounds>> of_group(groups.size());
    for (size_t j = 0; j < groups.size(); ++j)
        of_group[j].assign(groups[j].ys.size(), Bounds{});
    for (size_t k = 0; k < pieces.size(); ++k)
        for (size_t j = 0; j < found[k].size(); ++j)
            of_group[pieces[k].group][j].take(found[k][j]);
    ranges.resize(static_cast<size_t>(plot->num_plots));
    for (int i = 0; i < plot->num_plots; ++i) {
        const auto slot = slot_of[{plot->list[i][0], plot->list[i][1]}];
        ranges[static_cast<size_t>(i)] = of_group[slot.first][slot.second];
    }
}

bool plot_range(int i, int k, double *lo, double *hi)
{
    if (i < 0 || static_cast<size_t>(i) >= ranges.size() || !ranges[static_cast<size_t>(i)].any)
        return false;
    *lo = ranges[static_cast<size_t>(i)].lo[k];
    *hi = ranges[static_cast<size_t>(i)].hi[k];
    return true;
}

void warn_without_points()
{
    if (ranges.empty() || std::any_of(ranges.begin(), ranges.end(), [](const Bounds &b) { return b.any; }))
        return;
    std::fprintf(stderr, "lumigraf WARNING: no plot has a row where both of its fields are numbers, "
                         "so nothing can be drawn\n");
}

void reset_plot_ranges()
{
    ranges.clear();
}
