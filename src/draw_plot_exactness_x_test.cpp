// The drawing sends each distinct line and marker pixel once instead of every
// line and marker of the data, walks only the records that can change a
// pixel when zoomed, and reduces a plot on worker threads. None of that may
// change a single pixel or a single message: each case here is drawn into
// one pixmap the straightforward way (every segment of the zoom level's
// range, then the marker of its first point, each with its colour set anew)
// and into another by Draw_plot, with one, two and many worker threads, and
// the pictures are compared pixel by pixel, the warnings on standard error
// line by line.
#include <gtest/gtest.h>

#include "data_input.h"
#include "draw_axis.h"
#include "draw_plot.h"
#include "malloc_scale_and_stuff.h"
#include "plot.h"
#include "plot_fixture.h"
#include "view.h"
#include "visible_records.h"
#include "workers.h"
#include "xserver.h"

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

constexpr unsigned W = 533, H = 300;

// The level-0 factors of the window scaling for a W x H drawable.
void set_factors(Plot *p)
{
    int n = p->num_plots;
    double cx[2] = {0, 0}, cy[2] = {0, 0};
    if (p->flags & FLAG_SAME_SCALE) {
        cx[0] = p->min[p->list[0][0]], cx[1] = p->max[p->list[0][0]];
        cy[0] = p->min[p->list[0][1]], cy[1] = p->max[p->list[0][1]];
        for (int i = 1; i < n; ++i) {
            cx[0] = std::min(cx[0], p->min[p->list[i][0]]), cx[1] = std::max(cx[1], p->max[p->list[i][0]]);
            cy[0] = std::min(cy[0], p->min[p->list[i][1]]), cy[1] = std::max(cy[1], p->max[p->list[i][1]]);
        }
        if (cx[0] == cx[1])
            cx[1] += 1;
        if (cy[0] == cy[1])
            cy[1] += 1;
    }
    for (int i = 0; i < n; ++i) {
        double r[2][2];
        for (int k = 0; k < 2; ++k) {
            int f = p->list[i][k];
            double lo = p->min[f], hi = p->max[f];
            if (lo == hi)
                lo -= n - i, hi += i + 1;
            r[k][0] = lo, r[k][1] = hi;
        }
        if (p->flags & FLAG_SAME_SCALE)
            r[0][0] = cx[0], r[0][1] = cx[1], r[1][0] = cy[0], r[1][1] = cy[1];
        p->scale[i][0] = W / (r[0][1] - r[0][0]);
        p->shift[i][0] = -p->scale[i][0] * r[0][0];
        p->scale[i][1] = H / (r[1][0] - r[1][1]);
        p->shift[i][1] = -p->scale[i][1] * r[1][1];
    }
    p->z_scale[0][0] = p->z_scale[0][1] = 0.95;
    p->z_shift[0][0] = W * (1 - 0.95) / 2;
    p->z_shift[0][1] = H * (1 - 0.95) / 2;
}

// A zoom level magnifying x by mx and y by my around the window position
// (cx, cy) of level 0, which it puts in the middle of the window.
void zoom_into(Plot *p, double mx, double my, double cx, double cy)
{
    p->zoom_level = 1;
    p->z_scale[1][0] = p->z_scale[0][0] * mx;
    p->z_scale[1][1] = p->z_scale[0][1] * my;
    p->z_shift[1][0] = mx * (p->z_shift[0][0] - cx) + W / 2.0;
    p->z_shift[1][1] = my * (p->z_shift[0][1] - cy) + H / 2.0;
    for (int i = 0; i < p->num_plots; ++i)
        for (int k = 0; k < 2; ++k) {
            p->start[1][i][k] = p->start[0][i][k];
            p->end[1][i][k] = p->end[0][i][k];
        }
}

// Every segment and every marker, one request each, in the order of the data.
void draw_straightforward(Win *win, Plot *plot, Drawable d)
{
    Display *dpy = win->display;
    if ((plot->flags & FLAG_SAME_SCALE) && !(plot->flags & FLAG_NO_AXES))
        draw_axis(win, plot, d, W, H);
    int L = plot->zoom_level;
    auto X = [&](int i, double v) { return view_of(plot, i).x(v); };
    auto Y = [&](int i, double v) { return view_of(plot, i).y(v); };
    auto marker = [&](int i, double x, double y) {
        if (!(-1 < x && x < W && -1 < y && y < H))
            return;
        XSetForeground(dpy, win->gc, plot->point_color[i]);
        int px = static_cast<int>(x), py = static_cast<int>(y);
        const int ring[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 1}};
        for (const auto &r : ring)
            XDrawPoint(dpy, d, win->gc, px + r[0], py + r[1]);
    };
    for (int i = 0; i < plot->num_plots; ++i) {
        Data *px = plot->start[L][i][0], *py = plot->start[L][i][1];
        double X0 = X(i, px->value), Y0 = Y(i, py->value);
        while (px != plot->end[L][i][0]) {
            double X1 = X(i, px->next->value), Y1 = Y(i, py->next->value);
            bool finite = std::isfinite(X0) && std::isfinite(Y0) && std::isfinite(X1) && std::isfinite(Y1);
            int xa, ya, xb, yb;
            if (!(plot->plot_opt[i] & FLAG_NO_LINES) && finite &&
                check_range(plot, X0, Y0, X1, Y1, W, H, W - 1.0, H - 1.0, &xa, &ya, &xb, &yb) == 1) {
                XSetForeground(dpy, win->gc, plot->line_color[i]);
                XDrawLine(dpy, d, win->gc, xa, ya, xb, yb);
            }
            marker(i, X0, Y0);
            px = px->next, py = py->next, X0 = X1, Y0 = Y1;
        }
        marker(i, X0, Y0);
    }
    XSync(dpy, False);
}

struct Case {
    const char *name;
    std::function<std::vector<std::vector<double>>()> fields;
    std::vector<std::pair<int, int>> plots;
    int flags;
    std::vector<int> options;
    double zoom;  // magnification of a zoom level, 0 for the unzoomed view
    double zoom_x, zoom_y;
};

std::vector<double> count(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<double>(i);
    return v;
}

std::vector<double> noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> d(0, 1);
    std::vector<double> v(n);
    for (auto &x : v)
        x = d(gen);
    return v;
}

std::vector<double> sine(size_t n, double periods)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = std::sin(periods * 2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
    return v;
}

std::vector<double> steps(size_t n, size_t width)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<double>((i / width) % 7) * ((i / width) % 2 ? 1 : -1);
    return v;
}

// The cases are a table, one case a line or two.
// clang-format off
const Case cases[] = {
    {"DenseNoise", [] { return std::vector{count(300000), noise(300000, 1)}; }, {{0, 1}}, 0, {}, 0, 0, 0},
    {"SmoothCurve", [] { return std::vector{count(300000), sine(300000, 3)}; }, {{0, 1}}, 0, {}, 0, 0, 0},
    {"Steps", [] { return std::vector{count(200000), steps(200000, 2500)}; }, {{0, 1}}, 0, {}, 0, 0, 0},
    {"FewPoints", [] { return std::vector{count(40), sine(40, 1)}; }, {{0, 1}}, 0, {}, 0, 0, 0},
    {"SeveralPlots",
     [] { return std::vector{count(100000), noise(100000, 2), sine(100000, 2), steps(100000, 3000)}; },
     {{0, 1}, {0, 2}, {0, 3}}, 0, {}, 0, 0, 0},
    {"SeveralPlotsSameScale",
     [] { return std::vector{count(100000), noise(100000, 3), sine(100000, 5), steps(100000, 999)}; },
     {{0, 1}, {0, 2}, {0, 3}}, FLAG_SAME_SCALE, {}, 0, 0, 0},
    {"NoLines", [] { return std::vector{count(200000), noise(200000, 4)}; }, {{0, 1}}, FLAG_NO_LINES, {}, 0, 0, 0},
    {"PhaseNoise", [] { return std::vector{noise(100000, 5), noise(100000, 6)}; }, {{0, 1}}, 0, {PLOT_PHASE}, 0, 0, 0},
    {"PhaseCircleManyTurns", [] { return std::vector{sine(200000, 50), [] {
         auto c = sine(200000, 50); auto s = count(200000);
         for (size_t i = 0; i < s.size(); ++i) c[i] = std::cos(50 * 2 * M_PI * s[i] / 200000.0);
         return c; }()}; }, {{0, 1}}, 0, {PLOT_PHASE}, 0, 0, 0},
    {"ZoomedNoise", [] { return std::vector{count(300000), noise(300000, 7)}; }, {{0, 1}}, 0, {}, 9, 200, 120},
    {"ZoomedCurve", [] { return std::vector{count(300000), sine(300000, 4)}; }, {{0, 1}}, 0, {}, 25, 133, 40},
    {"ZoomedSteps", [] { return std::vector{count(200000), steps(200000, 4000)}; }, {{0, 1}}, 0, {}, 40, 300, 150},
    {"ZoomedSeveralPlots",
     [] { return std::vector{count(100000), noise(100000, 8), sine(100000, 2), steps(100000, 5000)}; },
     {{0, 1}, {0, 2}, {0, 3}}, FLAG_SAME_SCALE, {}, 6, 100, 200},
    {"DeepZoom", [] { return std::vector{count(20000), noise(20000, 9)}; }, {{0, 1}}, 0, {}, 3e6, 260.3, 150.7},
    {"NonFinite", [] {
         auto y = sine(50000, 2);
         for (size_t i = 0; i < y.size(); i += 97) y[i] = std::numeric_limits<double>::quiet_NaN();
         for (size_t i = 13; i < y.size(); i += 1013) y[i] = std::numeric_limits<double>::infinity();
         auto x = count(50000);
         return std::vector{x, y}; }, {{0, 1}}, 0, {}, 0, 0, 0},
};
// clang-format on

// Cases are shown by name.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// NaN and inf in the data would spoil the ranges: they come from the finite values.
void finite_ranges(Plot *plot)
{
    for (int k = 0; k < plot->dim; ++k) {
        double lo = INFINITY, hi = -INFINITY;
        for (unsigned long j = 0; j < plot->num_points[k]; ++j)
            if (std::isfinite(plot->data[k][j].value))
                lo = std::min(lo, plot->data[k][j].value), hi = std::max(hi, plot->data[k][j].value);
        plot->min[k] = lo, plot->max[k] = hi;
    }
}

// The worker counts every drawing is made with: one, two and many.
constexpr unsigned worker_counts[] = {1, 2, 7};

// Two pixmaps of W x H for one plot, drawn and compared.
class Comparison {
public:
    Comparison(Win *win, Plot *plot) : win_(win), plot_(plot), dpy_(win->display)
    {
        unsigned depth = static_cast<unsigned>(DefaultDepth(dpy_, win->screen));
        reference_ = XCreatePixmap(dpy_, win->window, W, H, depth);
        product_ = XCreatePixmap(dpy_, win->window, W, H, depth);
    }
    ~Comparison()
    {
        XFreePixmap(dpy_, reference_);
        XFreePixmap(dpy_, product_);
        set_worker_count(0);
    }
    Comparison(const Comparison &) = delete;
    Comparison &operator=(const Comparison &) = delete;

    // Draws the current view the straightforward way, keeping its picture
    // and its messages; returns the number of pixels it painted.
    size_t draw_reference()
    {
        clear(reference_);
        reference_messages_ = capture_stderr([&] { draw_straightforward(win_, plot_, reference_); });
        want_ = capture(dpy_, reference_, W, H);
        size_t painted = 0;
        for (uint32_t px : want_.px)
            painted += px != background();
        return painted;
    }
    // Draws the current view with each worker count, making the data's
    // summaries afresh for the first and the last, and compares.
    void check_product(const std::string &what)
    {
        for (unsigned workers : worker_counts) {
            set_worker_count(workers);
            if (workers != worker_counts[1])
                forget_record_summaries();
            clear(product_);
            int result = 0;
            std::string messages = capture_stderr([&] { result = Draw_plot(win_, plot_, product_, W, H); });
            XSync(dpy_, False);
            std::string name = what + ", " + std::to_string(workers) + " worker(s)";
            ASSERT_EQ(result, 1) << name;
            EXPECT_EQ(messages, reference_messages_) << name;
            compare(capture(dpy_, product_, W, H), name);
        }
        set_worker_count(0);
    }

private:
    uint32_t background() const { return want_.px.empty() ? 0 : want_.px[0]; }
    void clear(Pixmap p)
    {
        XSetForeground(dpy_, win_->gc, win_->background);
        XFillRectangle(dpy_, p, win_->gc, 0, 0, W, H);
    }
    void compare(const Image &got, const std::string &name)
    {
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < want_.px.size(); ++i)
            if (want_.px[i] != got.px[i] && differing++ == 0)
                first = i;
        if (!differing)
            return;
        std::string base = "/tmp/lumigraf-exactness-" + std::to_string(++saved_);
        save_image(want_, base + "-reference");
        save_image(got, base + "-product");
        ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at (" << first % W << ", " << first / W
                      << "); pictures in " << base << "-*.png";
    }

    Win *win_;
    Plot *plot_;
    Display *dpy_;
    Pixmap reference_, product_;
    Image want_;
    std::string reference_messages_;
    static inline int saved_ = 0;
};

// A plot in its windows, with the unzoomed factors of a W x H drawable.
struct Shown {
    WindowPlot tp;
    Plot *plot = &tp.plot;
    Win &win = lasting_win();

    Shown(const std::vector<std::vector<double>> &fields, const std::vector<std::pair<int, int>> &plots, int flags,
          const std::vector<int> &options)
        : tp(fields, plots, flags, options)
    {
        shared_xserver();
        finite_ranges(plot);
        start_windows(&win, plot);
        pump_events(&win, plot);
        set_factors(plot);
    }
};

class Exactness : public ::testing::TestWithParam<Case> {};

TEST_P(Exactness, SamePixelsAsDrawingEverySegment)
{
    const Case &c = GetParam();
    Shown shown(c.fields(), c.plots, c.flags, c.options);
    Plot *plot = shown.plot;
    if (c.zoom)
        zoom_into(plot, c.zoom, c.zoom, c.zoom_x, c.zoom_y);

    Comparison cmp(&shown.win, plot);
    EXPECT_GT(cmp.draw_reference(), 20u) << "the case draws next to nothing";
    cmp.check_product(c.name);
}

INSTANTIATE_TEST_SUITE_P(Drawing, Exactness, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Large plots seen through random zoom boxes, from half the view down to
// magnifications of 1e13, centred on a record or anywhere (also wholly
// outside the data), each axis magnified on its own, as zoom boxes do.
struct ZoomCase {
    const char *name;
    std::function<std::vector<std::vector<double>>()> fields;
    std::vector<std::pair<int, int>> plots;
    int flags;
    std::vector<int> options;
    bool skips;  // deep views walk few records (not so for a scatter of noise)
};

// x increasing by random gaps.
std::vector<double> rising(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::exponential_distribution<double> gap(1.0);
    std::vector<double> v(n);
    double x = -1000;
    for (auto &e : v)
        e = x += gap(gen);
    return v;
}

// NaN at every k-th value from `from`, inf and -inf at others.
std::vector<double> holes(std::vector<double> v, size_t from, size_t k)
{
    for (size_t i = from; i < v.size(); i += k)
        v[i] = std::numeric_limits<double>::quiet_NaN();
    for (size_t i = from + k / 3; i < v.size(); i += 5 * k)
        v[i] = std::numeric_limits<double>::infinity();
    for (size_t i = from + 2 * k / 3; i < v.size(); i += 7 * k)
        v[i] = -std::numeric_limits<double>::infinity();
    return v;
}

// A spiral through the middle of the plot, turning n / 1000 times.
std::vector<std::vector<double>> spiral(size_t n)
{
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(n), a = t * 2 * M_PI * static_cast<double>(n) / 1000;
        x[i] = (1.05 - t) * std::cos(a);
        y[i] = (1.05 - t) * std::sin(a);
    }
    return {x, y};
}

// clang-format off
const ZoomCase zoom_cases[] = {
    {"FunctionNoise", [] { return std::vector{count(250000), noise(250000, 11)}; }, {{0, 1}}, 0, {}, true},
    {"FunctionRisingGaps", [] { return std::vector{rising(250000, 12), sine(250000, 40)}; }, {{0, 1}}, 0, {}, true},
    {"FunctionNonFiniteY", [] { return std::vector{count(200000), holes(sine(200000, 9), 5, 1001)}; }, {{0, 1}}, 0, {},
     true},
    // The plot checks let a NaN through in x, after which x may start lower:
    // the x values only rise between NaNs.
    {"FunctionNaNInX", [] {
         std::vector<double> x(200000);
         for (size_t i = 0; i < x.size(); ++i)
             x[i] = i % 50021 == 50020 ? std::numeric_limits<double>::quiet_NaN()
                                      : static_cast<double>(i % 50021) * (i / 50021 % 2 ? 0.1 : 2.0);
         return std::vector{x, noise(200000, 13)}; }, {{0, 1}}, 0, {}, true},
    {"FunctionInfinityAtTheEnds", [] {
         auto x = count(150000);
         x.front() = -std::numeric_limits<double>::infinity();
         x.back() = std::numeric_limits<double>::infinity();
         return std::vector{x, steps(150000, 7000)}; }, {{0, 1}}, 0, {}, true},
    {"FunctionNoLines", [] { return std::vector{count(250000), sine(250000, 17)}; }, {{0, 1}}, FLAG_NO_LINES, {}, true},
    {"PhaseSpiral", [] { return spiral(250000); }, {{0, 1}}, 0, {PLOT_PHASE}, true},
    {"PhaseNoiseNonFinite", [] { return std::vector{holes(noise(150000, 14), 3, 997), holes(noise(150000, 15), 11, 1409)}; },
     {{0, 1}}, 0, {PLOT_PHASE}, false},
    {"PhaseSpiralNoLines", [] { return spiral(200000); }, {{0, 1}}, FLAG_NO_LINES, {PLOT_PHASE}, true},
    {"SeveralPlots", [] {
         auto s = spiral(150000);
         return std::vector{count(150000), noise(150000, 16), sine(150000, 30), s[0], s[1]}; },
     {{0, 1}, {0, 2}, {3, 4}}, FLAG_SAME_SCALE, {0, 0, PLOT_PHASE}, true},
};
// clang-format on

void PrintTo(const ZoomCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZoomedExactness : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomedExactness, SamePixelsAndMessagesAsDrawingEverySegment)
{
    const ZoomCase &c = GetParam();
    Shown shown(c.fields(), c.plots, c.flags, c.options);
    Plot *plot = shown.plot;
    Comparison cmp(&shown.win, plot);

    std::mt19937 gen(std::hash<std::string>{}(c.name));
    std::uniform_real_distribution<double> unit(0, 1);
    // Depths: a factor between 1.5 and 10, 10 and 1000, 1000 and 1e6, and
    // 1e6 and 1e13, log-uniform in each; every pair of depths of x and y but
    // four; and twice depths of 1e9 to 1e13 that differ little between x and
    // y, where segments reach the window from beyond maxint at slopes that
    // make the clipping print its warnings.
    const double depths[][2] = {{1.5, 10}, {10, 1e3}, {1e3, 1e6}, {1e6, 1e13}, {1e9, 1e13}};
    const int view_depths[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {0, 2}, {1, 1}, {2, 2},
                                  {3, 0}, {0, 3}, {1, 2}, {2, 3}, {3, 1}, {4, 4}, {4, 4}};
    auto magnification = [&](int depth) {
        double lo = std::log(depths[depth][0]), hi = std::log(depths[depth][1]);
        return std::exp(lo + (hi - lo) * unit(gen));
    };
    size_t painted = 0;
    unsigned long deep_steps = 0, deep_walked = 0;
    for (int view = 0; view < 14; ++view) {
        const int *depth = view_depths[view];
        double mx = magnification(depth[0]), my = magnification(depth[1]);
        if (depth[0] == 4)
            my = mx * std::exp(std::uniform_real_distribution<double>(-0.7, 0.7)(gen));
        // Centred on a record of a plot, or anywhere from half a window
        // before the data to half a window after it.
        int i = std::uniform_int_distribution<int>(0, plot->num_plots - 1)(gen);
        plot->zoom_level = 0;
        double cx = std::uniform_real_distribution<double>(-0.5 * W, 1.5 * W)(gen);
        double cy = std::uniform_real_distribution<double>(-0.5 * H, 1.5 * H)(gen);
        if (view % 6 != 5 || depth[0] == 4) {
            size_t n = plot->num_points[plot->list[i][0]];
            size_t j = std::uniform_int_distribution<size_t>(0, n - 1)(gen);
            const View level0 = view_of(plot, i, 0);
            double X = level0.x(plot->data[plot->list[i][0]][j].value),
                   Y = level0.y(plot->data[plot->list[i][1]][j].value);
            if (std::isfinite(X) && std::isfinite(Y))
                cx = X + (unit(gen) - 0.5) / mx, cy = Y + (unit(gen) - 0.5) / my;
        }
        zoom_into(plot, mx, my, cx, cy);
        std::string what = std::string(c.name) + " view " + std::to_string(view) + " (x" + std::to_string(mx) + ", y" +
                           std::to_string(my) + " at " + std::to_string(cx) + ", " + std::to_string(cy) + ")";
        painted += cmp.draw_reference();
        PlotStats before = plot_stats();
        cmp.check_product(what);
        if (HasFatalFailure())
            return;
        if (depth[0] >= 2 && depth[1] >= 2) {
            deep_steps += plot_stats().steps - before.steps;
            deep_walked += plot_stats().walked - before.walked;
        }
    }
    EXPECT_GT(painted, 1000u) << "the views draw next to nothing";
    // Deep in a zoom only a small part of the records is walked; each of
    // the three drawings of a view walks as much.
    if (c.skips) {
        EXPECT_LT(deep_walked * 20, deep_steps);
    }
}

INSTANTIATE_TEST_SUITE_P(LargePlots, ZoomedExactness, ::testing::ValuesIn(zoom_cases),
                         [](const ::testing::TestParamInfo<ZoomCase> &info) { return std::string(info.param.name); });

}  // namespace
