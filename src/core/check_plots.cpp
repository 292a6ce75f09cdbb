// Validation of the requested plots. Messages name the y field before the x
// field; plot numbers count from 1.
//
// The x field of a function plot must increase. Many plots may share one x
// field (thousands of function plots of one input do), so each x field is
// compared once, before the plots are gone through in order: its values are
// cut into pieces that worker threads (workers.h) compare at the same time,
// and the first value that does not increase is the least one found in its
// pieces. Only the x fields of the plots before the first plot whose fields
// are missing or of unequal lengths are compared, since that plot ends the
// process before any later plot is examined. So every message, and the plot
// it names, is that of examining each plot in turn.
//
// With --tolerant, whose blank lines and missing values are NaN, a value
// that is not a number is passed over instead, and each number must be
// greater than the number before it, also across a break in the line: a
// piece then compares its first number with the last number before the
// piece.
#include "check_plots.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "buffer.h"
#include "workers.h"

namespace {

// Values compared in one piece of work, and per thread worth starting.
constexpr unsigned long PIECE_VALUES = 1ul << 18;
constexpr unsigned long THREAD_VALUES = 1ul << 20;

// Whether both fields of plot i are loaded.
bool fields_loaded(const Plot *plot, int i)
{
    const int x = plot->list[i][0], y = plot->list[i][1];
    return x >= 0 && y >= 0 && x < plot->dim && y < plot->dim;
}

// Whether the fields of plot i, both loaded, hold as many points.
bool same_lengths(const Plot *plot, int i)
{
    return plot->num_points[plot->list[i][0]] == plot->num_points[plot->list[i][1]];
}

// The first plot whose fields are not loaded or not of the same length, or
// num_plots when there is none.
int first_plot_with_bad_fields(const Plot *plot)
{
    for (int i = 0; i < plot->num_plots; ++i)
        if (!fields_loaded(plot, i) || !same_lengths(plot, i))
            return i;
    return plot->num_plots;
}

// Value numbers [from, to) of one field, whose values from - 1 to to - 1 a
// piece compares.
struct Piece {
    int field;
    unsigned long from, to;
};

// For every field marked in `compared`, the number (from 1) of its first
// value that is not greater than the one before it, as a walk from its first
// value finds it; 0 when the field increases throughout or is not compared.
// A comparison with a NaN counts as increasing, or with pass_over_nan NaN is
// passed over. The array is the caller's, to free.
unsigned long *first_non_increases_of(const Plot *plot, const bool *compared, bool pass_over_nan)
{
    const size_t dim = plot->dim > 0 ? static_cast<size_t>(plot->dim) : 1;
    // ULONG_MAX while nothing is found in a field that is compared.
    unsigned long *first = LG_CALLOC(unsigned long, dim);
    Buffer<Piece> pieces;
    unsigned long values = 0;
    for (int x = 0; x < plot->dim; ++x) {
        if (!compared[x] || plot->data[x] == nullptr)
            continue;
        first[x] = ULONG_MAX;
        const unsigned long count = plot->num_points[x];
        for (unsigned long from = 1; from < count; from += PIECE_VALUES)
            pieces.push(Piece{x, from, std::min(count, from + PIECE_VALUES)});
        values += count;
    }
    const auto compare = [&](size_t k, unsigned) {
        const Piece &p = pieces[k];
        std::atomic_ref<unsigned long> found(first[p.field]);
        // A value before the piece already fails.
        if (found.load(std::memory_order_relaxed) < p.from)
            return;
        const Data *r = plot->data[p.field];
        const auto fails_at = [&](unsigned long n) {
            unsigned long seen = found.load(std::memory_order_relaxed);
            while (n < seen && !found.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
            }
        };
        if (pass_over_nan) {
            double last = r[p.from - 1].value;
            for (unsigned long m = p.from - 1; last != last && m-- > 0;)
                last = r[m].value;
            for (unsigned long n = p.from; n < p.to; ++n) {
                const double v = r[n].value;
                if (v != v)
                    continue;
                if (last >= v)
                    return fails_at(n);
                last = v;
            }
            return;
        }
        for (unsigned long n = p.from; n < p.to; ++n) {
            if (r[n - 1].value >= r[n].value)
                return fails_at(n);
        }
    };
    run_pieces(pieces.size, threads_for(values / THREAD_VALUES), compare, [] { return true; });
    for (size_t k = 0; k < dim; ++k)
        if (first[k] == ULONG_MAX)
            first[k] = 0;
    return first;
}

// The same for the x fields of the function plots before plot `until`.
unsigned long *first_non_increases(const Plot *plot, int until, bool pass_over_nan)
{
    bool *compared = LG_CALLOC(bool, plot->dim > 0 ? static_cast<size_t>(plot->dim) : 1);
    for (int i = 0; i < until; ++i)
        if (!(plot->plot_opt[i] & PLOT_PHASE))
            compared[plot->list[i][0]] = true;
    unsigned long *first = first_non_increases_of(plot, compared, pass_over_nan);
    free(compared);
    return first;
}

bool passes_over_nan(const Plot *plot)
{
    return (plot->flags & FLAG_TOLERANT) && !(plot->flags & FLAG_BINARY);
}

}  // namespace

unsigned long first_non_increase(const Plot *plot, int field)
{
    if (field < 0 || field >= plot->dim)
        return 0;
    bool *compared = LG_CALLOC(bool, static_cast<size_t>(plot->dim));
    compared[field] = true;
    unsigned long *first = first_non_increases_of(plot, compared, passes_over_nan(plot));
    const unsigned long n = first[field];
    free(compared);
    free(first);
    return n;
}

void report_no_increase(const char *label, int plot_number, long value)
{
    fprintf(stderr,
            "lumigraf ERROR: The data in field %s , plot number %d, value number %ld "
            "did not increase for the previous value.\n",
            label, plot_number, value);
    fprintf(stderr, "So you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n");
}

void check_plots(Plot *plot)
{
    // Ticks on a frame need one scale for all plots.
    if (plot->num_plots == 1 || (plot->flags & FLAG_GRID))
        plot->flags |= FLAG_SAME_SCALE;
    unsigned long *first = first_non_increases(plot, first_plot_with_bad_fields(plot), passes_over_nan(plot));
    for (int i = 0; i < plot->num_plots; ++i) {
        if (plot->flags & FLAG_NO_LINES)
            plot->plot_opt[i] |= FLAG_NO_LINES;
        const int x = plot->list[i][0], y = plot->list[i][1];
        if (!fields_loaded(plot, i)) {
            fprintf(stderr,
                    "lumigraf ERROR: You you only loaded %d data fields so you can't plot "
                    "data field %d VS field %d\n",
                    plot->dim, y, x);
            fprintf(stderr, "Note: counting starts at 0\n");
            exit(1);
        }
        if (!same_lengths(plot, i)) {
            fprintf(stderr, "lumigraf ERROR: I can't plot %s (%ld points) VS %s (%ld points)\n", plot->label[y],
                    static_cast<long>(plot->num_points[y]), plot->label[x], static_cast<long>(plot->num_points[x]));
            exit(1);
        }
        if (plot->plot_opt[i] & PLOT_PHASE)
            continue;
        if (const unsigned long n = first[x]) {
            report_no_increase(plot->label[x], i + 1, static_cast<long>(n));
            // A plot that cannot be drawn is a failure, so the status is 1.
            exit(1);
        }
    }
    free(first);
}
