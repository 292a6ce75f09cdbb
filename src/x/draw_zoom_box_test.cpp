// The arithmetic of the rubber-band zoom: the box spanned by a drag, and the
// zoom level it makes, goes back to or leaves alone, on a 400 x 300 window.
#include <gtest/gtest.h>

#include "draw_zoom_box.h"
#include "readouts.h"

TEST(RubberBox, SpansFromTheAnchorToThePointerInEveryDirection)
{
    // The corner is the smaller coordinate on each axis and the size is the distance, so width and
    // height are not negative whichever way the drag goes. In the last case x runs from 100 to
    // -20, giving x = -20 and width 120. The box is not clipped to the window, because the
    // overshoot is what zoom_plot_in_window acts on.
    struct Case {
        int x0, y0, cx, cy, x, y, w, h;
    } cases[] = {
        {100, 50, 300, 250, 100, 50, 200, 200},   // down and right
        {300, 250, 100, 50, 100, 50, 200, 200},   // up and left
        {300, 50, 100, 250, 100, 50, 200, 200},   // down and left
        {100, 250, 300, 50, 100, 50, 200, 200},   // up and right
        {100, 100, 100, 100, 100, 100, 0, 0},     // no drag
        {100, 100, -20, 350, -20, 100, 120, 250}, // out across a corner
    };
    for (const Case &c : cases) {
        int x, y, w, h;
        rubber_box(c.x0, c.y0, c.cx, c.cy, &x, &y, &w, &h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

class ZoomPlot : public ::testing::Test {
protected:
    // Three points, x from 0 to 10 and y from -1 to 1. The figures expected below rest on level 0
    // having scales of 380 and 285 (95 % of 400 and 300) and shifts of 10 and 7.5 (2.5 %).
    ZoomPlot() : t({{0, 5, 10}, {-1, 0, 1}}, {{0, 1}}, for_readouts()) { t.scale_for(400, 300); }
    int zoom(int x, int y, int w, int h) { return zoom_plot_in_window(&t.plot, 400, 300, x, y, w, h); }
    TestPlot t;
};

TEST_F(ZoomPlot, ZoomsIntoTheBoxWithItsMargin)
{
    ASSERT_EQ(zoom(100, 50, 200, 200), 1);
    const Plot &p = t.plot;
    EXPECT_EQ(p.zoom_level, 1);
    // The box gets a margin of 2.5 % of its size on each side: 200 + 2 * 5 = 210 old pixels now
    // fill the window, so the old scale of 380 grows by 400 / 210.
    EXPECT_DOUBLE_EQ(p.z_scale[1][0], 400 * 0.95 / 210);
    EXPECT_DOUBLE_EQ(p.z_scale[1][1], 300 * 0.95 / 210);
    // The old shift of 10 is taken relative to the box's left edge at 100, moved in by the margin
    // of 5, then magnified: -85 * 400 / 210 = -161.9.
    EXPECT_NEAR(p.z_shift[1][0], (400.0 / 210) * (10 - 100 + 5), 1e-9);
    EXPECT_NEAR(p.z_shift[1][0], -161.9047619, 1e-6);
    EXPECT_NEAR(p.z_shift[1][1], (300.0 / 210) * (7.5 - 50 + 5), 1e-9);
    // The box's edges, in the previous view's coordinates, fall at 2.4 % and
    // 97.6 % of the new view.
    auto new_x = [&](double old) { return p.z_scale[1][0] / p.z_scale[0][0] * (old - p.z_shift[0][0]) + p.z_shift[1][0]; };
    EXPECT_NEAR(new_x(100), 400 * 0.025 / 1.05, 1e-9);
    EXPECT_NEAR(new_x(300), 400 * 1.025 / 1.05, 1e-9);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(p.start[1][0][k], p.start[0][0][k]);
        EXPECT_EQ(p.end[1][0][k], p.end[0][0][k]);
    }
}

TEST_F(ZoomPlot, ClickChangesNothing)
{
    // One zero side is enough to make the box empty; the zoom factor divides by the box's size.
    EXPECT_EQ(zoom(120, 80, 0, 0), 0);
    EXPECT_EQ(zoom(120, 80, 50, 0), 0);
    EXPECT_EQ(zoom(120, 80, 0, 50), 0);
    EXPECT_EQ(t.plot.zoom_level, 0);
}

TEST_F(ZoomPlot, OutAcrossOneEdgeGoesBackOneLevel)
{
    ASSERT_EQ(zoom(100, 50, 200, 200), 1);
    ASSERT_EQ(zoom(100, 50, 200, 200), 1);
    ASSERT_EQ(t.plot.zoom_level, 2);
    // One box for each edge: right (100 + 350 = 450), left, top, and bottom by a single pixel (100
    // + 201 = 301).
    struct Box {
        int x, y, w, h;
    } out[] = {{100, 100, 350, 50}, {-1, 100, 50, 50}, {100, -5, 50, 50}, {100, 100, 50, 201}};
    t.plot.zoom_level = 2;
    EXPECT_EQ(zoom(out[0].x, out[0].y, out[0].w, out[0].h), 1);
    EXPECT_EQ(t.plot.zoom_level, 1);
    for (const Box &b : out) {
        t.plot.zoom_level = 2;
        EXPECT_EQ(zoom(b.x, b.y, b.w, b.h), 1);
        EXPECT_EQ(t.plot.zoom_level, 1);
    }
    // At level 0 it stays there, but the plot is still redrawn.
    t.plot.zoom_level = 0;
    EXPECT_EQ(zoom(100, 100, 350, 50), 1);
    EXPECT_EQ(t.plot.zoom_level, 0);
}

TEST_F(ZoomPlot, OutAcrossACornerGoesBackToTheUnzoomedView)
{
    // Starting from level 3 tells a return to level 0 from a single step back.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(zoom(100, 50, 200, 200), 1);
    EXPECT_EQ(zoom(-20, 100, 120, 250), 1);
    EXPECT_EQ(t.plot.zoom_level, 0);
    t.plot.zoom_level = 3;
    EXPECT_EQ(zoom(350, 280, 100, 100), 1);
    EXPECT_EQ(t.plot.zoom_level, 0);
}

TEST_F(ZoomPlot, BoxEndingOnTheWindowEdgeIsInside)
{
    // The far edges land exactly on 400 and 300, which still counts as inside; only going beyond
    // them leaves the window.
    EXPECT_EQ(zoom(200, 100, 200, 200), 1);
    EXPECT_EQ(t.plot.zoom_level, 1);
    EXPECT_EQ(zoom(0, 0, 400, 300), 1);
    EXPECT_EQ(t.plot.zoom_level, 2);
}

TEST_F(ZoomPlot, StackGrowsByTenOnTheTenthZoomKeepingItsLevels)
{
    for (int i = 1; i <= 9; ++i) {
        ASSERT_EQ(zoom(100, 50, 200, 200), 1);
        EXPECT_EQ(t.plot.num_zoom, 10);
    }
    double z1[2] = {t.plot.z_scale[1][0], t.plot.z_shift[9][1]};
    // Ten levels are numbered 0 to 9, so the tenth zoom needs index 10, which equals num_zoom and
    // triggers the growth to 20.
    ASSERT_EQ(zoom(100, 50, 200, 200), 1);
    EXPECT_EQ(t.plot.zoom_level, 10);
    EXPECT_EQ(t.plot.num_zoom, 20);
    EXPECT_EQ(t.plot.z_scale[1][0], z1[0]);
    EXPECT_EQ(t.plot.z_shift[9][1], z1[1]);
    EXPECT_EQ(t.plot.start[10][0][0], t.plot.data[0]);
    EXPECT_EQ(t.plot.end[10][0][1], t.plot.data[1] + 2);
    ASSERT_EQ(zoom(100, 50, 200, 200), 1);
    EXPECT_EQ(t.plot.zoom_level, 11);
    EXPECT_EQ(t.plot.num_zoom, 20);
    // The new levels are allocated down to the last one.
    t.plot.start[19][0][0] = t.plot.data[0];
    t.plot.end[19][0][1] = t.plot.data[1];
}

TEST_F(ZoomPlot, ZoomingInAfterGoingBackOverwritesTheAbandonedLevel)
{
    ASSERT_EQ(zoom(100, 50, 200, 200), 1);
    ASSERT_EQ(zoom(0, 0, 40, 30), 1);
    double deep = t.plot.z_scale[2][0];
    // The box spans x from -10 to 30, across the left edge only, so level 1 becomes current again.
    ASSERT_EQ(zoom(-10, 0, 40, 30), 1);
    ASSERT_EQ(t.plot.zoom_level, 1);
    ASSERT_EQ(zoom(0, 0, 400, 300), 1);
    EXPECT_EQ(t.plot.zoom_level, 2);
    EXPECT_NE(t.plot.z_scale[2][0], deep);
    // A box as large as the window still gets its margin, so it shrinks the view: 400 / (400 *
    // 1.05) = 1 / 1.05.
    EXPECT_DOUBLE_EQ(t.plot.z_scale[2][0], t.plot.z_scale[1][0] / 1.05);
}
