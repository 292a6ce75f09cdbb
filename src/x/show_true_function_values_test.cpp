// The arithmetic and texts of the true function read-out: the nearest point,
// its window column and the texts.
#include <gtest/gtest.h>

#include "readout.h"
#include "readouts.h"
#include "show_true_function_values.h"

#include <climits>
#include <cmath>
#include <limits>

TEST(NearestPoint, ChoosesTheNearerNeighbourAndTheLeftOneAtHalfway)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 5}}, {{0, 1}}, for_readouts());
    // At 0.5 and 3 both neighbours are equally far and the left one stays, as the right one must
    // be strictly nearer; -3 and 7 lie outside the data and give its first and last point.
    struct Case {
        double X;
        double x, y;
    } cases[] = {{-3, 0, 0}, {0, 0, 0}, {0.4, 0, 0}, {0.5, 0, 0}, {0.6, 1, 10},
                 {2.9, 2, 20}, {3, 2, 20}, {3.1, 4, 5}, {4, 4, 5}, {7, 4, 5}};
    for (const Case &c : cases) {
        // Both cursors start at the same index, because nearest_point pairs the two records it is
        // given.
        Data *dx = t.record(0, 0), *dy = t.record(1, 0);
        walk_cursors(&t.plot, 0, &dx, &dy, c.X);
        double x, y;
        nearest_point(&t.plot, 0, dx, dy, c.X, &x, &y);
        EXPECT_EQ(x, c.x) << c.X;
        EXPECT_EQ(y, c.y) << c.X;
    }
}

// Across a break in the line (records whose x is not a number) the nearer
// of the points on both sides is chosen.
TEST(NearestPoint, ChoosesAcrossABreakInTheLine)
{
    const double nan = std::nan("");
    TestPlot t({{0, 1, nan, nan, 3, 4}, {0, 10, nan, nan, 30, 40}}, {{0, 1}}, for_readouts());
    struct Case {
        double X;
        double x, y;
    } cases[] = {{1, 1, 10}, {1.9, 1, 10}, {2, 1, 10}, {2.1, 3, 30}, {2.9, 3, 30}, {3.6, 4, 40}};
    for (const Case &c : cases) {
        // Starting on the last record makes the walk go backwards, for X below 3 across the break.
        // At 2.1 the left point is x = 1, and 3 wins since 1.1 is more than 0.9.
        Data *dx = t.record(0, 5), *dy = t.record(1, 5);
        walk_cursors(&t.plot, 0, &dx, &dy, c.X);
        double x, y;
        nearest_point(&t.plot, 0, dx, dy, c.X, &x, &y);
        EXPECT_EQ(x, c.x) << c.X;
        EXPECT_EQ(y, c.y) << c.X;
    }
}

TEST(WindowColumn, TruncatesTowardZeroAndStaysInRange)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 5}}, {{0, 1}}, for_readouts());
    // The 4 units of x take 380 columns from column 10 on, so x stands at 10 + 95x.
    t.scale_for(400, 300);
    EXPECT_EQ(window_column(&t.plot, 0, 1), 105);
    EXPECT_EQ(window_column(&t.plot, 0, 0.5), 57);  // 57.5
    EXPECT_EQ(window_column(&t.plot, 0, -0.3), -18);  // -18.5
    // Converting a double outside the range of int is undefined in C++, so the limits are tested
    // before the cast.
    EXPECT_EQ(window_column(&t.plot, 0, 1e300), INT_MAX);
    EXPECT_EQ(window_column(&t.plot, 0, -1e300), INT_MIN);
    EXPECT_EQ(window_column(&t.plot, 0, std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(window_column(&t.plot, 0, std::nan("")), -1);
}

TEST(TrueValueText, EveryFunctionPlotShowsItsPointAndTheLastOneGivesTheColumn)
{
    // Plot 0 on x = 0, 1, 2, 4; plot 1 on x = 0, 2, 4 (same common scale).
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 5}, {0, 2, 4, 4}, {1, 2, 3, 4}}, {{0, 1}, {0, 3}, {2, 1}},
               for_readouts({0, 0, PLOT_PHASE}));
    t.plot.flags |= FLAG_SAME_SCALE;
    t.scale_for(400, 300);
    int column = -7;
    Data *dx[3] = {t.record(0, 0), t.record(0, 0), t.record(2, 0)};
    Data *dy[3] = {t.record(1, 0), t.record(3, 0), t.record(1, 0)};
    // This is column 162; 1.6 is nearer to 2 than to 1, so both function plots choose their third
    // record, at column 10 + 95 * 2 = 200.
    int c = column_of(400, 4, 1.6);
    ValueText v0 = parse_value_text(true_value_text(&t.plot, 0, c, &dx[0], &dy[0], &column));
    EXPECT_EQ(v0.x, 2);
    EXPECT_EQ(v0.y, 20);
    EXPECT_EQ(column, 200);
    ValueText v1 = parse_value_text(true_value_text(&t.plot, 1, c, &dx[1], &dy[1], &column));
    EXPECT_EQ(v1.x, 2);
    EXPECT_EQ(v1.y, 3);
    EXPECT_EQ(v1.ylabel, "field-3");
    // Set again so that a write by the phase plot would show: print_true_fn_values passes one
    // column to all plots, and a phase plot must not spoil an earlier function plot's choice.
    column = -7;
    EXPECT_EQ(true_value_text(&t.plot, 2, c, &dx[2], &dy[2], &column),
              "       field-2 X         field-1 Y is a phase plot. Try the right mouse.");
    EXPECT_EQ(column, -7);
}

TEST(TrueValueText, ColumnFollowsTheZoomLevel)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 5}}, {{0, 1}}, for_readouts());
    t.scale_for(400, 300);
    t.plot.zoom_level = 1;
    // Four times the unzoomed scale puts x at column 380x - 380. Column 300 is then about 1.79,
    // nearest to 2; unzoomed it would be about 3.05 and choose 4.
    t.plot.z_scale[1][0] = 0.95 * 4;
    t.plot.z_scale[1][1] = 0.95;
    t.plot.z_shift[1][0] = -380;  // x = 1 at column 0, x = 2 at column 380
    t.plot.z_shift[1][1] = 7.5;
    Data *dx = t.record(0, 0), *dy = t.record(1, 0);
    int column = -1;
    ValueText v = parse_value_text(true_value_text(&t.plot, 0, 300, &dx, &dy, &column));
    EXPECT_EQ(v.x, 2);
    EXPECT_EQ(column, static_cast<int>(t.X(0, 2)));
    EXPECT_EQ(column, 380);
}
