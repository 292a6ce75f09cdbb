// The steps a zoomed walk leaves out draw nothing and print nothing: for
// random data (NaN and inf among it, x rising or not), random views down to
// magnifications of 1e13 and random window sizes, and for zooms at either
// end of a field, walking only the steps listed gives the very lines,
// markers and warnings of walking every step, and a walk said to be quiet
// prints nothing.
#include <gtest/gtest.h>

#include "data_input.h"
#include "plot.h"
#include "plot_walk.h"
#include "visible_records.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Every line and marker of a walk, in order.
struct Recorder {
    std::vector<int> *out;
    void line(int xa, int ya, int xb, int yb) { out->insert(out->end(), {1, xa, ya, xb, yb}); }
    void marker(int px, int py) { out->insert(out->end(), {2, px, py}); }
};

std::vector<Data> records(const std::vector<double> &v)
{
    std::vector<Data> r(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        r[i] = Data{v[i]};
    return r;
}

// Data of one of several kinds, with NaN and inf sprinkled in at random.
struct Fields {
    std::vector<double> x, y;
    bool function_plot;
};

Fields make_fields(std::mt19937 &gen)
{
    size_t n = std::uniform_int_distribution<size_t>(70000, 200000)(gen);
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> normal(0, 1);
    Fields f;
    f.x.resize(n);
    f.y.resize(n);
    int kind = std::uniform_int_distribution<int>(0, 4)(gen);
    f.function_plot = kind <= 2;
    double x = 0, walk = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(n);
        switch (kind) {
        case 0:  // a function plot of noise
            f.x[i] = static_cast<double>(i);
            f.y[i] = normal(gen);
            break;
        case 1:  // rising by random gaps, a smooth curve
            f.x[i] = x += unit(gen);
            f.y[i] = std::sin(40 * t);
            break;
        case 2:  // x restarting lower after each NaN, a random walk
            f.x[i] = i % 30011 == 30010 ? NaN : static_cast<double>(i % 30011) * (i / 30011 % 2 ? 0.3 : 1.7);
            f.y[i] = walk += normal(gen);
            break;
        case 3:  // a spiral
            f.x[i] = (1.05 - t) * std::cos(t * 600);
            f.y[i] = (1.05 - t) * std::sin(t * 600);
            break;
        default:  // clusters
            f.x[i] = static_cast<double>(i / 5000 % 7) + 0.01 * normal(gen);
            f.y[i] = static_cast<double>(i / 3000 % 5) + 0.01 * normal(gen);
            break;
        }
    }
    size_t holes = std::uniform_int_distribution<size_t>(0, 40)(gen);
    for (size_t h = 0; h < holes; ++h) {
        size_t i = std::uniform_int_distribution<size_t>(0, n - 1)(gen);
        double v = h % 3 == 0 ? NaN : h % 3 == 1 ? inf : -inf;
        // The x of a function plot takes only NaN, which the plot checks let through.
        if (h % 2 && !f.function_plot)
            f.x[i] = v;
        else if (h % 2)
            f.x[i] = NaN;
        else
            f.y[i] = v;
    }
    return f;
}

// The factors of the unzoomed view of [lo, hi] of each axis in a W x H
// window, magnified by m about the window position c.
View random_view(const Fields &f, double W, double H, std::mt19937 &gen)
{
    auto range = [](const std::vector<double> &v, double *lo, double *hi) {
        *lo = INFINITY, *hi = -INFINITY;
        for (double e : v)
            if (std::isfinite(e))
                *lo = std::min(*lo, e), *hi = std::max(*hi, e);
        if (*lo == *hi)
            *hi += 1;
    };
    double xl, xh, yl, yh;
    range(f.x, &xl, &xh);
    range(f.y, &yl, &yh);
    View v;
    v.scale[0] = W / (xh - xl), v.shift[0] = -v.scale[0] * xl;
    v.scale[1] = H / (yl - yh), v.shift[1] = -v.scale[1] * yh;
    std::uniform_real_distribution<double> unit(0, 1);
    auto magnification = [&] { return std::exp(unit(gen) * std::log(1e13)); };
    double mx = magnification(), my = unit(gen) < 0.3 ? mx * (0.5 + unit(gen)) : magnification();
    // About a record's position, or anywhere from half a window before to half after.
    double cx = (unit(gen) * 2 - 0.5) * W, cy = (unit(gen) * 2 - 0.5) * H;
    size_t j = std::uniform_int_distribution<size_t>(0, f.x.size() - 1)(gen);
    double X = 0.95 * (v.scale[0] * f.x[j] + v.shift[0]) + W * 0.025;
    double Y = 0.95 * (v.scale[1] * f.y[j] + v.shift[1]) + H * 0.025;
    if (unit(gen) < 0.8 && std::isfinite(X) && std::isfinite(Y))
        cx = X + (unit(gen) - 0.5) / mx, cy = Y + (unit(gen) - 0.5) / my;
    v.z_scale[0] = 0.95 * mx, v.z_scale[1] = 0.95 * my;
    v.z_shift[0] = mx * (W * 0.025 - cx) + W / 2;
    v.z_shift[1] = my * (H * 0.025 - cy) + H / 2;
    return v;
}

// The plan of a zoomed walk over every record of xs and ys in a W x H window.
void plan_zoomed(WalkPlan *plan, const std::vector<Data> &xs, const std::vector<Data> &ys, double W, double H,
                 bool function_plot, bool lines, const View &view)
{
    WalkRecords &w = plan->records;
    w.W = W;
    w.H = H;
    w.x = w.x_field = xs.data();
    w.y = w.y_field = ys.data();
    w.x_count = w.y_count = xs.size();
    w.steps = xs.size() - 1;
    w.function_plot = function_plot;
    w.lines = lines;
    w.view = view;
    plan->zoomed = true;
    plan->last_column = W - 1;
    plan->last_row = H - 1;
}

// Lists the visible steps of the plan and requires that walking them gives
// the lines, markers and messages of walking every step, and nothing
// printed when the walk is said to be quiet.
void expect_listed_steps_draw_the_same(WalkPlan &plan, const std::string &what)
{
    const WalkRecords &w = plan.records;
    std::vector<int> all, listed;
    Recorder every{&all}, some{&listed};
    plan.spans.size = 0;
    plan.spans.push(StepSpan{0, w.steps});
    std::string all_messages = capture_stderr([&] {
        walk_steps(plan, 0, w.steps, every);
        walk_last_marker(plan, every);
    });
    ASSERT_TRUE(visible_steps(w, &plan.spans, &plan.quiet, [] { return true; }));
    size_t walked = 0, last = 0;
    for (const StepSpan &s : plan.spans) {
        ASSERT_LE(last, s.a);
        ASSERT_LT(s.a, s.b);
        ASSERT_LE(s.b, w.steps);
        last = s.b;
        walked += s.b - s.a;
    }
    std::string listed_messages = capture_stderr([&] {
        for (const StepSpan &s : plan.spans)
            walk_steps(plan, s.a, s.b, some);
        walk_last_marker(plan, some);
    });
    const std::string where = what + ", " + std::to_string(walked) + " of " + std::to_string(w.steps) + " steps walked";
    ASSERT_EQ(listed, all) << where;
    ASSERT_EQ(listed_messages, all_messages) << where;
    if (plan.quiet) {
        ASSERT_EQ(all_messages, "") << where;
    }
}

}  // namespace

TEST(VisibleSteps, LeftOutStepsDrawAndPrintNothing)
{
    maxint = MAXINT_VALUE;
    std::mt19937 gen(2024);
    for (int round = 0; round < 60; ++round) {
        Fields f = make_fields(gen);
        std::vector<Data> xs = records(f.x), ys = records(f.y);
        forget_record_summaries();
        for (int view = 0; view < 6; ++view) {
            WalkPlan plan;
            const double W = std::uniform_int_distribution<int>(2, 1500)(gen);
            const double H = std::uniform_int_distribution<int>(2, 1200)(gen);
            plan_zoomed(&plan, xs, ys, W, H, f.function_plot, view % 4 != 3, random_view(f, W, H, gen));
            expect_listed_steps_draw_the_same(plan, "round " + std::to_string(round) + " view " + std::to_string(view));
        }
    }
}

// Zooms whose first visible record is the field's first, or whose last is
// the field's last: the steps listed reach the end of the field, and walking
// them still draws what walking every step draws.
TEST(VisibleSteps, ZoomsAtTheFirstAndTheLastRecord)
{
    maxint = MAXINT_VALUE;
    const size_t n = 100000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = static_cast<double>(i);
        y[i] = std::sin(static_cast<double>(i) / 300);
    }
    std::vector<Data> xs = records(x), ys = records(y);
    forget_record_summaries();
    const double W = 600, H = 400;
    struct Case {
        bool at_last;   // the column given is the last record's, else the first's
        double column;  // of that record
        double magnification;
        bool lines;
    } cases[] = {
        {false, -0.5, 50, true},
        {false, 0, 50, true},
        {false, 0.5, 1000, true},
        {false, 10, 50, false},
        {false, 10, 3, true},
        {true, W - 10, 50, true},
        {true, W - 1, 1000, true},
        {true, W - 0.5, 50, false},
        {true, W - 10, 3, true},
        {true, W - 1.5, 7, false},
        // Shallow: more records in view than a walk without summaries takes.
        {false, 0.5, 1.2, true},
        {false, 3, 1.2, false},
        {true, W - 1, 1.2, true},
        {true, W - 4, 1.2, false},
    };
    for (const Case &c : cases) {
        View v;
        v.scale[0] = W / static_cast<double>(n - 1), v.shift[0] = 0;
        v.scale[1] = H / -2.0, v.shift[1] = H / 2;
        v.z_scale[0] = 0.95 * c.magnification, v.z_scale[1] = 0.95;
        v.z_shift[1] = 0.025 * H;
        // Record 0 at x = 0 maps to z_shift, record n - 1 to W z_scale + z_shift.
        v.z_shift[0] = c.at_last ? c.column - W * v.z_scale[0] : c.column;
        WalkPlan plan;
        plan_zoomed(&plan, xs, ys, W, H, true, c.lines, v);
        const std::string what = std::string(c.at_last ? "last" : "first") + " record at column " +
                                 std::to_string(c.column) + ", magnified " + std::to_string(c.magnification) +
                                 (c.lines ? "" : ", no lines");
        expect_listed_steps_draw_the_same(plan, what);
        ASSERT_GT(plan.spans.size, 0u) << what;
        if (c.at_last)
            EXPECT_EQ(plan.spans[plan.spans.size - 1].b, n - 1) << what;
        else
            EXPECT_EQ(plan.spans[0].a, 0u) << what;
    }
}

namespace {

// The read-outs' cursor walk as the loops it stands for: a record whose
// value is not a number is walked past, for X a number.
size_t plain_walk(const std::vector<Data> &r, size_t k, double X)
{
    auto past = [X](double v) { return v != v && X == X; };
    while ((X > r[k].value || past(r[k].value)) && k != r.size() - 1)
        ++k;
    while ((X < r[k].value || past(r[k].value)) && k != 0)
        --k;
    return k;
}

// Fields of every shape the walk must pass exactly: increasing with and
// without ties, NaN alone, in runs and at either end, infinities, values that
// fall and rise, one value throughout, no number at all.
std::vector<double> walk_field(int kind, size_t n, std::mt19937 &gen)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i);
        double table[] = {t, std::floor(t / 37), std::floor(t / 37), std::sin(t / 500) * 100, 3, NaN, t, unit(gen)};
        v[i] = table[kind];
    }
    auto sprinkle = [&](double value, double rate) {
        for (double &x : v)
            if (unit(gen) < rate)
                x = value;
    };
    if (kind == 2) {  // ties and single NaN records
        sprinkle(NaN, 0.001);
    } else if (kind == 6) {  // runs of NaN, the ends NaN, infinities
        for (size_t a = n / 5; a < n; a += n / 3 + 1)
            for (size_t k = a; k < std::min(n, a + n / 10 + 1); ++k)
                v[k] = NaN;
        v[0] = -inf;
        v[n - 1] = NaN;
        sprinkle(inf, 0.0002);
    }
    return v;
}

}  // namespace

// The cursor walk ends where the loops end, for every kind of field, for
// starts at either end and at random, and for X at the values themselves,
// next to them, between them, beyond either end, infinite and NaN.
TEST(CursorWalk, EndsWhereTheLoopsEnd)
{
    std::mt19937 gen(21);
    const size_t sizes[] = {1, 2, 3, 130, 5000, 300000};
    for (int kind = 0; kind < 8; ++kind)
        for (size_t n : sizes) {
            std::vector<Data> r = records(walk_field(kind, n, gen));
            std::uniform_int_distribution<size_t> index(0, n - 1);
            for (int trial = 0; trial < 300; ++trial) {
                size_t start = trial % 3 == 0 ? 0 : trial % 3 == 1 ? n - 1 : index(gen);
                double v = r[index(gen)].value;
                double near = v == v ? std::nextafter(v, trial % 2 ? inf : -inf) : v;
                double X_table[] = {v,   near,  std::uniform_real_distribution<double>(-10, n + 10.0)(gen), -inf, inf,
                                    NaN, -1e300};
                double X = X_table[trial % 7];
                ASSERT_EQ(cursor_walk(r.data(), n, start, X), plain_walk(r, start, X))
                    << "kind " << kind << ", " << n << " records, from " << start << " to X " << X;
            }
            // The next field may take the same address.
            forget_record_summaries();
        }
}
