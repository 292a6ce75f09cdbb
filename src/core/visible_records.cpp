// Which steps of a zoomed drawing can change a pixel: the binary search of a
// function plot's x range, the summaries of the fields, and the runs of
// blocks that lie out of the window; and the read-outs' cursor walk, which
// passes whole blocks by the same summaries.
#include "visible_records.h"

#include "plot.h"
#include "workers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

// Records per block, and blocks per group: a group is summarised too, so that
// a deep zoom passes long runs outside the window a group at a time.
constexpr size_t BLOCK = 64;
constexpr size_t GROUP_BLOCKS = 64;
constexpr size_t GROUP = BLOCK * GROUP_BLOCKS;
// Groups summarised per piece of work.
constexpr size_t PIECE_GROUPS = 16;
// Fewer steps than this are walked as they are: a summary would cost more
// than it saves.
constexpr size_t SUMMARY_MIN_STEPS = size_t{1} << 16;
// A cursor walk looks at up to this many records one by one before it asks
// for the field's summary: a read-out that follows the pointer moves a few.
constexpr size_t PLAIN_WALK = 2 * BLOCK;

// The lowest and highest value that is a number; lo > hi when there is none.
struct ValueRange {
    double lo, hi;
};

// What is known of the records of one field.
struct Summary {
    const Data *records = nullptr;
    size_t count = 0;
    bool increasing = false;  // every value a number, none below the one before
    Buffer<ValueRange> blocks, groups;
    Summary *next = nullptr;  // the summary made before
};

// The summaries made so far, one per field's records; they live as long as
// the records.
Summary *summaries = nullptr;

Summary *find_summary(const Data *records, size_t count)
{
    for (Summary *s = summaries; s; s = s->next)
        if (s->records == records && s->count == count)
            return s;
    return nullptr;
}

// The value range of records [from, to) and whether their values increase,
// also on to the record after them when there is one.
ValueRange summarise(const Data *r, size_t from, size_t to, size_t count, bool *increasing)
{
    double lo = INFINITY, hi = -INFINITY;
    bool up = true;
    for (size_t k = from; k < to; ++k) {
        double v = r[k].value;
        // NaN passes neither test.
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        up &= k + 1 < count ? v <= r[k + 1].value : v == v;
    }
    *increasing = up;
    return ValueRange{lo, hi};
}

// Makes the summary of a field's records on worker threads.
Summary *make_summary(const Data *records, size_t count, const std::function<bool()> &check)
{
    Summary *s = new (std::nothrow) Summary;
    LG_CHECK(NULL != s);
    s->records = records;
    s->count = count;
    size_t blocks = (count + BLOCK - 1) / BLOCK, groups = (blocks + GROUP_BLOCKS - 1) / GROUP_BLOCKS;
    s->blocks.reserve(blocks);
    s->blocks.size = blocks;
    s->groups.reserve(groups);
    s->groups.size = groups;
    unsigned char *rising = LG_CALLOC(unsigned char, groups ? groups : 1);
    auto group = [&](size_t g) {
        ValueRange all{INFINITY, -INFINITY};
        bool up = true;
        for (size_t b = g * GROUP_BLOCKS; b < std::min(blocks, (g + 1) * GROUP_BLOCKS); ++b) {
            bool block_up;
            ValueRange box = summarise(records, b * BLOCK, std::min(count, (b + 1) * BLOCK), count, &block_up);
            s->blocks[b] = box;
            all.lo = box.lo < all.lo ? box.lo : all.lo;
            all.hi = box.hi > all.hi ? box.hi : all.hi;
            up &= block_up;
        }
        s->groups[g] = all;
        rising[g] = up;
    };
    auto piece = [&](size_t p, unsigned) {
        for (size_t g = p * PIECE_GROUPS; g < std::min(groups, (p + 1) * PIECE_GROUPS); ++g)
            group(g);
    };
    size_t pieces = (groups + PIECE_GROUPS - 1) / PIECE_GROUPS;
    bool done = run_pieces(pieces, threads_for(pieces), piece, check);
    s->increasing = done && std::all_of(rising, rising + groups, [](unsigned char r) { return r != 0; });
    std::free(rising);
    if (!done) {
        delete s;
        return nullptr;
    }
    // A drawing run by the checks may have made the same summary meanwhile.
    if (Summary *made = find_summary(records, count)) {
        delete s;
        return made;
    }
    s->next = summaries;
    summaries = s;
    return s;
}

// The summary of a field's records, made when missing; null when check()
// stopped the making.
Summary *summary_of(const Data *records, size_t count, const std::function<bool()> &check)
{
    Summary *s = find_summary(records, count);
    return s ? s : make_summary(records, count, check);
}

// The sides on which a record lies out of the window, as bits.
constexpr unsigned LEFT = 1, RIGHT = 2, ABOVE = 4, BELOW = 8, EVERY_SIDE = 15;

// Whether the mapping of axis a keeps the order of values or reverses it,
// and never makes NaN of a value that is not NaN: its factors are finite and
// not 0. Every step of it (a product with a factor, a sum with a finite
// shift, each rounded) is then monotone also where it overflows to an
// infinity, so a value between lo and hi maps between their positions. On a
// logarithmic axis that holds of positive values; a box whose low end is at
// or below zero maps that end to NaN, which lies out on no side and is never
// quiet, so such a box is walked.
bool monotone_axis(const View &v, int a)
{
    return std::isfinite(v.scale[a]) && std::isfinite(v.shift[a]) && std::isfinite(v.z_scale[a]) &&
           std::isfinite(v.z_shift[a]) && v.scale[a] != 0 && v.z_scale[a] != 0;
}

// The sides on which every record with its x value in bx and its y value in
// by lies out of the window. A box without a number holds only records with a
// NaN coordinate, whose positions are not finite: they lie out on every side.
unsigned sides_out(const WalkRecords &w, const ValueRange &bx, const ValueRange &by)
{
    if (!(bx.lo <= bx.hi) || !(by.lo <= by.hi))
        return EVERY_SIDE;
    double X1 = w.view.x(bx.lo), X2 = w.view.x(bx.hi);
    double Y1 = w.view.y(by.lo), Y2 = w.view.y(by.hi);
    unsigned sides = 0;
    if (std::max(X1, X2) <= -1)
        sides |= LEFT;
    if (std::min(X1, X2) >= w.W)
        sides |= RIGHT;
    if (std::max(Y1, Y2) <= -1)
        sides |= ABOVE;
    if (std::min(Y1, Y2) >= w.H)
        sides |= BELOW;
    return sides;
}

// The steps [a, b) of a function plot whose x values increase that can show
// anything: the records left of the window (X <= -1) are a prefix, those
// right of it (X >= W) a suffix, because the position is monotone in x.
// On a logarithmic x axis the records at or below zero, a prefix, map to
// NaN, which is neither left nor right: the first search then stops at the
// first record right of the left ones, or at record 0, which walks that
// prefix too, where nothing shows; never later.
StepSpan x_range(const WalkRecords &w)
{
    auto X = [&](size_t k) { return w.view.x(w.x[k].value); };
    // p: the first record with X > -1; q + 1: the first with X >= W.
    size_t lo = 0, hi = w.steps + 1;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (X(mid) <= -1)
            lo = mid + 1;
        else
            hi = mid;
    }
    size_t p = lo;
    hi = w.steps + 1;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (X(mid) >= w.W)
            hi = mid;
        else
            lo = mid + 1;
    }
    size_t q1 = lo;
    // Without lines only the markers of records p to q count; with lines
    // the segment from record p - 1, which enters the window, counts too.
    size_t a = w.lines && p > 0 ? p - 1 : p;
    size_t b = std::min(w.steps, q1);
    return a < b ? StepSpan{a, b} : StepSpan{a, a};
}

// Adds to *spans the steps of range that are not in the runs of blocks
// lying out of the window. Steps count from the walk's first record, which
// is record `first` of both fields.
void skip_runs(const WalkRecords &w, const Summary &xs, const Summary &ys, size_t first, StepSpan range,
               Buffer<StepSpan> *spans)
{
    size_t listed_to = range.a;  // the steps before this one are listed or left out
    auto leave_out = [&](size_t from, size_t to) {
        if (to <= from)
            return;
        if (from > listed_to)
            spans->push(StepSpan{listed_to, from});
        listed_to = to;
    };
    // A chain of units (blocks, or groups of them), each lying out on some
    // side, and each two neighbours on a common side when the plot has lines:
    // its steps are left out up to its last record's, which joins it to what
    // follows; without lines that one too.
    bool chain = false;
    size_t chain_from = 0, chain_last = 0;
    unsigned chain_sides = 0;
    auto end_chain = [&] {
        if (chain)
            leave_out(chain_from, w.lines ? chain_last : std::min(chain_last + 1, range.b));
        chain = false;
    };
    // The units cover records range.a to range.b; k is the field index of a
    // unit's first record.
    for (size_t r = range.a; r <= range.b;) {
        size_t k = first + r;
        unsigned sides;
        size_t unit_records;
        if (k % GROUP == 0 && (sides = sides_out(w, xs.groups[k / GROUP], ys.groups[k / GROUP])) != 0) {
            unit_records = GROUP;
        } else {
            sides = sides_out(w, xs.blocks[k / BLOCK], ys.blocks[k / BLOCK]);
            unit_records = BLOCK - k % BLOCK;
        }
        size_t unit_last = std::min(r + unit_records - 1, range.b);
        if (!sides) {
            end_chain();
        } else if (chain && (!w.lines || (sides & chain_sides))) {
            chain_last = unit_last;
            chain_sides = sides;
        } else {
            end_chain();
            chain = true;
            chain_from = r;
            chain_last = unit_last;
            chain_sides = sides;
        }
        r = unit_last + 1;
    }
    end_chain();
    if (listed_to < range.b)
        spans->push(StepSpan{listed_to, range.b});
}

// Whether the steps of spans are sure to print nothing. The clipping prints
// only for a segment that reaches its general case (plot.cpp), and only when
// a coordinate, the slope m, the line's c = y1 - m x1 or one of its crossings
// with the edges lies beyond +-maxint. A segment there is neither nearly
// vertical nor nearly horizontal, so m lies between 1 / (W - 1) and H - 1,
// and it does not lie wholly on one side of the window, so it passes some
// column x0 of 0 to W - 1 and some row y0 of 0 to H - 1. With every
// coordinate within +-B, its line's value at x0 and its x at y0 lie within
// +-B too, and from there c, the crossing with the top and the bottom edge
// (within (H - 1) / m of x at y0) and with the right edge (within m (W - 1)
// of the value at x0) all lie within B + W H. So when B + W H stays below
// half of maxint, nothing comes near it, rounding included. B is taken over
// the records walked, from the boxes of their blocks; records whose
// positions are not finite never reach the general case.
bool quiet_steps(const WalkRecords &w, const Summary &xs, const Summary &ys, size_t first,
                 const Buffer<StepSpan> &spans)
{
    double B = 0;
    auto widen = [&](const ValueRange &bx, const ValueRange &by) {
        if (!(bx.lo <= bx.hi) || !(by.lo <= by.hi))
            return;
        // On a logarithmic axis a box reaching zero or below maps to NaN at
        // its low end, and the positive values in it may lie anywhere below
        // its high end: nothing is sure of them.
        auto far = [](double P) { return std::isnan(P) ? INFINITY : std::fabs(P); };
        for (double X : {w.view.x(bx.lo), w.view.x(bx.hi)})
            B = std::max(B, far(X));
        for (double Y : {w.view.y(by.lo), w.view.y(by.hi)})
            B = std::max(B, far(Y));
    };
    for (const StepSpan &s : spans) {
        // Records s.a to s.b, by groups where a whole group lies within.
        for (size_t k = first + s.a, last = first + s.b; k <= last;) {
            if (k % GROUP == 0 && k + GROUP - 1 <= last) {
                widen(xs.groups[k / GROUP], ys.groups[k / GROUP]);
                k += GROUP;
            } else {
                widen(xs.blocks[k / BLOCK], ys.blocks[k / BLOCK]);
                k = (k / BLOCK + 1) * BLOCK;
            }
        }
    }
    return B + w.W * w.H < maxint / 2;
}

// The cursor walk. A record whose value is not a number (a missing value, or
// a break in the line of --tolerant) is walked past, so that a walk ends where
// it would without it, wherever it starts; X not a number moves nothing. So
// for X a number, forward the walk stops at the first record whose value
// is at least X, or at the last record, and backward at the last record
// before whose value is at most X, or at the first. A unit (block or group)
// whose range of numbers lies wholly below X (forward) or above it (backward)
// holds no record that stops the walk, and the walk passes it whole.
bool stops_forward(double v, double X)
{
    return v >= X;
}

bool stops_backward(double v, double X)
{
    return v <= X;
}

bool may_stop_forward(const ValueRange &r, double X)
{
    return r.hi >= X;
}

bool may_stop_backward(const ValueRange &r, double X)
{
    return r.lo <= X;
}

// The summary a cursor walk asks for, made on its first need.
struct LazySummary {
    const Data *records;
    size_t count;
    Summary *made = nullptr;
    const Summary &get()
    {
        if (!made)
            made = summary_of(records, count, [] { return true; });
        return *made;
    }
};

// The first record k of [from, end) whose value stops the forward walk to X,
// or end.
size_t forward_stop(LazySummary &lazy, size_t from, size_t end, double X)
{
    const Data *r = lazy.records;
    size_t k = from;
    for (size_t plain_end = std::min(end, from + PLAIN_WALK); k < plain_end; ++k)
        if (stops_forward(r[k].value, X))
            return k;
    if (k == end)
        return k;
    const Summary &s = lazy.get();
    // Increasing numbers: the stopping records are those at or above X.
    if (s.increasing)
        return static_cast<size_t>(
            std::lower_bound(r + k, r + end, X, [](const Data &d, double x) { return d.value < x; }) - r);
    while (k < end) {
        if (k % GROUP == 0 && !may_stop_forward(s.groups[k / GROUP], X))
            k = std::min(k + GROUP, end);
        else if (k % BLOCK == 0 && !may_stop_forward(s.blocks[k / BLOCK], X))
            k = std::min(k + BLOCK, end);
        else if (stops_forward(r[k].value, X))
            return k;
        else
            ++k;
    }
    return end;
}

// The last record k of [1, from] whose value stops the backward walk to X,
// or 0. j is one past the record looked at next.
size_t backward_stop(LazySummary &lazy, size_t from, double X)
{
    const Data *r = lazy.records;
    size_t j = from + 1;
    for (size_t plain_end = from + 1 - std::min(from, PLAIN_WALK); j > plain_end; --j)
        if (stops_backward(r[j - 1].value, X))
            return j - 1;
    if (j <= 1)
        return 0;
    const Summary &s = lazy.get();
    // Increasing numbers: the stopping records are those at or below X.
    if (s.increasing) {
        size_t above = static_cast<size_t>(
            std::upper_bound(r + 1, r + j, X, [](double x, const Data &d) { return x < d.value; }) - r);
        return above - 1;
    }
    while (j > 1) {
        if (j % GROUP == 0 && !may_stop_backward(s.groups[j / GROUP - 1], X))
            j = j > GROUP ? j - GROUP : 1;
        else if (j % BLOCK == 0 && !may_stop_backward(s.blocks[j / BLOCK - 1], X))
            j = j > BLOCK ? j - BLOCK : 1;
        else if (stops_backward(r[j - 1].value, X))
            return j - 1;
        else
            --j;
    }
    return 0;
}

}  // namespace

size_t cursor_walk(const Data *records, size_t count, size_t start, double X)
{
    if (X != X || count == 0)
        return start;
    LazySummary lazy{records, count};
    size_t k = forward_stop(lazy, start, count - 1, X);
    return backward_stop(lazy, k, X);
}

bool visible_steps(const WalkRecords &w, Buffer<StepSpan> *spans, bool *quiet, const std::function<bool()> &check)
{
    spans->size = 0;
    *quiet = false;
    StepSpan range{0, w.steps};
    if (w.steps < SUMMARY_MIN_STEPS) {
        spans->push(range);
        return true;
    }
    Summary *xs = summary_of(w.x_field, w.x_count, check);
    if (!xs)
        return false;
    size_t first = static_cast<size_t>(w.x - w.x_field);
    if (w.function_plot && xs->increasing && w.view.scale[AXIS_X] > 0 && w.view.z_scale[AXIS_X] > 0 &&
        monotone_axis(w.view, AXIS_X))
        range = x_range(w);
    bool same_start = w.y - w.y_field == w.x - w.x_field;
    if (range.b - range.a < SUMMARY_MIN_STEPS || !same_start || !monotone_axis(w.view, AXIS_X) ||
        !monotone_axis(w.view, AXIS_Y)) {
        if (range.b > range.a)
            spans->push(range);
        return true;
    }
    Summary *ys = summary_of(w.y_field, w.y_count, check);
    if (!ys)
        return false;
    skip_runs(w, *xs, *ys, first, range, spans);
    *quiet = quiet_steps(w, *xs, *ys, first, *spans);
    return true;
}

void forget_record_summaries()
{
    while (Summary *s = summaries) {
        summaries = s->next;
        delete s;
    }
}
