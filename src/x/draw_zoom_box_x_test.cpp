// The rubber-band zoom driven by real pointer and button events on the test
// X server: the box a drag hands back, the rubber band erased without a
// trace, and the zoom levels the boxes make.
#include <gtest/gtest.h>

#include "draw_zoom_box.h"
#include "readouts.h"
#include "show_function_values.h"
#include "widget_fixture.h"
#include "xserver.h"

#include <cmath>
#include <cstdio>

namespace {

struct Box {
    int x, y, width, height;
    bool operator==(const Box &) const = default;
};

// Lets a failed EXPECT_EQ print the box as numbers; it stands in the namespace of Box so that the
// test library finds it by argument-dependent lookup.
std::ostream &operator<<(std::ostream &os, const Box &b)
{
    return os << "(" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

class ZoomDrag : public ::testing::Test {
protected:
    // The members are built in the order they are declared, so the window of f exists before
    // driver takes it; keep f declared ahead of driver.
    ZoomDrag() : t({{0, 5, 10}, {-1, 0, 1}}, {{0, 1}}, for_readouts()), f(1), driver(f.win.window)
    {
        t.scale_for(400, 300);
        // The pattern gives the before and after pictures something to differ in when a piece of
        // the band is left behind.
        f.paint_pattern();
    }

    Image picture() { return capture(f.win.display, f.win.window, 400, 300); }

    // Presses the middle button at (x0, y0), moves through path, each time
    // waiting until the drag has read the pointer, and releases; returns
    // the box that draw_rubber_bands hands back.
    Box drag(int x0, int y0, const std::vector<std::array<int, 2>> &path)
    {
        start_gesture(f, driver, 2, x0, y0, path);
        // No drag hands back a negative size, so a -1 that survives shows an out-parameter that
        // was not written.
        Box b{-1, -1, -1, -1};
        draw_rubber_bands(&f.win, &b.x, &b.y, &b.width, &b.height);
        // The gesture runs alongside draw_rubber_bands, so it has to be joined before the next one
        // starts or the fixture goes away.
        driver.join();
        return b;
    }

    TestPlot t;
    WidgetFixture f;
    PointerDriver driver;
};

}  // namespace

TEST_F(ZoomDrag, DownAndRightGivesTheBoxAndLeavesNoTrace)
{
    Image before = picture();
    Box b = drag(100, 50, {{300, 250}});
    EXPECT_EQ(b, (Box{100, 50, 200, 200}));
    // Waits until the server has carried out the drawing requests, so that the picture shows the
    // window after the band was last erased.
    XSync(f.win.display, False);
    EXPECT_EQ(picture(), before);
    // This goes through the size query of the real window, which is 400 x 300, so the results
    // equal those of the arithmetic: 380 / 210 for the x scale.
    EXPECT_EQ(zoom_plot(&f.win, &t.plot, b.x, b.y, b.width, b.height), 1);
    EXPECT_EQ(t.plot.zoom_level, 1);
    EXPECT_DOUBLE_EQ(t.plot.z_scale[1][0], 400 * 0.95 / 210);
    EXPECT_DOUBLE_EQ(t.plot.z_scale[1][1], 300 * 0.95 / 210);
    EXPECT_NEAR(t.plot.z_shift[1][0], -161.9047619, 1e-6);
}

TEST_F(ZoomDrag, UpAndLeftGivesTheSameBox)
{
    Image before = picture();
    // The stop at (200, 120) makes the band draw and erase an intermediate box as well; the result
    // depends only on the anchor and the last position.
    Box b = drag(300, 250, {{200, 120}, {100, 50}});
    EXPECT_EQ(b, (Box{100, 50, 200, 200}));
    XSync(f.win.display, False);
    EXPECT_EQ(picture(), before);
}

TEST_F(ZoomDrag, BandShowsTheCurrentBoxWhileDragging)
{
    Image before = picture();
    Image during;
    start_gesture(f, driver, 2, 100, 50, {{300, 250}}, [&] {
        // The far corner changes only once the band has reached the pointer, so waiting for it
        // keeps the capture from coming too early.
        EXPECT_TRUE(driver.wait_pixel_change(300, 250, before.at(300, 250)));
        // Reads through the driver's own connection, because draw_rubber_bands is using
        // f.win.display at this moment.
        during = capture(driver.display, f.win.window, 400, 300);
    });
    Box b;
    draw_rubber_bands(&f.win, &b.x, &b.y, &b.width, &b.height);
    // The picture in during is complete only after the join.
    driver.join();
    // Exactly the outline of (100, 50, 200, 200) is inverted.
    int changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // The outline includes both end coordinates, 100 and 100 + 200 = 300, so it is 201
            // pixels wide. A corner drawn twice would cancel under XOR and fail here.
            bool on_outline = ((x == 100 || x == 300) && y >= 50 && y <= 250) ||
                              ((y == 50 || y == 250) && x >= 100 && x <= 300);
            if (on_outline)
                EXPECT_EQ(during.at(x, y), before.at(x, y) ^ 0xffffffu) << x << "," << y;
            else if (during.at(x, y) != before.at(x, y))
                ++changed;
        }
    EXPECT_EQ(changed, 0);
}

TEST_F(ZoomDrag, ClickDoesNothing)
{
    Image before = picture();
    driver.move(120, 80);
    driver.press(2);
    driver.release(2);
    // The release has already been sent when the press is taken here, so draw_rubber_bands has to
    // finish without any pointer movement. No gesture is running, hence no join.
    f.next_press();
    Box b;
    draw_rubber_bands(&f.win, &b.x, &b.y, &b.width, &b.height);
    EXPECT_EQ(b, (Box{120, 80, 0, 0}));
    EXPECT_EQ(zoom_plot(&f.win, &t.plot, b.x, b.y, b.width, b.height), 0);
    EXPECT_EQ(t.plot.zoom_level, 0);
    XSync(f.win.display, False);
    EXPECT_EQ(picture(), before);
}

TEST_F(ZoomDrag, OtherButtonsDuringTheDragDoNotEndIt)
{
    start_gesture(f, driver, 2, 100, 50, {{300, 250}}, [&] {
        // These come while button 2 is still down. If one of the presses moved the anchor to (300,
        // 250), the box would come out empty instead of 200 x 200.
        driver.press(1);
        driver.release(1);
        driver.press(3);
        driver.release(3);
    });
    Box b;
    draw_rubber_bands(&f.win, &b.x, &b.y, &b.width, &b.height);
    driver.join();
    EXPECT_EQ(b, (Box{100, 50, 200, 200}));
}

TEST_F(ZoomDrag, OutAcrossAnEdgeGoesBackOneLevel)
{
    // Sets up level 2 by arithmetic alone, so that one step back (1) differs from the unzoomed
    // view (0).
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(zoom_plot_in_window(&t.plot, 400, 300, 100, 50, 200, 200), 1);
    // The server's automatic grab keeps the pointer events coming to the window while the button
    // is held, even at x = 450.
    Box b = drag(100, 100, {{450, 150}});
    EXPECT_EQ(b, (Box{100, 100, 350, 50}));
    EXPECT_EQ(zoom_plot(&f.win, &t.plot, b.x, b.y, b.width, b.height), 1);
    EXPECT_EQ(t.plot.zoom_level, 1);
}

TEST_F(ZoomDrag, OutAcrossACornerGoesBackToTheUnzoomedView)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(zoom_plot_in_window(&t.plot, 400, 300, 100, 50, 200, 200), 1);
    Image before = picture();
    // Parts of the band fall outside the window and are clipped; the parts inside must still be
    // erased completely.
    Box b = drag(100, 100, {{-20, 350}});
    EXPECT_EQ(b, (Box{-20, 100, 120, 250}));
    XSync(f.win.display, False);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(zoom_plot(&f.win, &t.plot, b.x, b.y, b.width, b.height), 1);
    EXPECT_EQ(t.plot.zoom_level, 0);
}

TEST_F(ZoomDrag, TenthZoomGrowsTheStack)
{
    for (int i = 1; i <= 11; ++i) {
        Box b = drag(100, 50, {{300, 250}});
        ASSERT_EQ(zoom_plot(&f.win, &t.plot, b.x, b.y, b.width, b.height), 1);
        EXPECT_EQ(t.plot.zoom_level, i);
        // Zoom 10 needs index 10 and grows the stack from 10 to 20 levels; zoom 11 checks that it
        // does not grow again.
        EXPECT_EQ(t.plot.num_zoom, i < 10 ? 10 : 20) << i;
    }
}

namespace {

// Draws the plot's points joined by lines through the current zoom level,
// the way a person would see the data, for a look at the zoom.
void draw_data(WidgetFixture &f, const TestPlot &t)
{
    XSetForeground(f.win.display, f.win.gc, 0x000000);
    XFillRectangle(f.win.display, f.win.window, f.win.gc, 0, 0, 400, 300);
    XSetForeground(f.win.display, f.win.gc, 0xff00ff);
    const Plot &p = t.plot;
    std::vector<XPoint> points;
    for (unsigned long k = 0; k < p.num_points[0]; ++k) {
        double X = t.X(0, p.data[0][k].value), Y = t.Y(0, p.data[1][k].value);
        // XPoint holds shorts, and a zoomed coordinate can exceed them. The limit of 1000 keeps
        // the casts in range, yet leaves points beyond the 400 x 300 window so that lines run out
        // across its edges.
        if (X > -1000 && X < 1000 && Y > -1000 && Y < 1000)
            points.push_back({static_cast<short>(X), static_cast<short>(Y)});
    }
    XDrawLines(f.win.display, f.win.window, f.win.gc, points.data(), static_cast<int>(points.size()),
               CoordModeOrigin);
    XSync(f.win.display, False);
}

}  // namespace

TEST(ZoomLook, ZoomedSineWithAFunctionReadOut)
{
    std::vector<double> xs, ys;
    for (int i = 0; i <= 200; ++i) {
        xs.push_back(i / 20.0);
        ys.push_back(std::sin(i / 20.0));
    }
    TestPlot t({xs, ys}, {{0, 1}}, for_readouts());
    t.scale_for(400, 300);
    WidgetFixture f(1);
    PointerDriver driver(f.win.window);
    draw_data(f, t);
    save_image(capture(f.win.display, f.win.window, 400, 300), "/tmp/lumigraf-fixture-unzoomed");
    start_gesture(f, driver, 2, 20, 10, {{150, 160}});
    int x, y, w, h;
    draw_rubber_bands(&f.win, &x, &y, &w, &h);
    driver.join();
    ASSERT_EQ(zoom_plot(&f.win, &t.plot, x, y, w, h), 1);
    draw_data(f, t);
    driver.move(200, 100);
    driver.press(1);
    // Press and release are both sent before the read-out starts, so it meets a finished click.
    driver.release(1);
    f.next_press();
    show_function_values(&f.win, &t.plot);
    Image look = capture(f.win.display, f.win.window, 400, 300);
    save_image(look, "/tmp/lumigraf-fixture-zoomed-readout");
    std::printf("%s\n", f.value_text(0).c_str());
    // The read-out's x lies inside the box that was zoomed into.
    double shown = 0;
    std::sscanf(f.value_text(0).c_str(), "%lf", &shown);
    // Undoes the level 0 mapping, in which x from 0 to 10 covers 380 pixels starting at 10: the
    // box edges 20 and 150 stand for about 0.26 and 3.68.
    EXPECT_GT(shown, (20 - 10) / 380.0 * 10);
    EXPECT_LT(shown, (150 - 10) / 380.0 * 10);
}
