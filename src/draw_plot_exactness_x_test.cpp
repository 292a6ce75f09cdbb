// The drawing sends each distinct line and marker pixel once instead of every
// line and marker of the data. That must not change a single pixel: each
// case here is drawn into one pixmap the straightforward way (every segment,
// then the marker of its first point, each with its colour set anew) and
// into another by Draw_plot, and the two pictures are compared pixel by pixel.
#include <gtest/gtest.h>

#include "draw_axis.h"
#include "draw_plot.h"
#include "malloc_scale_and_stuff.h"
#include "plot.h"
#include "plot_fixture.h"
#include "view.h"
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

// A zoom level magnifying by m around the window position (cx, cy) of level 0.
void zoom_into(Plot *p, double m, double cx, double cy)
{
    p->zoom_level = 1;
    for (int k = 0; k < 2; ++k)
        p->z_scale[1][k] = p->z_scale[0][k] * m;
    p->z_shift[1][0] = m * (p->z_shift[0][0] - cx) + W / 2.0;
    p->z_shift[1][1] = m * (p->z_shift[0][1] - cy) + H / 2.0;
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

// Cases are shown by name.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class Exactness : public ::testing::TestWithParam<Case> {};

TEST_P(Exactness, SamePixelsAsDrawingEverySegment)
{
    const Case &c = GetParam();
    shared_xserver();
    WindowPlot tp(c.fields(), c.plots, c.flags, c.options);
    Plot *plot = &tp.plot;
    // NaN and inf in the data would spoil the ranges: they come from the finite values.
    for (int k = 0; k < plot->dim; ++k) {
        double lo = INFINITY, hi = -INFINITY;
        for (unsigned long j = 0; j < plot->num_points[k]; ++j)
            if (std::isfinite(plot->data[k][j].value))
                lo = std::min(lo, plot->data[k][j].value), hi = std::max(hi, plot->data[k][j].value);
        plot->min[k] = lo, plot->max[k] = hi;
    }
    Win &win = lasting_win();
    start_windows(&win, plot);
    pump_events(&win, plot);
    set_factors(plot);
    if (c.zoom)
        zoom_into(plot, c.zoom, c.zoom_x, c.zoom_y);

    Display *dpy = win.display;
    unsigned depth = static_cast<unsigned>(DefaultDepth(dpy, win.screen));
    Pixmap reference = XCreatePixmap(dpy, win.window, W, H, depth);
    Pixmap product = XCreatePixmap(dpy, win.window, W, H, depth);
    for (Pixmap p : {reference, product}) {
        XSetForeground(dpy, win.gc, win.background);
        XFillRectangle(dpy, p, win.gc, 0, 0, W, H);
    }
    draw_straightforward(&win, plot, reference);
    ASSERT_EQ(Draw_plot(&win, plot, product, W, H), 1);
    XSync(dpy, False);

    Image want = capture(dpy, reference, W, H);
    Image got = capture(dpy, product, W, H);
    size_t differing = 0, first = 0, painted = 0;
    for (size_t i = 0; i < want.px.size(); ++i) {
        if (want.px[i] != got.px[i] && differing++ == 0)
            first = i;
        painted += want.px[i] != want.px[0];
    }
    EXPECT_GT(painted, 20u) << "the case draws next to nothing";
    if (differing) {
        std::string base = std::string("/tmp/lumigraf-exactness-") + c.name;
        save_image(want, base + "-reference");
        save_image(got, base + "-product");
        ADD_FAILURE() << differing << " pixels differ, the first at (" << first % W << ", " << first / W
                      << "); pictures in " << base << "-*.png";
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, Exactness, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}  // namespace
