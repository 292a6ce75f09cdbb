// The drawing sends each distinct line and marker pixel once instead of every
// line and marker of the data, walks only the records that can change a
// pixel when zoomed, and reduces a plot on worker threads. None of that may
// change a single pixel or a single message: each case here is drawn into
// one pixmap the straightforward way (every segment of the zoom level's
// range, then the marker of its first point, each with its colour set anew)
// and into another by Draw_plot, with one, two and many worker threads, and
// the pictures are compared pixel by pixel, the warnings on standard error
// line by line. A drawing that an event stops is compared so with the
// straightforward drawing up to the check that stopped it.
#include <gtest/gtest.h>

#include "data_input.h"
#include "draw_axis.h"
#include "draw_plot.h"
#include "malloc_scale_and_stuff.h"
#include "plot.h"
#include "plot_fixture.h"
#include "run_program.h"
#include "scale_plot.h"
#include "view.h"
#include "visible_records.h"
#include "workers.h"
#include "write_pixmap.h"
#include "xserver.h"

#include <X11/StringDefs.h>
#include <X11/xpm.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

constexpr unsigned W = 533, H = 300;

// The level-0 factors of the window scaling for a W x H drawable.
void set_factors(Plot *p)
{
    unsigned old_width = 0, old_height = 0;
    scale_to_size(p, W, H, &old_width, &old_height);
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

// Where a drawing stops: after the plots before `plot`, and the lines and
// markers of the first `steps` steps of that plot's range. By default nowhere.
struct Until {
    int plot = std::numeric_limits<int>::max();
    size_t steps = 0;
};

// Every segment and every marker, one request each, in the order of the
// data, into a drawable of width x height, until the stop.
void draw_straightforward(Win *win, Plot *plot, Drawable d, Until until = {}, unsigned width = W, unsigned height = H)
{
    Display *dpy = win->display;
    if ((plot->flags & FLAG_SAME_SCALE) && !(plot->flags & FLAG_NO_AXES))
        draw_axis(win, plot, d, width, height);
    int L = plot->zoom_level;
    auto X = [&](int i, double v) { return view_of(plot, i).x(v); };
    auto Y = [&](int i, double v) { return view_of(plot, i).y(v); };
    auto marker = [&](int i, double x, double y) {
        if (!(-1 < x && x < width && -1 < y && y < height))
            return;
        XSetForeground(dpy, win->gc, plot->point_color[i]);
        int px = static_cast<int>(x), py = static_cast<int>(y);
        const int ring[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 1}};
        for (const auto &r : ring)
            XDrawPoint(dpy, d, win->gc, px + r[0], py + r[1]);
    };
    for (int i = 0; i < plot->num_plots && i <= until.plot; ++i) {
        Data *px = plot->start[L][i][0], *py = plot->start[L][i][1];
        double X0 = X(i, px->value), Y0 = Y(i, py->value);
        for (size_t k = 0; px != plot->end[L][i][0]; ++k) {
            if (i == until.plot && k == until.steps)
                break;
            double X1 = X(i, px[1].value), Y1 = Y(i, py[1].value);
            bool finite = std::isfinite(X0) && std::isfinite(Y0) && std::isfinite(X1) && std::isfinite(Y1);
            int xa, ya, xb, yb;
            if (!(plot->plot_opt[i] & FLAG_NO_LINES) && finite &&
                check_range(plot, X0, Y0, X1, Y1, width, height, width - 1.0, height - 1.0, &xa, &ya, &xb, &yb) == 1) {
                XSetForeground(dpy, win->gc, plot->line_color[i]);
                XDrawLine(dpy, d, win->gc, xa, ya, xb, yb);
            }
            marker(i, X0, Y0);
            ++px, ++py, X0 = X1, Y0 = Y1;
        }
        if (i != until.plot)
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
    // The first and the last record of the fields at the zoom's edge (level 0
    // puts them 2.5 % of the width in from either side), and the fewest
    // records a field may hold.
    {"ZoomedAtFirstRecord", [] { return std::vector{count(300000), noise(300000, 10)}; }, {{0, 1}}, 0, {}, 25,
     0.025 * W, 150},
    {"ZoomedAtLastRecord", [] { return std::vector{count(300000), sine(300000, 6)}; }, {{0, 1}}, 0, {}, 25,
     0.975 * W, 150},
    {"ZoomedAtLastRecordNoLines", [] { return std::vector{count(300000), noise(300000, 11)}; }, {{0, 1}},
     FLAG_NO_LINES, {}, 40, 0.975 * W, 150},
    {"TwoPoints", [] { return std::vector{count(2), std::vector<double>{3, -1}}; }, {{0, 1}}, 0, {}, 0, 0, 0},
    {"TwoPointsZoomedAtFirst", [] { return std::vector{count(2), std::vector<double>{3, -1}}; }, {{0, 1}}, 0, {}, 9,
     0.025 * W, 20},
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

// Two pixmaps of width x height (W x H unless given) for one plot, drawn and compared.
class Comparison {
public:
    Comparison(Win *win, Plot *plot, unsigned width = W, unsigned height = H)
        : win_(win), plot_(plot), dpy_(win->display), width_(width), height_(height)
    {
        unsigned depth = static_cast<unsigned>(DefaultDepth(dpy_, win->screen));
        reference_ = XCreatePixmap(dpy_, win->window, width_, height_, depth);
        product_ = XCreatePixmap(dpy_, win->window, width_, height_, depth);
    }
    ~Comparison()
    {
        XFreePixmap(dpy_, reference_);
        XFreePixmap(dpy_, product_);
        set_worker_count(0);
    }
    Comparison(const Comparison &) = delete;
    Comparison &operator=(const Comparison &) = delete;

    // Draws the current view the straightforward way, until the stop,
    // keeping its picture and its messages; returns the number of pixels it
    // painted.
    size_t draw_reference(Until until = {})
    {
        clear(reference_);
        reference_messages_ =
            capture_stderr([&] { draw_straightforward(win_, plot_, reference_, until, width_, height_); });
        want_ = capture(dpy_, reference_, iw(), ih());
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
            std::string messages = capture_stderr([&] { result = Draw_plot(win_, plot_, product_, width_, height_); });
            XSync(dpy_, False);
            std::string name = what + ", " + std::to_string(workers) + " worker(s)";
            ASSERT_EQ(result, 1) << name;
            EXPECT_EQ(messages, reference_messages_) << name;
            compare(capture(dpy_, product_, iw(), ih()), name);
        }
        set_worker_count(0);
    }

    Pixmap product() const { return product_; }
    const std::string &reference_messages() const { return reference_messages_; }
    // Fills the pixels of the comparison's size at the origin of d with the background.
    void clear(Drawable d)
    {
        XSetForeground(dpy_, win_->gc, win_->background);
        XFillRectangle(dpy_, d, win_->gc, 0, 0, width_, height_);
    }
    // Compares the pixels of the comparison's size at the origin of d with the reference.
    void compare_drawn(Drawable d, const std::string &name)
    {
        XSync(dpy_, False);
        compare(capture(dpy_, d, iw(), ih()), name);
    }
    // Compares a picture of the reference's size with it.
    void compare(const Image &got, const std::string &name)
    {
        size_t differing = 0, first = 0;
        if (got.px.size() != want_.px.size()) {
            ADD_FAILURE() << name << ": a picture of " << got.width << " x " << got.height << ", not " << width_
                          << " x " << height_;
            return;
        }
        for (size_t i = 0; i < want_.px.size(); ++i)
            if (want_.px[i] != got.px[i] && differing++ == 0)
                first = i;
        if (!differing)
            return;
        std::string base = "/tmp/lumigraf-exactness-" + std::to_string(++saved_);
        save_image(want_, base + "-reference");
        save_image(got, base + "-product");
        ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at (" << first % width_ << ", "
                      << first / width_ << "); pictures in " << base << "-*.png";
    }

private:
    uint32_t background() const { return want_.px.empty() ? 0 : want_.px[0]; }
    int iw() const { return static_cast<int>(width_); }
    int ih() const { return static_cast<int>(height_); }

    Win *win_;
    Plot *plot_;
    Display *dpy_;
    unsigned width_, height_;
    Pixmap reference_, product_;
    Image want_;
    std::string reference_messages_;
    static inline int saved_ = 0;
};

// A plot in its windows, with the unzoomed factors of a W x H drawable.
struct Shown {
    TestPlot tp;
    Plot *plot = &tp.plot;
    Win &win = lasting_win();

    Shown(const std::vector<std::vector<double>> &fields, const std::vector<std::pair<int, int>> &plots, int flags,
          const std::vector<int> &options)
        : tp(fields, plots, for_windows(flags, options))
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
    // Logarithmic axes: the values at or below zero (x's first, half of the
    // sine's) are left out as NaN, and a summary box that reaches them is
    // walked.
    {"LogFunctionSineBelowZero", [] { return std::vector{count(250000), holes(sine(250000, 23), 7, 1003)}; }, {{0, 1}},
     FLAG_XLOG | FLAG_YLOG, {}, false},
    {"LogYRisingGaps", [] {
         auto y = rising(250000, 19);
         for (auto &v : y)
             v = std::exp(v / 20000);
         return std::vector{rising(250000, 18), y}; }, {{0, 1}}, FLAG_YLOG, {}, true},
    {"LogPhaseSpiral", [] { return spiral(250000); }, {{0, 1}}, FLAG_XLOG, {PLOT_PHASE}, false},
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

// Interrupted drawings. An event check that finds an exposure, a resize or
// a middle-button press stops the drawing; what was drawn until then stays,
// in the window as in any pixmap (a backing pixmap, a Save XPM file), and it
// is what drawing every segment in turn draws until that check.

enum class Stop { MiddlePress, Exposure, Resize };

struct Interruption {
    const char *name;
    Stop event;
    bool on_window;  // drawn onto the plot window, else into a pixmap
};

const Interruption interruptions[] = {
    {"a middle-button press, in a pixmap", Stop::MiddlePress, false},
    {"a middle-button press, on the window", Stop::MiddlePress, true},
    {"an exposure", Stop::Exposure, false},
    {"a resize", Stop::Resize, false},
};

// Makes the event of an interruption reach the program during the drawing's
// event check number `at` (0 for the first, after the 402nd step): each
// check before it lets the toolkit handle one client message queued for the
// main window, and the handler of the last one causes the event, which the
// next check finds. The events are real ones, made through a connection of
// their own: an XTest press and release of the middle button in the plot
// window, an exposure of a corner of it, a resize by a few columns.
class Interrupter {
public:
    Interrupter(Win *win, Plot *plot) : win_(win), plot_(plot), look_(XOpenDisplay(DisplayString(win->display)))
    {
        atom_ = XInternAtom(look_, "LUMIGRAF_TEST_LOOK", False);
        XtAddEventHandler(win_->toplevel, NoEventMask, True, on_message, this);
        move_pointer(look_, win_->window, 100, 100);
        settle();
    }
    ~Interrupter()
    {
        XtRemoveEventHandler(win_->toplevel, NoEventMask, True, on_message, this);
        XCloseDisplay(look_);
    }
    Interrupter(const Interrupter &) = delete;
    Interrupter &operator=(const Interrupter &) = delete;

    void arm(Stop event, size_t at)
    {
        event_ = event;
        messages_left_ = at;
        if (!at)
            cause();
        XEvent m{};
        m.xclient.type = ClientMessage;
        m.xclient.window = XtWindow(win_->toplevel);
        m.xclient.message_type = atom_;
        m.xclient.format = 32;
        for (size_t i = 0; i < at; ++i)
            XSendEvent(look_, XtWindow(win_->toplevel), False, NoEventMask, &m);
        XSync(look_, False);
        XSync(win_->display, False);
    }
    bool caused() const { return caused_; }
    // After the drawing: whether the press, for a press, was put back at the
    // head of the queue; then the window as it was, the events that reached
    // the program handled by it.
    bool press_put_back()
    {
        XEvent e;
        return XCheckWindowEvent(win_->display, win_->window, ButtonPressMask, &e) && e.xbutton.button == Button2;
    }
    void restore()
    {
        if (event_ == Stop::Resize && caused_) {
            XResizeWindow(look_, win_->window, width_, height_);
            XSync(look_, False);
        }
        caused_ = false;
        settle();
    }

private:
    static void on_message(Widget, XtPointer self, XEvent *e, Boolean *)
    {
        auto *me = static_cast<Interrupter *>(self);
        if (e->type == ClientMessage && e->xclient.message_type == me->atom_ && me->messages_left_ &&
            --me->messages_left_ == 0)
            me->cause();
    }
    void cause()
    {
        caused_ = true;
        switch (event_) {
        case Stop::MiddlePress:
            press_button(look_, 2);
            release_button(look_, 2);
            break;
        case Stop::Exposure:
            XClearArea(look_, win_->window, 0, 0, 10, 10, True);
            break;
        case Stop::Resize:
            window_size(look_, win_->window, &width_, &height_);
            XResizeWindow(look_, win_->window, width_ + 7, height_);
            break;
        }
        XSync(look_, False);
        XSync(win_->display, False);
    }
    // Handles the events that reached the program, and those that its
    // answers bring (a copy's NoExpose, say), until none comes: a check must
    // find no other event than the ones queued for it.
    void settle()
    {
        XSync(look_, False);
        for (;;) {
            XSync(win_->display, False);
            if (!XPending(win_->display))
                return;
            pump_events(win_, plot_);
        }
    }

    Win *win_;
    Plot *plot_;
    Display *look_;
    Atom atom_;
    Stop event_ = Stop::Exposure;
    size_t messages_left_ = 0;
    bool caused_ = false;
    unsigned width_ = 0, height_ = 0;
};

// The steps of each plot's range at the current zoom level.
std::vector<size_t> range_steps(const Plot *plot)
{
    std::vector<size_t> steps;
    int L = plot->zoom_level;
    for (int i = 0; i < plot->num_plots; ++i)
        steps.push_back(static_cast<size_t>(plot->end[L][i][0] - plot->start[L][i][0]));
    return steps;
}

// The steps of all plots before the stop and of its plot up to it: the
// drawing's count of steps, on which the checks come after every 401 steps
// from the 402nd on.
size_t steps_until(const std::vector<size_t> &steps, int plot, size_t in_plot)
{
    size_t n = in_plot;
    for (int i = 0; i < plot; ++i)
        n += steps[static_cast<size_t>(i)];
    return n;
}

struct InterruptedCase {
    const char *name;
    std::function<std::vector<std::vector<double>>()> fields;
    std::vector<std::pair<int, int>> plots;
    int flags;
    std::vector<int> options;
    size_t at;    // the event check that finds the event (0: the first)
    double zoom;  // magnification about (zoom_x, zoom_y) of level 0, or 0
    double zoom_x, zoom_y;
    bool own_marker_colour;  // markers in a colour other than the lines: drawn in order
};

void PrintTo(const InterruptedCase &c, std::ostream *os)
{
    *os << c.name;
}

// x and y of a point moving along a circle turning `turns` times.
std::vector<std::vector<double>> circle(size_t n, double turns)
{
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        double a = turns * 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        x[i] = std::cos(a) * (1 + 0.3 * std::sin(7 * a));
        y[i] = std::sin(a) * (1 + 0.3 * std::sin(7 * a));
    }
    return {x, y};
}

// A plot of 40503 points has 40502 steps, a check's step: 402 + 100 * 401.
constexpr size_t CHECK_AT_END = 40503;
// One of 24663 points has 200 steps after its last check, 402 + 60 * 401.
constexpr size_t STEPS_AFTER_LAST_CHECK = 24663;

// clang-format off
const InterruptedCase interrupted_cases[] = {
    {"FunctionAtTheFirstCheck", [] { return std::vector{count(300000), noise(300000, 21)}; }, {{0, 1}}, 0, {}, 0, 0, 0, 0,
     false},
    {"FunctionWellIntoThePlot", [] { return std::vector{count(300000), sine(300000, 7)}; }, {{0, 1}}, 0, {}, 300, 0, 0, 0,
     false},
    {"PhaseAtTheFirstCheck", [] { return std::vector{noise(200000, 22), noise(200000, 23)}; }, {{0, 1}}, 0, {PLOT_PHASE},
     0, 0, 0, 0, false},
    {"PhaseWellIntoThePlot", [] { return circle(300000, 40); }, {{0, 1}}, 0, {PLOT_PHASE}, 150, 0, 0, 0, false},
    // A user's first try: a phase plot of three million points, clicked
    // while it is drawn.
    {"PhaseOfThreeMillionPoints", [] { return spiral(3000000); }, {{0, 1}}, 0, {PLOT_PHASE}, 0, 0, 0, 0, false},
    {"MarkersOnly", [] { return std::vector{count(200000), noise(200000, 24)}; }, {{0, 1}}, FLAG_NO_LINES, {}, 45, 0, 0,
     0, false},
    {"MarkersInTheirOwnColour", [] { return std::vector{count(100000), sine(100000, 5)}; }, {{0, 1}}, 0, {}, 30, 0, 0, 0,
     true},
    {"InALaterPlot", [] { return std::vector{count(100000), noise(100000, 25), sine(100000, 3), steps(100000, 999)}; },
     {{0, 1}, {0, 2}, {0, 3}}, FLAG_SAME_SCALE, {}, 300, 0, 0, 0, false},
    {"AfterAPlotsLastStep", [] {
         auto c = circle(CHECK_AT_END, 9);
         return std::vector{count(CHECK_AT_END), noise(CHECK_AT_END, 26), c[0], c[1]}; },
     {{0, 1}, {2, 3}}, 0, {0, PLOT_PHASE}, 100, 0, 0, 0, false},
    {"AtTheNextPlotsFirstCheck", [] {
         auto c = circle(CHECK_AT_END, 9);
         return std::vector{count(CHECK_AT_END), noise(CHECK_AT_END, 26), c[0], c[1]}; },
     {{0, 1}, {2, 3}}, 0, {0, PLOT_PHASE}, 101, 0, 0, 0, false},
    {"AtTheLastCheckOfAPlot", [] { return std::vector{count(STEPS_AFTER_LAST_CHECK), noise(STEPS_AFTER_LAST_CHECK, 27)}; },
     {{0, 1}}, 0, {}, 60, 0, 0, 0, false},
    {"ZoomedFunction", [] { return std::vector{count(300000), noise(300000, 28)}; }, {{0, 1}}, 0, {}, 273, 9, 200, 120,
     false},
    {"ZoomedPhase", [] { return circle(300000, 40); }, {{0, 1}}, 0, {PLOT_PHASE}, 300, 4, 400, 150, false},
    {"ZoomedSoDeepThatTheClippingWarns", [] { return std::vector{count(20000), sine(20000, 1)}; }, {{0, 1}}, 0, {}, 20,
     1e11, 0, 0, false},
};
// clang-format on

class InterruptedExactness : public ::testing::TestWithParam<InterruptedCase> {};

TEST_P(InterruptedExactness, WhatWasDrawnUntilTheCheckStays)
{
    const InterruptedCase &c = GetParam();
    Shown shown(c.fields(), c.plots, c.flags, c.options);
    Plot *plot = shown.plot;
    Win *win = &shown.win;
    if (c.own_marker_colour)
        plot->point_color[0] = plot->line_color[0] == win->foreground ? win->background : win->foreground;
    unsigned ww, wh;
    window_size(win->display, win->window, &ww, &wh);
    ASSERT_GE(ww, W);
    ASSERT_GE(wh, H);
    // The view of the case; a redraw run by an event scales the plot anew.
    double zoom_x = c.zoom_x, zoom_y = c.zoom_y;
    if (c.zoom && !zoom_x) {
        // Deep in a zoom about the position of a record, which lies in the
        // middle of the window then.
        const View level0 = view_of(plot, 0, 0);
        size_t j = plot->num_points[0] / 3;
        zoom_x = level0.x(plot->data[plot->list[0][0]][j].value) + 0.3 / c.zoom;
        zoom_y = level0.y(plot->data[plot->list[0][1]][j].value) + 0.2 / c.zoom;
    }
    auto set_view = [&] {
        plot->zoom_level = 0;
        set_factors(plot);
        if (c.zoom)
            zoom_into(plot, c.zoom, c.zoom, zoom_x, zoom_y);
    };
    set_view();
    // The summaries of a zoomed drawing are made by a drawing beforehand,
    // whose checks would take the client messages otherwise.
    Comparison cmp(win, plot);
    Draw_plot(win, plot, cmp.product(), W, H);
    const std::vector<size_t> steps = range_steps(plot);
    const size_t check_steps = 402 + 401 * c.at;
    ASSERT_LT(check_steps, steps_until(steps, plot->num_plots, 0)) << "the check comes after the end";

    Interrupter interrupter(win, plot);
    for (const Interruption &how : interruptions)
        for (unsigned workers : worker_counts) {
            std::string name = std::string(c.name) + ", " + how.name + ", " + std::to_string(workers) + " worker(s)";
            set_worker_count(workers);
            set_view();
            Drawable target = how.on_window ? win->window : cmp.product();
            cmp.clear(target);
            PlotStats before = plot_stats();
            interrupter.arm(how.event, c.at);
            int result = 1;
            std::string messages = capture_stderr([&] { result = Draw_plot(win, plot, target, W, H); });
            XSync(win->display, False);
            Image got = capture(win->display, target, static_cast<int>(W), static_cast<int>(H));
            PlotStats after = plot_stats();
            ASSERT_TRUE(interrupter.caused()) << name;
            ASSERT_EQ(result, 0) << name;
            if (how.event == Stop::MiddlePress) {
                EXPECT_TRUE(interrupter.press_put_back()) << name;
            } else {
                EXPECT_EQ(after.redraws, before.redraws + 1) << name << ": no redraw";
            }
            interrupter.restore();

            // The stop comes at a check, not before the one that found the
            // event; drawing in order, at that one.
            Until until{after.stopped_plot, after.stopped_steps};
            ASSERT_GE(until.plot, 0) << name;
            ASSERT_LT(until.plot, plot->num_plots) << name;
            size_t stop_steps = steps_until(steps, until.plot, until.steps);
            EXPECT_GE(stop_steps, check_steps) << name;
            EXPECT_EQ((stop_steps - 402) % 401, 0u) << name << ": no check after step " << stop_steps;
            if (c.own_marker_colour) {
                EXPECT_EQ(stop_steps, check_steps) << name;
            }

            set_view();
            cmp.draw_reference(until);
            if (c.zoom > 1e10) {
                EXPECT_NE(cmp.reference_messages(), "") << name << ": the clipping does not warn";
            }
            cmp.compare(got, name + ", stopped after step " + std::to_string(stop_steps));
            // A redraw run by the event prints its own messages after them.
            EXPECT_EQ(messages.substr(0, cmp.reference_messages().size()), cmp.reference_messages()) << name;
            if (how.event == Stop::MiddlePress) {
                EXPECT_EQ(messages, cmp.reference_messages()) << name;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Drawing, InterruptedExactness, ::testing::ValuesIn(interrupted_cases),
                         [](const ::testing::TestParamInfo<InterruptedCase> &info) {
                             return std::string(info.param.name);
                         });

// Save XPM draws into a pixmap of its own with the same checks: a save cut
// short by an event writes what was drawn until the check that stopped it.
TEST(InterruptedSave, TheFileHoldsWhatWasDrawnUntilTheCheck)
{
    Shown shown(circle(300000, 40), {{0, 1}}, 0, {PLOT_PHASE});
    Win *win = &shown.win;
    Plot *plot = shown.plot;
    unsigned ww, wh;
    window_size(win->display, win->window, &ww, &wh);
    const std::string dir = make_temp_dir();
    Interrupter interrupter(win, plot);
    Comparison cmp(win, plot, ww, wh);
    int saves = 0;
    for (Stop event : {Stop::Exposure, Stop::MiddlePress})
        for (unsigned workers : {1u, 7u}) {
            set_worker_count(workers);
            const std::string file = dir + "/cut" + std::to_string(saves++) + ".xpm";
            const std::string name = file + ", " + std::to_string(workers) + " worker(s)";
            XtVaSetValues(win->save_filename, XtNstring, file.c_str(), nullptr);
            interrupter.arm(event, 40);
            int result = -1;
            capture_stderr([&] { result = write_pixmap(win, plot); });
            ASSERT_TRUE(interrupter.caused()) << name;
            EXPECT_EQ(result, 0) << name;
            if (event == Stop::MiddlePress) {
                EXPECT_TRUE(interrupter.press_put_back()) << name;
            }
            interrupter.restore();
            const PlotStats after = plot_stats();
            ASSERT_EQ(after.stopped_plot, 0) << name;
            EXPECT_LT(after.stopped_steps, range_steps(plot)[0]) << name;

            // The picture of the plot as the save drew it, until the stop.
            cmp.draw_reference({0, after.stopped_steps});
            XImage *image = nullptr;
            ASSERT_EQ(XpmReadFileToImage(win->display, file.c_str(), &image, nullptr, nullptr), XpmSuccess) << name;
            Image got;
            got.width = image->width;
            got.height = image->height;
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                    got.px.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xffffff));
            XDestroyImage(image);
            cmp.compare(got, name + ", stopped after step " + std::to_string(after.stopped_steps));
        }
}

}  // namespace
