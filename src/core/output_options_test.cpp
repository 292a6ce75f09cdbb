// The ranges of --xrange and --yrange, and the start view they make: one
// zoom level whose box is exactly the range, shown as the mouse's zoom shows
// a box, with its margin of 2.5 % of the box on each side.
#include <gtest/gtest.h>

#include "look.h"
#include "output_options.h"
#include "test_plot.h"

#include <cmath>

namespace {

struct RangeCase {
    const char *text;
    bool ok;
    double lo, hi;
};

const RangeCase range_cases[] = {
    {"5:10", true, 5, 10},
    {"-2.5:7.25", true, -2.5, 7.25},
    {"1e-3:2e3", true, 0.001, 2000},
    {"-10:-5", true, -10, -5},
    {" 1:2", true, 1, 2},
    {"5", false, 0, 0},
    {"5:", false, 0, 0},
    {":5", false, 0, 0},
    {"10:5", false, 0, 0},
    {"5:5", false, 0, 0},
    {"1:inf", false, 0, 0},
    {"nan:1", false, 0, 0},
    {"1:2:3", false, 0, 0},
    {"a:b", false, 0, 0},
    {"1:2x", false, 0, 0},
    {"", false, 0, 0},
};

TEST(ParseRange, Table)
{
    for (const RangeCase &c : range_cases) {
        double lo = 0, hi = 0;
        EXPECT_EQ(parse_range(c.text, &lo, &hi), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(lo, c.lo) << c.text;
            EXPECT_EQ(hi, c.hi) << c.text;
        }
    }
}

class StartView : public ::testing::Test {
protected:
    ~StartView() override { output_options() = OutputOptions{}; }
};

TEST_F(StartView, TheRangeFillsTheViewButForTheZoomMargin)
{
    constexpr unsigned W = 600, H = 500;
    TestPlot t({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100}}, {{0, 1}},
               {.checked = true, .scale_store = true});
    t.scale_for(W, H);
    output_options().range[0] = true;
    output_options().lo[0] = 2;
    output_options().hi[0] = 5;
    apply_start_view(&t.plot, W, H);
    ASSERT_EQ(t.plot.zoom_level, 1);
    const double margin = (1 - ZOOM_FILL) / 2 / ZOOM_SPAN;
    EXPECT_NEAR(t.X(0, 2), W * margin, 1e-9);
    EXPECT_NEAR(t.X(0, 5), W * (1 - margin), 1e-9);
    // y keeps the unzoomed view's factors.
    EXPECT_EQ(t.plot.z_scale[1][1], t.plot.z_scale[0][1]);
    EXPECT_EQ(t.plot.z_shift[1][1], t.plot.z_shift[0][1]);
    // Every plot's records stay those of level 0.
    EXPECT_EQ(t.plot.start[1][0][0], t.plot.start[0][0][0]);
    EXPECT_EQ(t.plot.end[1][0][1], t.plot.end[0][0][1]);

    // y grows downwards: the range's top is its high end.
    output_options().range[1] = true;
    output_options().lo[1] = 10;
    output_options().hi[1] = 50;
    apply_start_view(&t.plot, W, H);
    EXPECT_NEAR(t.Y(0, 50), H * margin, 1e-9);
    EXPECT_NEAR(t.Y(0, 10), H * (1 - margin), 1e-9);
    EXPECT_NEAR(t.X(0, 2), W * margin, 1e-9);
}

TEST_F(StartView, NoRangeLeavesTheUnzoomedView)
{
    TestPlot t({{0, 1, 2}, {0, 1, 0}}, {{0, 1}}, {.checked = true, .scale_store = true});
    t.scale_for(300, 200);
    apply_start_view(&t.plot, 300, 200);
    EXPECT_EQ(t.plot.zoom_level, 0);
}

}  // namespace
