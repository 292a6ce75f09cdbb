// The mapping of data to window coordinates: margins of 2.5 %, the flipped y
// axis, the widening of empty ranges, common ranges with FLAG_SAME_SCALE,
// no recomputation at an unchanged size, and deeper zoom levels following a
// resize.
#include <gtest/gtest.h>

#include <limits>

#include "draw_zoom_box.h"
#include "frame_layout.h"
#include "plot_ranges.h"
#include "scale_plot.h"
#include "test_plot.h"
#include "view.h"

namespace {

// Window coordinates agree to a billionth of a pixel: the margin 1 - 0.95 is
// not exact in binary.
constexpr double kPixel = 1e-9;

// Scales t for a W x H window as a first call does (no size seen before).
void scale_for(TestPlot &t, unsigned W, unsigned H)
{
    unsigned ow = 0, oh = 0;
    ASSERT_EQ(scale_to_size(&t.plot, W, H, &ow, &oh), 1);
    EXPECT_EQ(ow, W);
    EXPECT_EQ(oh, H);
}

}  // namespace

TEST(ScalePlot, Window400x300MapsTheRangeIntoTheMiddle95Percent)
{
    // A single plot has FLAG_SAME_SCALE; its own range gives the same mapping.
    for (int flags : {FLAG_SAME_SCALE, 0}) {
        TestPlot t({{0, 5, 10}, {-1, 0.5, 1}}, {{0, 1}}, {.flags = flags, .scale_store = true});
        scale_for(t, 400, 300);
        EXPECT_NEAR(t.X(0, 0), 10, kPixel) << flags;
        EXPECT_NEAR(t.X(0, 10), 390, kPixel) << flags;
        EXPECT_NEAR(t.Y(0, 1), 7.5, kPixel) << flags;
        EXPECT_NEAR(t.Y(0, -1), 292.5, kPixel) << flags;
        EXPECT_DOUBLE_EQ(t.plot.z_scale[0][0], 0.95);
        EXPECT_DOUBLE_EQ(t.plot.z_scale[0][1], 0.95);
        EXPECT_NEAR(t.plot.z_shift[0][0], 10, kPixel);
        EXPECT_NEAR(t.plot.z_shift[0][1], 7.5, kPixel);
    }
}

TEST(ScalePlot, SameScaleUsesTheRangeOverAllPlots)
{
    TestPlot t({{0, 10}, {2, 4}, {-5, 5}, {-8, 3}}, {{0, 1}, {2, 3}}, {.flags = FLAG_SAME_SCALE, .scale_store = true});
    scale_for(t, 400, 300);
    for (int i = 0; i < 2; i++) {
        EXPECT_NEAR(t.X(i, -5), 10, kPixel) << i;
        EXPECT_NEAR(t.X(i, 10), 390, kPixel) << i;
        EXPECT_NEAR(t.Y(i, 4), 7.5, kPixel) << i;
        EXPECT_NEAR(t.Y(i, -8), 292.5, kPixel) << i;
    }
}

TEST(ScalePlot, SameScaleWidensAConstantRangeByOneAtTheTop)
{
    const unsigned W = 400, H = 300;
    // Every x field constant at 5: the range becomes [5, 6].
    TestPlot cx({{5, 5}, {0, 1}, {5, 5}, {2, 3}}, {{0, 1}, {2, 3}}, {.flags = FLAG_SAME_SCALE, .scale_store = true});
    scale_for(cx, W, H);
    for (int i = 0; i < 2; i++) {
        EXPECT_NEAR(cx.X(i, 5), 0.025 * W, kPixel) << i;
        EXPECT_NEAR(cx.X(i, 6), 0.975 * W, kPixel) << i;
    }
    // Every y field constant at 7: the range becomes [7, 8].
    TestPlot cy({{0, 1}, {7, 7}, {2, 3}, {7, 7}}, {{0, 1}, {2, 3}}, {.flags = FLAG_SAME_SCALE, .scale_store = true});
    scale_for(cy, W, H);
    for (int i = 0; i < 2; i++) {
        EXPECT_NEAR(cy.Y(i, 7), 0.975 * H, kPixel) << i;
        EXPECT_NEAR(cy.Y(i, 8), 0.025 * H, kPixel) << i;
    }
}

TEST(ScalePlot, OwnRangesSpreadConstantPlotsApart)
{
    const unsigned W = 400, H = 300;
    const int n = 2;
    TestPlot cx({{5, 5}, {0, 1}, {-3, -3}, {2, 3}}, {{0, 1}, {2, 3}}, {.scale_store = true});
    scale_for(cx, W, H);
    EXPECT_NEAR(cx.X(0, 5), 0.025 * W + 0.95 * W * 2 / 3, kPixel);
    EXPECT_NEAR(cx.X(1, -3), 0.025 * W + 0.95 * W * 1 / 3, kPixel);

    TestPlot cy({{0, 1}, {5, 5}, {2, 3}, {-3, -3}}, {{0, 1}, {2, 3}}, {.scale_store = true});
    scale_for(cy, W, H);
    for (int i = 0; i < n; i++)
        EXPECT_NEAR(cy.Y(i, i == 0 ? 5 : -3), 0.025 * H + 0.95 * H * (i + 1) / (n + 1), kPixel) << i;
    // The non-constant fields still span the margins.
    EXPECT_NEAR(cy.X(0, 0), 0.025 * W, kPixel);
    EXPECT_NEAR(cy.X(1, 3), 0.975 * W, kPixel);
}

TEST(ScalePlot, UnchangedSizeChangesNothing)
{
    TestPlot t({{0, 10}, {-1, 1}}, {{0, 1}}, {.flags = FLAG_SAME_SCALE, .scale_store = true});
    unsigned ow = 0, oh = 0;
    ASSERT_EQ(scale_to_size(&t.plot, 400, 300, &ow, &oh), 1);
    t.plot.scale[0][0] = t.plot.shift[0][1] = t.plot.z_shift[0][0] = 123;
    EXPECT_EQ(scale_to_size(&t.plot, 400, 300, &ow, &oh), 0);
    EXPECT_EQ(t.plot.scale[0][0], 123);
    EXPECT_EQ(t.plot.shift[0][1], 123);
    EXPECT_EQ(t.plot.z_shift[0][0], 123);
    // A change in one direction alone recomputes.
    EXPECT_EQ(scale_to_size(&t.plot, 400, 301, &ow, &oh), 1);
    EXPECT_DOUBLE_EQ(t.plot.scale[0][0], 40);
    EXPECT_EQ(oh, 301u);
}

TEST(ScalePlot, ResizeRescalesTheShiftsOfTheLevelsInUse)
{
    TestPlot t({{0, 10}, {-1, 1}}, {{0, 1}}, {.flags = FLAG_SAME_SCALE, .scale_store = true});
    unsigned ow = 0, oh = 0;
    scale_to_size(&t.plot, 400, 300, &ow, &oh);
    t.plot.zoom_level = 2;
    const double zs[4][2] = {{0, 0}, {1.9, 2.5}, {4.0, 3.0}, {7.0, 8.0}};
    const double zh[4][2] = {{0, 0}, {-161.9, -40.0}, {-500.5, 12.0}, {33.0, 44.0}};
    for (int L = 1; L < 4; L++)
        for (int k = 0; k < 2; k++) {
            t.plot.z_scale[L][k] = zs[L][k];
            t.plot.z_shift[L][k] = zh[L][k];
        }
    ASSERT_EQ(scale_to_size(&t.plot, 800, 300, &ow, &oh), 1);
    for (int L = 1; L <= 2; L++) {
        EXPECT_DOUBLE_EQ(t.plot.z_shift[L][0], 2 * zh[L][0]) << L;
        EXPECT_DOUBLE_EQ(t.plot.z_shift[L][1], zh[L][1]) << L;
        EXPECT_EQ(t.plot.z_scale[L][0], zs[L][0]) << L;
        EXPECT_EQ(t.plot.z_scale[L][1], zs[L][1]) << L;
    }
    // Levels above the current one are left for the next zoom to rebuild.
    EXPECT_EQ(t.plot.z_shift[3][0], zh[3][0]);
    EXPECT_EQ(t.plot.z_shift[3][1], zh[3][1]);
    // Level 0 follows the new width.
    EXPECT_NEAR(t.plot.z_shift[0][0], 20, kPixel);
    EXPECT_DOUBLE_EQ(t.plot.scale[0][0], 80);
}

TEST(ScalePlot, FirstScalingLeavesDeeperLevelsAlone)
{
    TestPlot t({{0, 10}, {-1, 1}}, {{0, 1}}, {.flags = FLAG_SAME_SCALE, .scale_store = true});
    t.plot.zoom_level = 1;
    t.plot.z_shift[1][0] = 5;
    t.plot.z_shift[1][1] = 6;
    scale_for(t, 400, 300);
    EXPECT_EQ(t.plot.z_shift[1][0], 5);
    EXPECT_EQ(t.plot.z_shift[1][1], 6);
}

TEST(ScalePlot, TheFrameOfGridTakesTheMarginsAndAZoomFollowsAResize)
{
    set_frame_font({6, 11, 2});
    TestPlot t({{0, 10}, {-1, 1}}, {{0, 1}}, {.flags = FLAG_GRID | FLAG_SAME_SCALE, .scale_store = true});
    unsigned ow = 0, oh = 0;
    scale_to_size(&t.plot, 400, 300, &ow, &oh);
    // The area is columns 68 to 363 and rows 21 to 261; the data span its
    // middle 95 %.
    const PlotArea a = plot_area(&t.plot, 400, 300);
    EXPECT_NEAR(t.X(0, 0), a.left + 0.025 * a.width(), kPixel);
    EXPECT_NEAR(t.X(0, 10), a.left + 0.975 * a.width(), kPixel);
    EXPECT_NEAR(t.Y(0, 1), a.top + 0.025 * a.height(), kPixel);
    EXPECT_NEAR(t.Y(0, -1), a.top + 0.975 * a.height(), kPixel);
    // A zoom box over the area's middle half: the data it shows fill the area.
    ASSERT_EQ(zoom_plot_in_window(&t.plot, 400, 300, a.left + a.width() / 4, a.top + a.height() / 4, a.width() / 2,
                                  a.height() / 2),
              1);
    auto data_at = [&](double X, int k) { return view_of(&t.plot, 0).to_data(k, X); };
    const double left = data_at(a.left, 0), right = data_at(a.right, 0);
    const double top = data_at(a.top, 1), bottom = data_at(a.bottom, 1);
    // Resized, the same data stand at the edges of the new area.
    ASSERT_EQ(scale_to_size(&t.plot, 700, 450, &ow, &oh), 1);
    const PlotArea b = plot_area(&t.plot, 700, 450);
    EXPECT_NEAR(data_at(b.left, 0), left, 1e-9);
    EXPECT_NEAR(data_at(b.right, 0), right, 1e-9);
    EXPECT_NEAR(data_at(b.top, 1), top, 1e-9);
    EXPECT_NEAR(data_at(b.bottom, 1), bottom, 1e-9);
}

// Under --tolerant a plot is scaled to the rows where both its fields are
// numbers: the points that have a y spread across the window when other
// rows' y is missing. The strict reading keeps the fields' bounds.
TEST(ScalePlot, TolerantPlotsSpreadTheirPointsAcrossTheWindow)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const TestFields fields = {{0, 10, 20, 30, 40}, {1, 2, NaN, NaN, NaN}};
    for (int flags : {FLAG_TOLERANT, 0}) {
        TestPlot t(fields, {{0, 1}}, {.flags = flags | FLAG_SAME_SCALE, .scale_store = true});
        find_plot_ranges(&t.plot);
        scale_for(t, 400, 300);
        EXPECT_NEAR(t.X(0, 0), 10, kPixel) << flags;
        EXPECT_NEAR(t.X(0, 10), flags ? 390 : 105, kPixel) << flags;
        EXPECT_NEAR(t.Y(0, 2), 7.5, kPixel) << flags;
        EXPECT_NEAR(t.Y(0, 1), 292.5, kPixel) << flags;
        reset_plot_ranges();
    }
}
