// Window sizes read from a real X server, the factors following the plot
// window's size, and clipped segments drawn on screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "draw_plot.h"
#include "plot.h"
#include "scale_plot.h"
#include "test_plot.h"
#include "xserver.h"

namespace {

// A window of its own on the test server, created and later destroyed.
struct TestWindow {
    TestWindow(unsigned width, unsigned height)
        : d(shared_xserver().open()),
          w(XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, width, height, 0, 0,
                                WhitePixel(d, DefaultScreen(d))))
    {
        XSync(d, False);
    }
    ~TestWindow()
    {
        XDestroyWindow(d, w);
        XCloseDisplay(d);
    }
    void resize(unsigned width, unsigned height)
    {
        XResizeWindow(d, w, width, height);
        XSync(d, False);
    }
    Display *d;
    Window w;
};

}  // namespace

// Each test runs in a process of its own, so the remembered size starts at 0.
TEST(GetWindowSize, ReportsAChangeOnlyWhenTheSizeChanges)
{
    TestWindow tw(311, 211);
    unsigned width = 0, height = 0;
    EXPECT_EQ(get_window_size(tw.d, tw.w, &width, &height), 1);
    EXPECT_EQ(width, 311u);
    EXPECT_EQ(height, 211u);
    EXPECT_EQ(get_window_size(tw.d, tw.w, &width, &height), 0);

    tw.resize(400, 211);
    EXPECT_EQ(get_window_size(tw.d, tw.w, &width, &height), 1);
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 211u);
    EXPECT_EQ(get_window_size(tw.d, tw.w, &width, &height), 0);
    EXPECT_EQ(width, 400u);

    // One remembered size for the process, whatever window is asked about.
    EXPECT_EQ(get_window_size(tw.d, DefaultRootWindow(tw.d), &width, &height), 1);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 1024u);
    EXPECT_EQ(get_window_size(tw.d, tw.w, &width, &height), 1);
}

TEST(ScalePlotX, FactorsFollowThePlotWindowsSize)
{
    TestWindow tw(400, 300);
    Win win{};
    win.display = tw.d;
    win.window = tw.w;
    TestPlot t({{0, 10}, {-1, 1}}, {{0, 1}}, {.flags = FLAG_SAME_SCALE, .scale_store = true});
    unsigned width = 0, height = 0;
    scale_plot(&win, &t.plot, &width, &height);
    EXPECT_EQ(width, 400u);
    EXPECT_EQ(height, 300u);
    EXPECT_NEAR(t.X(0, 10), 390, 1e-9);
    EXPECT_NEAR(t.Y(0, -1), 292.5, 1e-9);

    // At an unchanged size nothing is recomputed.
    t.plot.scale[0][0] = 123;
    scale_plot(&win, &t.plot, &width, &height);
    EXPECT_EQ(t.plot.scale[0][0], 123);

    // Resized to 800 wide at zoom level 1: level 1's shift doubles.
    t.plot.zoom_level = 1;
    t.plot.z_scale[1][0] = t.plot.z_scale[1][1] = 2;
    t.plot.z_shift[1][0] = -100;
    t.plot.z_shift[1][1] = -50;
    tw.resize(800, 300);
    scale_plot(&win, &t.plot, &width, &height);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(t.plot.scale[0][0], 80);
    EXPECT_EQ(t.plot.z_shift[1][0], -200);
    EXPECT_EQ(t.plot.z_shift[1][1], -50);
}

// The clipped lines of a zoomed 100 x 80 window, drawn as the drawing does,
// show where a person would expect them; a nearly vertical line far to the
// right of the window leaves no trace, although X would wrap its column into
// the window if it were passed on unchanged.
TEST(CheckRangeX, ClippedSegmentsOnScreen)
{
    constexpr int W = 100, H = 80;
    TestWindow tw(W, H);
    Display *d = tw.d;
    const int screen = DefaultScreen(d);
    Pixmap pm = XCreatePixmap(d, tw.w, W, H, static_cast<unsigned>(DefaultDepth(d, screen)));
    GC gc = XCreateGC(d, pm, 0, nullptr);
    XSetForeground(d, gc, 0xffffff);
    XFillRectangle(d, pm, gc, 0, 0, W, H);
    XSetForeground(d, gc, 0x000000);

    maxint = MAXINT_VALUE;
    Plot plot{};
    plot.zoom_level = 1;
    const double segments[][4] = {
        {50, 40, 150, 140},        // to the bottom edge at (89, 79)
        {30.2, -500, 30.9, 900},   // vertical at column 30
        {-500, 40.3, 900, 40.6},   // horizontal at row 40
        {-20, 40, 40, -20},        // the top left corner cut off
        {65586, 10, 50, 1e7},      // vertical, 65536 columns to the right
    };
    for (const auto &s : segments) {
        int xa, ya, xb, yb;
        if (check_range(&plot, s[0], s[1], s[2], s[3], W, H, W - 1, H - 1, &xa, &ya, &xb, &yb))
            XDrawLine(d, pm, gc, xa, ya, xb, yb);
    }
    maxint = 0;
    const Image img = capture(d, pm, W, H);
    const std::string dir = std::filesystem::temp_directory_path() / "lumigraf_check_range";
    std::filesystem::create_directories(dir);
    save_image(img, dir + "/clipped");

    constexpr uint32_t black = 0x000000, white = 0xffffff;
    EXPECT_EQ(img.at(89, 79), black);
    EXPECT_EQ(img.at(70, 60), black);
    EXPECT_EQ(img.at(30, 0), black);
    EXPECT_EQ(img.at(30, 79), black);
    EXPECT_EQ(img.at(0, 40), black);
    EXPECT_EQ(img.at(99, 40), black);
    EXPECT_EQ(img.at(20, 0), black);
    EXPECT_EQ(img.at(0, 20), black);
    EXPECT_EQ(img.at(10, 10), black);
    // Column 49, where X would put column 65585, stays empty below the lines.
    for (int y = 50; y < H; y++)
        EXPECT_EQ(img.at(49, y), white) << y;

    XSetForeground(d, gc, 0x000000);
    XDrawLine(d, pm, gc, 65585, 50, 65585, 79);
    EXPECT_EQ(capture(d, pm, W, H).at(49, 60), black) << "X keeps 16 bits of a coordinate";

    XFreeGC(d, gc);
    XFreePixmap(d, pm);
}
