// The plan of one plot's walk and its reduction on worker threads.
#include "plot_walk.h"

#include "workers.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// Steps per piece: enough work to outweigh taking a piece, little enough
// that the calling thread gets to its check often and a busy thread does
// not hold up the others for long.
constexpr size_t PIECE_STEPS = size_t{1} << 14;
// Fewer steps than this per thread are not worth a thread.
constexpr size_t THREAD_STEPS = size_t{1} << 16;

}  // namespace

void plan_level_walk(const Plot *plot, int i, int L, unsigned width, unsigned height, WalkPlan *plan)
{
    // The records of a field lie in one array, so the walk goes by index,
    // from the start record to the end record.
    WalkRecords &w = plan->records;
    w.x = plot->start[L][i][0];
    w.y = plot->start[L][i][1];
    w.steps = static_cast<size_t>(plot->end[L][i][0] - w.x);
    const int fx = plot->list[i][0], fy = plot->list[i][1];
    w.x_field = plot->data[fx];
    w.y_field = plot->data[fy];
    w.x_count = plot->num_points[fx];
    w.y_count = plot->num_points[fy];
    w.function_plot = !(plot->plot_opt[i] & PLOT_PHASE);
    w.lines = !(plot->plot_opt[i] & FLAG_NO_LINES);
    w.view = view_of(plot, i, L);
    w.W = width;
    w.H = height;
    plan->zoomed = L != 0;
    plan->last_column = width - 1.0;
    plan->last_row = height - 1.0;
    plan->spans.size = 0;
    plan->spans.push(StepSpan{0, w.steps});
    // Unzoomed, the clipping passes every segment through without a word.
    plan->quiet = !plan->zoomed;
}

bool plan_walk(const Plot *plot, int i, unsigned width, unsigned height, WalkPlan *plan,
               const std::function<bool()> &check)
{
    // Only the event loop zooms, so the level and its range of records stay
    // as they are while a drawing lasts.
    plan_level_walk(plot, i, plot->zoom_level, width, height, plan);
    if (plan->zoomed)
        return visible_steps(plan->records, &plan->spans, &plan->quiet, check);
    return true;
}

PlotReducer::~PlotReducer()
{
    for (unsigned t = 0; t < slots_; ++t)
        delete batches_[t];
    std::free(batches_);
    std::free(used_);
}

// Batches for a drawable of width x height, with room for `threads` of them.
void PlotReducer::prepare(unsigned width, unsigned height, unsigned threads)
{
    if (width != width_ || height != height_) {
        for (unsigned t = 0; t < slots_; ++t) {
            delete batches_[t];
            batches_[t] = nullptr;
        }
        width_ = width;
        height_ = height;
    }
    if (threads > slots_) {
        batches_ = LG_REALLOC(batches_, threads);
        used_ = LG_REALLOC(used_, threads);
        for (unsigned t = slots_; t < threads; ++t) {
            batches_[t] = nullptr;
            used_[t] = 0;
        }
        slots_ = threads;
    }
}

PlotBatch &PlotReducer::batch(unsigned thread)
{
    used_[thread] = 1;
    if (!batches_[thread]) {
        batches_[thread] = new (std::nothrow) PlotBatch(width_, height_);
        LG_CHECK(NULL != batches_[thread]);
    }
    return *batches_[thread];
}

bool PlotReducer::reduce(const WalkPlan &plan, unsigned long pixel, PlotRequests *out, ChecksOwed &owed,
                         const Checks &check)
{
    // Room for more threads' batches is made when a plot is worth them.
    prepare(static_cast<unsigned>(plan.records.W), static_cast<unsigned>(plan.records.H), 1);
    PlotBatch &first = batch(0);
    bool completed;
    if (!plan.quiet) {
        // Steps that may print: in order, the checks where they fall.
        {
            PlotBatch::Writer in_order(first);
            completed = walk_in_order(plan, owed, in_order, check);
        }
        first.drop_repeats();
    } else {
        completed = reduce_in_pieces(plan, owed, check);
    }
    first.finish(pixel, out);
    return completed;
}

bool PlotReducer::reduce_in_pieces(const WalkPlan &plan, ChecksOwed &owed, const Checks &check)
{
    // The spans up to the last check cut into pieces of some PIECE_STEPS
    // steps walked, each ending where a check comes. A piece counts the
    // steps left out before it as done with it. The steps after the last
    // check, fewer than a check's worth, are walked once every check is made.
    const size_t steps = plan.records.steps, last_check = owed.last_check_by(steps);
    parts_.size = pieces_.size = done_at_.size = 0;
    pieces_.push(0);
    size_t in_piece = 0, walked = 0;
    size_t ends_at = 0;  // where the piece going on ends, once it has its steps; else 0
    auto end_piece = [&](size_t at) {
        pieces_.push(parts_.size);
        done_at_.push(at);
        in_piece = ends_at = 0;
    };
    for (const StepSpan &s : plan.spans) {
        const size_t b = std::min(s.b, last_check);
        for (size_t a = s.a; a < b;) {
            if (ends_at && a >= ends_at) {
                end_piece(ends_at);
                continue;
            }
            size_t until = ends_at ? std::min(b, ends_at) : std::min(b, a + (PIECE_STEPS - in_piece));
            parts_.push(StepSpan{a, until});
            in_piece += until - a;
            walked += until - a;
            a = until;
            if (!ends_at && in_piece == PIECE_STEPS)
                ends_at = owed.at_or_after(a);
            if (ends_at && a == ends_at)
                end_piece(ends_at);
        }
    }
    if (in_piece)
        end_piece(last_check);
    size_t pieces = pieces_.size - 1;
    unsigned threads = threads_for(walked / THREAD_STEPS);
    prepare(width_, height_, threads);

    std::atomic<size_t> done{0};
    auto work = [&](size_t piece, unsigned thread) {
        PlotBatch &b = batch(thread);
        for (size_t p = pieces_[piece]; p < pieces_[piece + 1]; ++p) {
            PlotBatch::Writer out(b);
            walk_steps(plan, parts_[p].a, parts_[p].b, out);
        }
        size_t before = piece ? done_at_[piece - 1] : 0;
        done.fetch_add(done_at_[piece] - before, std::memory_order_relaxed);
    };
    bool completed = run_pieces(pieces, threads, work,
                                [&] { return owed.make_checks(done.load(std::memory_order_relaxed), check); });
    PlotBatch &first = batch(0);
    if (!completed) {
        // Every piece taken is done: the first ones, up to a check.
        owed.reached = done.load();
    } else if (!owed.make_checks(steps, check)) {
        owed.reached = last_check;
        completed = false;
    } else {
        PlotBatch::Writer tail(first);
        for (const StepSpan &s : plan.spans)
            if (s.b > last_check)
                walk_steps(plan, std::max(s.a, last_check), s.b, tail);
    }
    // The batches used, first among them; each drops its repeated lines on
    // a thread, then the first takes over the others.
    used_batches_.size = 0;
    for (unsigned t = 0; t < slots_; ++t)
        if (used_[t]) {
            used_[t] = 0;
            used_batches_.push(batches_[t]);
        }
    run_pieces(
        used_batches_.size, threads, [&](size_t i, unsigned) { used_batches_[i]->drop_repeats(); },
        [] { return true; });
    for (size_t i = 1; i < used_batches_.size; ++i)
        first.absorb(*used_batches_[i]);
    if (completed) {
        PlotBatch::Writer last(first);
        walk_last_marker(plan, last);
    }
    return completed;
}
