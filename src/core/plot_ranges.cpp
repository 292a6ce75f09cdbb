// The plots' ranges over the rows where both fields are numbers. Plots that
// share an x field share one walk over its rows, which takes each of their
// y fields in turn while the x values are in the cache; the rows are cut
// into pieces that worker threads walk at the same time, each with bounds of
// its own, merged afterwards in piece order with strict comparisons, so
// that the result is that of one walk from the first row.
#include "plot_ranges.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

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
                const Data *y = plot->data[g.ys[j]];
                Bounds &r = b[j];
                // Without branches, so that the compiler may take two rows
                // at a time: a row that is not there moves no bound.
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
                r.any |= xlo <= xhi;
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

void reset_plot_ranges()
{
    ranges.clear();
}
