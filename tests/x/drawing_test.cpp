// The drawing's own look for events, the backing pixmap and -X, with real
// events on a private X server.
#include <gtest/gtest.h>

#include "draw_plot.h"
#include "plot_fixture.h"
#include "xserver.h"

#include <X11/StringDefs.h>

namespace {

std::vector<double> count(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<double>(i);
    return v;
}

struct Started {
    TestPlot tp;
    Win &win = lasting_win();
    Display *look;

    Started(size_t points, int flags = 0) : tp({count(points), count(points)}, {{0, 1}}, flags)
    {
        shared_xserver();
        start_windows(&win, &tp.plot);
        pump_events(&win, &tp.plot);
        look = XOpenDisplay(nullptr);
    }
    ~Started() { XCloseDisplay(look); }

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
    XClearArea(s.look, s.win.window, 0, 0, 10, 10, True);
    XSync(s.look, False);
    XSync(s.win.display, False);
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
    TestPlot tp({{0, 1, 2}, {0, 0, 0}}, {{0, 1}}, FLAG_NO_LINES | FLAG_NO_AXES);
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
