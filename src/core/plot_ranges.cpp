// The plots' ranges over the rows where both fields are numbers. Plots that
// show the same pair of fields share one walk; the rows of a pair are cut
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

struct Piece {
    size_t pair;
    unsigned long from, to;
};

}  // namespace

void find_plot_ranges(const Plot *plot)
{
    ranges.clear();
    if (!(plot->flags & FLAG_TOLERANT) || (plot->flags & FLAG_BINARY) || plot->num_plots < 1)
        return;
    // The distinct pairs, in plot order.
    std::map<std::pair<int, int>, size_t> pair_of;
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < plot->num_plots; ++i) {
        const std::pair<int, int> p{plot->list[i][0], plot->list[i][1]};
        if (pair_of.emplace(p, pairs.size()).second)
            pairs.push_back(p);
    }
    std::vector<Piece> pieces;
    unsigned long rows = 0;
    for (size_t j = 0; j < pairs.size(); ++j) {
        const unsigned long n = std::min(plot->num_points[pairs[j].first], plot->num_points[pairs[j].second]);
        for (unsigned long from = 0; from < n; from += PIECE_ROWS)
            pieces.push_back({j, from, std::min(n, from + PIECE_ROWS)});
        rows += n;
    }
    std::vector<Bounds> found(pieces.size());
    const auto walk = [&](size_t k, unsigned) {
        const Piece &p = pieces[k];
        const Data *x = plot->data[pairs[p.pair].first], *y = plot->data[pairs[p.pair].second];
        Bounds b;
        for (unsigned long r = p.from; r < p.to; ++r) {
            const double u = x[r].value, v = y[r].value;
            if (u != u || v != v)
                continue;
            b.any = true;
            b.lo[0] = std::min(b.lo[0], u);
            b.hi[0] = std::max(b.hi[0], u);
            b.lo[1] = std::min(b.lo[1], v);
            b.hi[1] = std::max(b.hi[1], v);
        }
        found[k] = b;
    };
    run_pieces(pieces.size(), threads_for(rows / THREAD_ROWS), walk, [] { return true; });
    std::vector<Bounds> of_pair(pairs.size());
    for (size_t k = 0; k < pieces.size(); ++k)
        of_pair[pieces[k].pair].take(found[k]);
    ranges.resize(static_cast<size_t>(plot->num_plots));
    for (int i = 0; i < plot->num_plots; ++i)
        ranges[static_cast<size_t>(i)] = of_pair[pair_of[{plot->list[i][0], plot->list[i][1]}]];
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
