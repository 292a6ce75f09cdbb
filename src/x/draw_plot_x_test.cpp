// The drawing's own look for events, the markers, the backing pixmap and
// -X, with real events on a private X server.
#include <gtest/gtest.h>

#include "draw_plot.h"
#include "flush_count.h"
#include "plot_fixture.h"
#include "shown_windows.h"
#include "workers.h"
#include "xserver.h"

#include <X11/StringDefs.h>

namespace {

struct Started {
    TestPlot tp;
    Win &win = lasting_win();
    Display *look;

    Started(size_t points, int flags = 0) : tp({count(points), count(points)}, {{0, 1}}, for_windows(flags))
    {
        shared_xserver();
        start_windows(&win, &tp.plot);
        pump_events(&win, &tp.plot);
        look = XOpenDisplay(nullptr);
    }
    ~Started() { XCloseDisplay(look); }

    // An exposure of the plot window, queued for the program.
    void queue_exposure()
    {
        XClearArea(look, win.window, 0, 0, 10, 10, True);
        XSync(look, False);
        XSync(win.display, False);
    }
    // A press of the middle button in the plot window, queued for the program.
    void queue_middle_press()
    {
        move_pointer(look, win.window, 100, 100);
        press_button(look, 2);
        release_button(look, 2);
        XSync(win.display, False);
    }
    unsigned width()
    {
        unsigned w, h;
        window_size(look, win.window, &w, &h);
        return w;
    }
    unsigned height()
    {
        unsigned w, h;
        window_size(look, win.window, &w, &h);
        return h;
    }
};

}  // namespace

struct CheckCase {
    size_t points;
    int result;
};

void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.points << " points";
}

class EventCheck : public ::testing::TestWithParam<CheckCase> {};

// The first look for events comes after the 402nd segment: a plot of 402
// points (401 segments) is drawn to its end, one of 403 points stops there.
TEST_P(EventCheck, FirstAfterThe402ndSegment)
{
    Started s(GetParam().points);
    s.queue_middle_press();
    EXPECT_EQ(Draw_plot(&s.win, &s.tp.plot, s.win.window, s.width(), s.height()), GetParam().result);
    // The press is put back for the event loop, which starts the zoom with it.
    XEvent next;
    ASSERT_TRUE(XCheckWindowEvent(s.win.display, s.win.window, ButtonPressMask, &next));
    EXPECT_EQ(next.xbutton.button, 2u);
}

INSTANTIATE_TEST_SUITE_P(Segments, EventCheck,
                         ::testing::Values(CheckCase{402, 1}, CheckCase{403, 0}, CheckCase{803, 0}),
                         [](const auto &info) { return std::to_string(info.param.points) + "points"; });

namespace {

// Run by the toolkit from the drawing's first look for events: queues a
// middle-button press for the program, which only a later look can find.
Started *pressing = nullptr;
void press_from_first_look(Widget, XtPointer, XEvent *, Boolean *)
{
    if (!pressing)
        return;
    pressing->queue_middle_press();
    pressing = nullptr;
}

// A client message to the main window: toolkit input for the first look.
void queue_toolkit_input(Started &s)
{
    XtAddEventHandler(s.win.toplevel, NoEventMask, True, press_from_first_look, nullptr);
    XEvent m{};
    m.xclient.type = ClientMessage;
    m.xclient.window = XtWindow(s.win.toplevel);
    m.xclient.message_type = XInternAtom(s.look, "LUMIGRAF_TEST", False);
    m.xclient.format = 32;
    XSendEvent(s.look, XtWindow(s.win.toplevel), False, NoEventMask, &m);
    XSync(s.look, False);
    XSync(s.win.display, False);
}

}  // namespace

class SecondLook : public ::testing::TestWithParam<CheckCase> {};

// The second look comes 401 segments after the first: after the 803rd.
TEST_P(SecondLook, After401MoreSegments)
{
    Started s(GetParam().points);
    pressing = &s;
    queue_toolkit_input(s);
    EXPECT_EQ(Draw_plot(&s.win, &s.tp.plot, s.win.window, s.width(), s.height()), GetParam().result);
    EXPECT_EQ(pressing, nullptr) << "the first look did not run the toolkit";
}

INSTANTIATE_TEST_SUITE_P(Segments, SecondLook, ::testing::Values(CheckCase{803, 1}, CheckCase{804, 0}),
                         [](const auto &info) { return std::to_string(info.param.points) + "points"; });

TEST(EventCheck, ExposureTakenByTheDrawingRedrawsAtOnce)
{
    Started s(2000);
    s.queue_exposure();
    PlotStats before = plot_stats();
    EXPECT_EQ(Draw_plot(&s.win, &s.tp.plot, s.win.window, s.width(), s.height()), 0);
    EXPECT_EQ(plot_stats().redraws, before.redraws + 1);
}

TEST(EventCheck, OtherButtonsTakenByTheDrawingAreLost)
{
    Started s(2000);
    move_pointer(s.look, s.win.window, 100, 100);
    click_button(s.look, 1);
    XSync(s.win.display, False);
    EXPECT_EQ(Draw_plot(&s.win, &s.tp.plot, s.win.window, s.width(), s.height()), 1);
    XEvent e;
    EXPECT_FALSE(XCheckWindowEvent(s.win.display, s.win.window, ButtonPressMask, &e));
}

// A long drawing on worker threads, unzoomed or deep in a zoom where nearly
// every step is left out, still looks for events on this thread and stops
// for them as a drawing in order does.
struct LongCase {
    unsigned workers;
    double zoom;  // magnification about the middle, or 0 unzoomed
};

void PrintTo(const LongCase &c, std::ostream *os)
{
    *os << c.workers << " workers, zoom " << c.zoom;
}

class LongDrawing : public ::testing::TestWithParam<LongCase> {
protected:
    void SetUp() override { set_worker_count(GetParam().workers); }
    void TearDown() override { set_worker_count(0); }
    void zoom(Started &s)
    {
        double m = GetParam().zoom;
        if (!m)
            return;
        Plot &p = s.tp.plot;
        p.zoom_level = 1;
        for (int k = 0; k < 2; ++k) {
            p.z_scale[1][k] = p.z_scale[0][k] * m;
            p.start[1][0][k] = p.start[0][0][k];
            p.end[1][0][k] = p.end[0][0][k];
        }
        p.z_shift[1][0] = m * (p.z_shift[0][0] - s.width() / 2.0) + s.width() / 2.0;
        p.z_shift[1][1] = m * (p.z_shift[0][1] - s.height() / 2.0) + s.height() / 2.0;
    }
};

TEST_P(LongDrawing, AMiddlePressStopsItAndIsPutBack)
{
    Started s(400000);
    zoom(s);
    s.queue_middle_press();
    EXPECT_EQ(Draw_plot(&s.win, &s.tp.plot, s.win.window, s.width(), s.height()), 0);
    XEvent next;
    ASSERT_TRUE(XCheckWindowEvent(s.win.display, s.win.window, ButtonPressMask, &next));
    EXPECT_EQ(next.xbutton.button, 2u);
}

TEST_P(LongDrawing, AnExposureRedrawsAtOnce)
{
    Started s(400000);
    zoom(s);
    s.queue_exposure();
    PlotStats before = plot_stats();
    EXPECT_EQ(Draw_plot(&s.win, &s.tp.plot, s.win.window, s.width(), s.height()), 0);
    EXPECT_EQ(plot_stats().redraws, before.redraws + 1);
}

TEST_P(LongDrawing, WithoutEventsItIsDrawnToTheEnd)
{
    Started s(400000);
    zoom(s);
    PlotStats before = plot_stats();
    EXPECT_EQ(Draw_plot(&s.win, &s.tp.plot, s.win.window, s.width(), s.height()), 1);
    if (GetParam().zoom) {
        EXPECT_LT((plot_stats().walked - before.walked) * 100, plot_stats().steps - before.steps);
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, LongDrawing,
                         ::testing::Values(LongCase{1, 0}, LongCase{2, 0}, LongCase{7, 0}, LongCase{1, 1000},
                                           LongCase{7, 1000}),
                         [](const auto &info) {
                             return std::to_string(info.param.workers) + "Workers" +
                                    (info.param.zoom ? "Zoomed" : "Unzoomed");
                         });

TEST(BackingPixmap, ExposureAtTheSameSizeIsOneCopy)
{
    Started s(5000);
    PlotStats before = plot_stats();
    draw_plot(&s.win, &s.tp.plot);
    PlotStats after = plot_stats();
    EXPECT_EQ(after.copies, before.copies + 1);
    EXPECT_EQ(after.drawings, before.drawings);
}

TEST(BackingPixmap, ZoomedRedrawsDrawAndTheWayBackCopies)
{
    Started s(5000);
    Plot &p = s.tp.plot;
    p.zoom_level = 1;
    p.z_scale[1][0] = p.z_scale[0][0] * 2;
    p.z_scale[1][1] = p.z_scale[0][1] * 2;
    p.z_shift[1][0] = p.z_shift[0][0] * 2 - s.width() / 2.0;
    p.z_shift[1][1] = p.z_shift[0][1] * 2 - s.height() / 2.0;
    PlotStats before = plot_stats();
    Pixmap backing = s.win.pixmap;
    draw_plot(&s.win, &p);
    PlotStats zoomed = plot_stats();
    EXPECT_EQ(zoomed.drawings, before.drawings + 1);
    EXPECT_EQ(zoomed.copies, before.copies);
    EXPECT_EQ(s.win.pixmap, backing);
    p.zoom_level = 0;
    draw_plot(&s.win, &p);
    EXPECT_EQ(plot_stats().copies, zoomed.copies + 1);
    EXPECT_EQ(plot_stats().drawings, zoomed.drawings);
}

TEST(BackingPixmap, NoneWithMinusX)
{
    Started s(5000, FLAG_NO_PIXMAP);
    EXPECT_EQ(s.win.pixmap, 0u);
    PlotStats before = plot_stats();
    draw_plot(&s.win, &s.tp.plot);
    draw_plot(&s.win, &s.tp.plot);
    PlotStats after = plot_stats();
    EXPECT_EQ(after.drawings, before.drawings + 2);
    EXPECT_EQ(after.copies, before.copies);
    EXPECT_EQ(s.win.pixmap, 0u);
    String label = nullptr;
    XtVaGetValues(s.win.redraw_button, XtNlabel, &label, nullptr);
    EXPECT_STREQ(label, "Redraw");
}

TEST(Markers, TruncatedTowardZeroAndOnlyInsideTheDrawable)
{
    // Three points, markers only, mapped by hand to X = -0.5, -1 and W, all at Y = 20.
    TestPlot tp({{0, 1, 2}, {0, 0, 0}}, {{0, 1}}, for_windows(FLAG_NO_LINES | FLAG_NO_AXES));
    Win &win = lasting_win();
    shared_xserver();
    start_windows(&win, &tp.plot);
    pump_events(&win, &tp.plot);
    const unsigned W = 40, H = 30;
    Plot &p = tp.plot;
    const double xs[3] = {-0.5, -1, W};
    // Each point drawn alone, with factors that put it at its X.
    Display *dpy = win.display;
    Pixmap pm = XCreatePixmap(dpy, win.window, W, H, static_cast<unsigned>(DefaultDepth(dpy, win.screen)));
    XSetForeground(dpy, win.gc, 0);
    XFillRectangle(dpy, pm, win.gc, 0, 0, W, H);
    for (int k = 0; k < 3; ++k) {
        p.start[0][0][0] = p.end[0][0][0] = &p.data[0][k];
        p.start[0][0][1] = p.end[0][0][1] = &p.data[1][k];
        p.scale[0][0] = 0, p.shift[0][0] = xs[k];
        p.scale[0][1] = 0, p.shift[0][1] = 20;
        p.z_scale[0][0] = p.z_scale[0][1] = 1;
        p.z_shift[0][0] = p.z_shift[0][1] = 0;
        ASSERT_EQ(Draw_plot(&win, &p, pm, W, H), 1);
    }
    XSync(dpy, False);
    Image img = capture(dpy, pm, W, H);
    size_t painted = 0;
    for (uint32_t px : img.px)
        painted += px != 0;
    // Only the marker around column 0: its right half and its column above and below.
    EXPECT_EQ(painted, 5u);
    for (int y : {19, 20, 21})
        EXPECT_EQ(img.at(1, y), 0xff00ffu) << y;
    EXPECT_EQ(img.at(0, 19), 0xff00ffu);
    EXPECT_EQ(img.at(0, 21), 0xff00ffu);
    EXPECT_EQ(img.at(0, 20), 0u);
}

TEST(Markers, AtTheMappedPositions)
{
    TestPlot tp({{0, 5, 10}, {0, 3, -1}}, {{0, 1}}, for_windows(FLAG_NO_LINES | FLAG_NO_AXES));
    Shown s(&tp.plot);
    Image img = s.picture();
    const uint32_t magenta = 0xff00ff;
    // 600 x 500: x from 0 to 10 over columns 15 to 585, y from -1 to 3 over rows 487.5 to 12.5.
    const int expected[3][2] = {{15, 368}, {300, 12}, {585, 487}};
    for (const auto &e : expected) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                EXPECT_EQ(img.at(e[0] + dx, e[1] + dy), dx || dy ? magenta : 0u)
                    << "marker at " << e[0] << "," << e[1] << " pixel " << dx << "," << dy;
    }
    EXPECT_EQ(count_pixels(img, magenta), 24u);
}

TEST(BackingPixmap, GivenTheRequestsJustSentToTheWindow)
{
    std::vector<double> y(200000);
    for (size_t j = 0; j < y.size(); ++j)
        y[j] = std::sin(j / 3000.0) + 0.1 * std::sin(j * 1.7);
    TestPlot tp({count(y.size()), y}, {{0, 1}}, for_windows());
    PlotStats before = plot_stats();
    Shown s(&tp.plot);
    EXPECT_EQ(plot_stats().replays, before.replays + 1);
    unsigned w, h;
    window_size(s.look, s.win.window, &w, &h);
    // The same picture as a drawing of its own into a fresh pixmap.
    Pixmap fresh = XCreatePixmap(s.win.display, s.win.window, w, h,
                                 static_cast<unsigned>(DefaultDepth(s.win.display, s.win.screen)));
    XSetForeground(s.win.display, s.win.gc, s.win.background);
    XFillRectangle(s.win.display, fresh, s.win.gc, 0, 0, w, h);
    ASSERT_EQ(Draw_plot(&s.win, &tp.plot, fresh, w, h), 1);
    XSync(s.win.display, False);
    Image backing = capture(s.look, s.win.pixmap, static_cast<int>(w), static_cast<int>(h));
    EXPECT_EQ(backing, capture(s.look, fresh, static_cast<int>(w), static_cast<int>(h)));
    EXPECT_EQ(backing, s.picture());
}

TEST(BackingPixmap, RefusedCreationIsNoticed)
{
    shared_xserver();
    Display *dpy = XOpenDisplay(nullptr);
    // Requests the server refuses: a depth it does not have, no size.
    EXPECT_EQ(create_pixmap_checked(dpy, DefaultRootWindow(dpy), 10, 10, 7), 0u);
    EXPECT_EQ(create_pixmap_checked(dpy, DefaultRootWindow(dpy), 0, 10, 24), 0u);
    Pixmap small = create_pixmap_checked(dpy, DefaultRootWindow(dpy), 10, 10, 24);
    EXPECT_NE(small, 0u);
    XFreePixmap(dpy, small);
    XCloseDisplay(dpy);
}

namespace {
int other_errors = 0;
int count_error(Display *, XErrorEvent *)
{
    ++other_errors;
    return 0;
}
}  // namespace

TEST(BackingPixmap, OtherErrorsReachTheHandlerInForce)
{
    shared_xserver();
    Display *dpy = XOpenDisplay(nullptr);
    XErrorHandler previous = XSetErrorHandler(count_error);
    // An error of an earlier request, still on its way while the pixmap is checked.
    XFreePixmap(dpy, 0x1fffffff);
    Pixmap p = create_pixmap_checked(dpy, DefaultRootWindow(dpy), 10, 10, 24);
    EXPECT_NE(p, 0u);
    EXPECT_EQ(other_errors, 1);
    // The handler in force is back.
    XFreePixmap(dpy, 0x1ffffffe);
    XSync(dpy, False);
    EXPECT_EQ(other_errors, 2);
    XSetErrorHandler(previous);
    XCloseDisplay(dpy);
}

// A phase plot of millions of distinct short lines needs more than the
// largest request the server takes; the drawing sends it in parts.
TEST(ManyLines, MoreThanTheLargestRequestAreDrawnWithoutAnError)
{
    const size_t n = 2500000;
    std::vector<double> x(n), y(n);
    uint64_t state = 1;
    auto next = [&] {
        return static_cast<double>((state = state * 6364136223846793005u + 1442695040888963407u) >> 40) / (1u << 24);
    };
    double px = 0.5, py = 0.5;
    for (size_t i = 0; i < n; ++i) {
        px = std::min(1.0, std::max(0.0, px + (next() - 0.5) * 0.04));
        py = std::min(1.0, std::max(0.0, py + (next() - 0.5) * 0.04));
        x[i] = px;
        y[i] = py;
    }
    shared_xserver();
    TestPlot tp({x, y}, {{0, 1}}, for_windows(0, {PLOT_PHASE}));
    Win &win = lasting_win();
    start_windows(&win, &tp.plot);
    pump_events(&win, &tp.plot);
    ASSERT_LT(XExtendedMaxRequestSize(win.display) / 2, static_cast<long>(n)) << "the plot fits one request";
    XErrorHandler previous = XSetErrorHandler(count_error);
    other_errors = 0;
    unsigned width, height;
    window_size(win.display, win.window, &width, &height);
    EXPECT_EQ(Draw_plot(&win, &tp.plot, win.window, width, height), 1);
    XSync(win.display, False);
    XSetErrorHandler(previous);
    EXPECT_EQ(other_errors, 0);
}

// A drawing sends what it has drawn at its event checks and at its end, not
// after every plot: thousands of plots of a few points cost a few flushes,
// not one each.
TEST(ManyPlots, AreSentAtTheEventChecksAndTheEndNotAPlotEach)
{
    const int plots = 3000;
    std::vector<std::vector<double>> fields{{0, 1, 2}};
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < plots; ++i) {
        fields.push_back({0.5 * i, 1.0 * i, 0.25 * i});
        pairs.push_back({0, i + 1});
    }
    shared_xserver();
    TestPlot tp(fields, pairs, for_windows(FLAG_NO_AXES));
    Win &win = lasting_win();
    start_windows(&win, &tp.plot);
    pump_events(&win, &tp.plot);
    unsigned width, height;
    window_size(win.display, win.window, &width, &height);
    FlushCount flushes(win.display);
    EXPECT_EQ(Draw_plot(&win, &tp.plot, win.window, width, height), 1);
    // 6000 segments make 15 event checks; the requests fill Xlib's buffer a
    // few dozen times.
    EXPECT_LT(flushes.count(), plots / 20);
}
