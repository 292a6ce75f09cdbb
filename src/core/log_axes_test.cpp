/*
 * Checks the positive bounds of fields, the logarithmic ranges derived from them and the message
 * about values left out. The cases share one cache of bounds, so each forgets it before building
 * its plot.
 */
#include "log_axes.h"

#include "test_plot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LogAxes, PositiveBoundsLeaveOutZeroAndBelow)
{
    // Cached bounds are matched by data pointer and count alone; a new plot reusing both would get
    // the old ones.
    forget_positive_bounds();
    TestPlot t({{0, 1, 2, 3, 4, 5}, {1, 10, 0, -5, 100, NAN}}, {{0, 1}}, {.flags = FLAG_YLOG});
    const PositiveBounds b = positive_bounds(&t.plot, 1);
    EXPECT_EQ(b.lo, 1);
    EXPECT_EQ(b.hi, 100);
    EXPECT_EQ(b.left_out, 2u);  // 0 and -5; NaN is missing anyway
    double lo = t.plot.min[1], hi = t.plot.max[1];
    // The logarithms of 1 and 100 replace whatever lo and hi held.
    axis_range(&t.plot, 1, 1, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2);
    // The x axis is not logarithmic: its bounds stay.
    lo = t.plot.min[0];
    hi = t.plot.max[0];
    axis_range(&t.plot, 0, 0, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 5);
}

TEST(LogAxes, AFieldWithoutPositiveValuesSpansOneDecade)
{
    forget_positive_bounds();
    TestPlot t({{-3, -2, 0}, {1, 2, 3}}, {{0, 1}}, {.flags = FLAG_XLOG});
    double lo = -3, hi = 0;
    // Without a positive value the bounds stay inverted, which selects the fallback 0 to 1.
    axis_range(&t.plot, 0, 0, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1);
}

TEST(LogAxes, VerboseTellsHowManyValuesAreLeftOut)
{
    forget_positive_bounds();
    // On y, field 1 leaves out -5 and 0, field 2 nothing.
    TestPlot t({{-1, 0, 1, 2}, {5, -5, 0, 5}, {1, 1, 1, 1}}, {{0, 1}, {0, 2}},
               {.flags = FLAG_XLOG | FLAG_YLOG | FLAG_VERBOSE});
    testing::internal::CaptureStderr();
    report_left_out(&t.plot);
    // The x field is shared by both plots and counts once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lumigraf Info: 2 values at or below zero left out of the logarithmic x axis.\n"
              "lumigraf Info: 2 values at or below zero left out of the logarithmic y axis.\n");
    t.plot.flags &= ~FLAG_VERBOSE;
    testing::internal::CaptureStderr();
    report_left_out(&t.plot);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
