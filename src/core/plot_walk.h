// The walk over one plot's records at the current zoom level, the one place
// where records become lines and markers, free of X. Step k of the walk
// cuts the segment from record k to record k + 1 to the drawable (plot.h)
// and draws it, then draws the marker of record k when its pixel lies
// inside; the walk ends with the marker of its last record. Zoomed, only the
// steps that can draw or print anything are walked (visible_records.h).
//
// The event checks that keep a long drawing responsive come after every
// CHECK_INTERVAL (401) steps, the first after the 402nd, counted over all
// plots of a drawing and over every step of the zoom level's range, walked
// or left out: the steps left out take no time, and the checks that fall
// due among them are made one after the other where the walk goes on
// (ChecksOwed).
//
// A plot whose lines and markers share one colour is reduced by a
// PlotReducer: when its steps are sure to print nothing, they are cut into
// pieces that worker threads (workers.h) gather into batches of their own
// (plot_batch.h), merged before the requests are handed out, since within
// one plot the order of its pixels does not matter; the calling thread makes
// the checks as they fall due. Steps that may print are walked in order on
// the calling thread, the checks between them where they fall, as is a plot
// drawn in order (walk_in_order).
//
// A check that stops the drawing must leave on the drawable what a walk in
// order has drawn by then. The threads take the pieces in order and finish
// every piece they took, so when a check stops the reduction the pieces done
// are the first ones; and every piece ends where a check comes. So the
// pieces done are what a walk in order draws until a check, the one at their
// end: the event is taken as found there, a little later than it was.
#pragma once

#include "plot.h"
#include "plot_batch.h"
#include "visible_records.h"

#include <algorithm>
#include <functional>

// What one plot's walk needs: its records, the view, the drawable's size and
// the steps to walk.
struct WalkPlan {
    WalkRecords records;
    bool zoomed;
    bool quiet;              // the steps walked are sure to print nothing
    double last_column;      // W - 1
    double last_row;         // H - 1
    Buffer<StepSpan> spans;  // the steps walked, in order
};

// Plans the walk of plot i at the current zoom level in a width x height
// drawable. False when the plot has no records to walk, or when check()
// stopped the making of the summaries a zoomed walk needs (visible_steps).
bool plan_walk(const Plot *plot, int i, unsigned width, unsigned height, WalkPlan *plan,
               const std::function<bool()> &check);
// The plan of every step of plot i's range at zoom level L, in its view
// there, without looking for the steps that can show: for a walk over a few
// steps of it (the live view draws the steps of new rows).
void plan_level_walk(const Plot *plot, int i, int L, unsigned width, unsigned height, WalkPlan *plan);

// The window coordinate of a value along axis a: without a logarithmic axis
// the view's choice of coordinate is left out of the walk's loop; the
// positions are the same.
template <bool Log>
inline double walk_position(const View &view, int a, double value)
{
    if constexpr (Log)
        return view.to_window(a, value);
    else
        return view.coordinate_to_window(a, value);
}

// The walk of steps a to b - 1 with or without a logarithmic axis.
template <bool Log, class Output>
void walk_steps_mapped(const WalkPlan &plan, size_t a, size_t b, Output &out)
{
    const WalkRecords &w = plan.records;
    const View view = w.view;
    const double W = w.W, H = w.H;
    const Data *xs = w.x, *ys = w.y;
    const bool lines = w.lines, zoomed = plan.zoomed;
    const ClipBox box{W, H, plan.last_column, plan.last_row};
    // Whether a position's pixel lies inside the drawable, which is the test
    // of a marker; NaN fails it. A segment between two such positions is
    // passed through truncated, zoomed or not.
    auto inside = [&](double X, double Y) { return -1 < X && X < W && -1 < Y && Y < H; };
    double X0 = walk_position<Log>(view, AXIS_X, xs[a].value), Y0 = walk_position<Log>(view, AXIS_Y, ys[a].value);
    bool in0 = inside(X0, Y0);
    // The pixel of a position inside, truncated once for its two steps.
    int px0 = in0 ? static_cast<int>(X0) : 0, py0 = in0 ? static_cast<int>(Y0) : 0;
    for (size_t k = a; k < b; ++k) {
        double X1 = walk_position<Log>(view, AXIS_X, xs[k + 1].value);
        double Y1 = walk_position<Log>(view, AXIS_Y, ys[k + 1].value);
        bool in1 = inside(X1, Y1);
        int px1 = in1 ? static_cast<int>(X1) : 0, py1 = in1 ? static_cast<int>(Y1) : 0;
        if (lines) {
            if (in0 && in1) {
                out.line(px0, py0, px1, py1);
            } else if (finite_pair(X0, Y0) && finite_pair(X1, Y1)) {
                PixelLine cut;
                // Unzoomed, the clipping passes a segment through truncated;
                // the walk does that itself for the segments it can convert.
                if (!zoomed && int_pair(X0, Y0) && int_pair(X1, Y1))
                    out.line(static_cast<int>(X0), static_cast<int>(Y0), static_cast<int>(X1), static_cast<int>(Y1));
                else if (clip_segment(zoomed, {X0, Y0}, {X1, Y1}, box, &cut))
                    out.line(cut.xa, cut.ya, cut.xb, cut.yb);
            }
        }
        if (in0)
            out.marker(px0, py0);
        X0 = X1;
        Y0 = Y1;
        in0 = in1;
        px0 = px1;
        py0 = py1;
    }
}

// Walks steps a to b - 1 of the plan into out, which takes line(xa, ya, xb,
// yb) and marker(px, py) in pixel positions. The marker of the walk's last
// record is walk_last_marker's.
template <class Output>
void walk_steps(const WalkPlan &plan, size_t a, size_t b, Output &out)
{
    if (a >= b)
        return;
    if (plan.records.view.any_log())
        walk_steps_mapped<true>(plan, a, b, out);
    else
        walk_steps_mapped<false>(plan, a, b, out);
}

// The marker of the walk's last record.
template <class Output>
void walk_last_marker(const WalkPlan &plan, Output &out)
{
    const WalkRecords &w = plan.records;
    double X = w.view.x(w.x[w.steps].value), Y = w.view.y(w.y[w.steps].value);
    if (-1 < X && X < w.W && -1 < Y && Y < w.H)
        out.marker(static_cast<int>(X), static_cast<int>(Y));
}

// The event check interval: a drawing looks for events once more than
// CHECK_INTERVAL - 1 steps were walked since its last look, that is after
// every CHECK_INTERVAL steps, the first after step CHECK_INTERVAL + 1.
inline constexpr size_t CHECK_INTERVAL = 401;

// Makes n event checks one after the other and tells how many of them let
// the drawing go on: n, or the number made before the one that stopped it.
using Checks = std::function<size_t(size_t n)>;

// The event checks owed by a walk: as in a walk over every step in order
// that checks after a step when more than CHECK_INTERVAL - 1 steps were
// walked since the last check, and counts the step after that.
struct ChecksOwed {
    size_t since;     // steps since the last check when the plot began (at most CHECK_INTERVAL)
    size_t first;     // the number of steps after which the first check comes
    size_t made = 0;  // checks made so far
    // Once a check stopped the walk: how many steps were drawn, their lines
    // and markers and nothing after them; a check comes after that many.
    size_t reached = 0;

    explicit ChecksOwed(int counter)
        : since(static_cast<size_t>(counter)), first(since > CHECK_INTERVAL ? 1 : CHECK_INTERVAL + 1 - since)
    {
    }
    // The checks due once `steps` steps are done.
    size_t checks_by(size_t steps) const { return steps < first ? 0 : 1 + (steps - first) / CHECK_INTERVAL; }
    // The number of steps after which the next check comes.
    size_t next() const { return first + CHECK_INTERVAL * made; }
    // The number of steps after which the last check due once `steps` steps
    // are done comes, 0 when none is due by then.
    size_t last_check_by(size_t steps) const
    {
        return steps < first ? 0 : first + CHECK_INTERVAL * ((steps - first) / CHECK_INTERVAL);
    }
    // The number of steps, at least `steps`, after which a check comes.
    size_t at_or_after(size_t steps) const
    {
        if (steps <= first)
            return first;
        return first + CHECK_INTERVAL * ((steps - first + CHECK_INTERVAL - 1) / CHECK_INTERVAL);
    }
    // Makes the checks due once `steps` steps are done, through check(n)
    // with their number n; false when a check stopped the drawing. No step
    // is walked between checks made together, so all walked before the
    // first of them are done, and none after.
    bool make_checks(size_t steps, const Checks &check)
    {
        size_t n = checks_by(steps) - made;
        if (!n)
            return true;
        size_t at = next();
        made += n;
        size_t passed = check(n);
        if (passed == n)
            return true;
        reached = at + CHECK_INTERVAL * passed;
        return false;
    }
    // The steps since the last check once `steps` steps are done and every
    // check due is made: the counter of the next plot.
    int counter(size_t steps) const
    {
        if (!made)
            return static_cast<int>(since + steps);
        return static_cast<int>(steps - (first + CHECK_INTERVAL * (made - 1)) + 1);
    }
};

// Walks every step of the plan in order, then its last marker, making the
// checks where they fall due (check(n) is given the number of checks due
// one after the other); false when a check stopped the walk.
template <class Output>
bool walk_in_order(const WalkPlan &plan, ChecksOwed &owed, Output &out, const Checks &check)
{
    for (const StepSpan &s : plan.spans) {
        if (!owed.make_checks(s.a, check))
            return false;
        for (size_t k = s.a; k < s.b;) {
            size_t until = std::min(s.b, owed.next());
            walk_steps(plan, k, until, out);
            k = until;
            if (!owed.make_checks(k, check))
                return false;
        }
    }
    if (!owed.make_checks(plan.records.steps, check))
        return false;
    walk_last_marker(plan, out);
    return true;
}

// Reduces whole plots to their requests on worker threads; its batches are
// kept from plot to plot, and from drawing to drawing while the drawable's
// size stays.
class PlotReducer {
public:
    PlotReducer() = default;
    PlotReducer(const PlotReducer &) = delete;
    PlotReducer &operator=(const PlotReducer &) = delete;
    ~PlotReducer();

    // Reduces every step of the plan and its last marker to requests of the
    // colour pixel, making the event checks owed. On worker threads the
    // calling thread makes them as the steps done make them due, after each
    // of its pieces and while it waits (run_pieces), through check(n) with
    // the number n of checks due. False when a check stopped the reduction;
    // out then holds the requests of what a walk in order draws until the
    // check after owed.reached steps, so that what was drawn is not lost.
    bool reduce(const WalkPlan &plan, unsigned long pixel, PlotRequests *out, ChecksOwed &owed, const Checks &check);

private:
    bool reduce_in_pieces(const WalkPlan &plan, ChecksOwed &owed, const Checks &check);
    void prepare(unsigned width, unsigned height, unsigned threads);
    PlotBatch &batch(unsigned thread);

    unsigned width_ = 0, height_ = 0;
    unsigned slots_ = 0;                // batches_ has room for this many threads
    PlotBatch **batches_ = nullptr;     // each thread's batch, made on first use
    unsigned char *used_ = nullptr;     // whether each thread's batch holds anything
    Buffer<PlotBatch *> used_batches_;  // the batches that hold a part of the plot
    Buffer<StepSpan> parts_;            // the spans cut into parts of at most one piece
    Buffer<size_t> pieces_;             // index of each piece's first part, and one past the last
    Buffer<size_t> done_at_;            // per piece: the steps done with it and every piece before
};
