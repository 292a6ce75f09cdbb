// The arithmetic of the three read-outs: the inverse mapping, the cursor
// walks, the interpolation, the nearest point and the texts.
#include <gtest/gtest.h>

#include "readout.h"
#include "readout_plot.h"
#include "show_function_values.h"
#include "show_point_values.h"
#include "show_true_function_values.h"
#include "write_pixmap.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct Values {
    double x, y;
    std::string xlabel, ylabel;
};

// Reads a value text back into its numbers and labels.
Values parse(const std::string &text)
{
    // Blanks in the scanf format match any run of blanks, so the padding of the text is not
    // checked here; the tests that compare whole strings do that. A text of another form fails the
    // count of four and leaves both labels empty, and the calling test goes on.
    Values v{};
    // The 63 in the format leaves room for the terminating zero. A label ends at its first blank,
    // so only names without blanks can be read back.
    char xl[64], yl[64];
    int n = std::sscanf(text.c_str(), "%lf %lf = ( %63s X, %63s Y )", &v.x, &v.y, xl, yl);
    EXPECT_EQ(n, 4) << text;
    if (n == 4) {
        v.xlabel = xl;
        v.ylabel = yl;
    }
    return v;
}

// Window column of data x under plot 0 at level 0 of a 400 wide window, for
// the x field 0, 1, 2, 4: X = 10 + 95 x.
constexpr double column_of(double x) { return 10 + 95 * x; }

}  // namespace

TEST(InverseMapping, UndoesTheWindowMapping)
{
    ReadoutPlot t({{0, 10}, {-1, 1}}, {{{0, 1}}});
    t.scale_for(400, 300);
    // The data fills 95% of the window: 380 columns from column 10 for x from 0 to 10, and 285
    // rows from row 7.5 for y from 1 down to -1. Column 200 therefore gives (200 - 10) / 38 = 5.
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 10), 0, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 390), 10, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 200), 5, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 1, 150), 0, 1e-12);
    // Row 0 lies in the margin above the data, so the result goes past the maximum of 1, to about
    // 1.053, and is not clamped.
    EXPECT_NEAR(window_to_data(&t.plot, 0, 1, 0), 1 + 7.5 * 2 / 285, 1e-12);
}

TEST(PointValueText, ShowsThePointerInEachPlotsOwnCoordinates)
{
    // Plot 1 is a phase plot, which still gets its numbers here, while the function read-outs
    // answer such a plot with a hint.
    ReadoutPlot t({{0, 10}, {-1, 1}, {100, 200}}, {{{0, 1}}, {{2, 1}}}, {0, PLOT_PHASE});
    t.scale_for(400, 300);
    // The middle row is 0 divided by the negative y scale: -0.
    EXPECT_EQ(point_value_text(&t.plot, 0, 200, 150),
              "              5              -0 = (       field-0 X,        field-1 Y )");
    Values v = parse(point_value_text(&t.plot, 1, 200, 7));
    EXPECT_NEAR(v.x, 150, 1e-9);
    EXPECT_NEAR(v.y, (1 - (7 - 7.5) / 285 * 2) * 1, 1e-9);
    EXPECT_EQ(v.xlabel, "field-2");
}

TEST(PointValueText, FollowsTheZoomLevel)
{
    ReadoutPlot t({{0, 10}, {-1, 1}}, {{{0, 1}}});
    t.scale_for(400, 300);
    // At level 0 column 10 would give x = 0. Level 1 must give (10 + 190) / 1.9 / 40, about 2.63,
    // so a read-out that ignored the level would fail.
    t.plot.zoom_level = 1;
    t.plot.z_scale[1][0] = 2 * 0.95;
    t.plot.z_scale[1][1] = 0.95;
    t.plot.z_shift[1][0] = -190;
    t.plot.z_shift[1][1] = 7.5;
    // Column 10 now shows x = 200 / 1.9 / 40.
    Values v = parse(point_value_text(&t.plot, 0, 10, 150));
    EXPECT_NEAR(v.x, 200 / 1.9 / 40, 1e-12);
    EXPECT_NEAR(v.y, 0, 1e-12);
}

TEST(WalkCursors, EndOnTheLastRecordAtMostXFromAnyStart)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{{0, 1}}});
    struct Case {
        double X;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {0.5, 0}, {1, 1}, {3.9, 2}, {4, 3}, {9, 3}};
    for (const Case &c : cases)
        for (int from = 0; from < 4; ++from) {
            // The walk moves the cursors through their addresses, so each start needs fresh ones.
            // Starts on both sides of the target make it go forwards as well as back, and both
            // cursors must arrive at the same record.
            Data *dx = t.rec(0, from), *dy = t.rec(1, from);
            walk_cursors(&dx, &dy, c.X);
            EXPECT_EQ(dx, t.rec(0, c.index)) << c.X << " from " << from;
            EXPECT_EQ(dy, t.rec(1, c.index)) << c.X << " from " << from;
        }
}

TEST(WalkCursors, NotANumberLeavesThemWhereTheyStand)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{{0, 1}}});
    Data *dx = t.rec(0, 2), *dy = t.rec(1, 2);
    // Comparisons of order with NaN are false, so no step may be taken in either direction.
    walk_cursors(&dx, &dy, std::nan(""));
    EXPECT_EQ(dx, t.rec(0, 2));
}

TEST(FunctionValueText, LeftOfOnBetweenAndRightOfTheData)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{{0, 1}}});
    t.scale_for(400, 300);
    // One unit of x is 95 columns, so x = 3 is column 295, half way down from 20 to 0. Column 200
    // is x = 2, the peak. Columns 5 and 399 lie outside the data and take the end points
    // unchanged, without extrapolation.
    struct Case {
        int column;
        double x, y;
    } cases[] = {
        {5, 0, 0},                                         // left of the first point: the first point
        {static_cast<int>(column_of(0)), 0, 0},            // on the first point
        {static_cast<int>(column_of(1)), 1, 10},           // on an interior point
        {static_cast<int>(column_of(3)), 3, 10},           // between two points
        {200, (190 / 0.95) / 100, 20 - 10 * ((190 / 0.95) / 100 - 2)},
        {static_cast<int>(column_of(4)), 4, 0},            // on the last point
        {399, 4, 0},                                       // right of the last point
    };
    for (const Case &c : cases)
        for (int from : {0, 3}) {
            Data *dx = t.rec(0, from), *dy = t.rec(1, from);
            Values v = parse(function_value_text(&t.plot, 0, c.column, &dx, &dy));
            EXPECT_NEAR(v.x, c.x, 1e-9) << c.column;
            EXPECT_NEAR(v.y, c.y, 1e-9) << c.column;
        }
    // Compares the whole text, padding included, with cursors that must first walk back from the
    // third record.
    Data *dx = t.rec(0, 2), *dy = t.rec(1, 2);
    EXPECT_EQ(function_value_text(&t.plot, 0, 5, &dx, &dy),
              "              0               0 = (       field-0 X,        field-1 Y )");
}

TEST(FunctionValueText, PhasePlotGetsTheHintAndKeepsItsCursors)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{{0, 1}}, {{1, 0}}}, {0, PLOT_PHASE});
    t.scale_for(400, 300);
    // The x field of plot 1 is field 1, whose values rise and then fall, so a walk by x would have
    // no order to follow.
    Data *dx = t.rec(1, 2), *dy = t.rec(0, 2);
    EXPECT_EQ(function_value_text(&t.plot, 1, 100, &dx, &dy),
              "       field-1 X         field-0 Y is a phase plot. Try the right mouse.");
    EXPECT_EQ(dx, t.rec(1, 2));
}

TEST(Interpolation, FollowsTheLineThroughTheTwoPoints)
{
    ReadoutPlot t({{1, 3}, {5, -3}}, {{{0, 1}}});
    double x, y;
    interpolate_at(t.rec(0, 0), t.rec(1, 0), 2.5, &x, &y);
    EXPECT_EQ(x, 2.5);
    double m = (5.0 - -3.0) / (1.0 - 3.0);
    // The slope is 8 / -2 = -4, so y = 5 - 10 + 4 = -1. The exact comparison also fixes the order
    // of the operations, since another order could round differently.
    EXPECT_EQ(y, (5 + m * 2.5) - m * 1);
    EXPECT_DOUBLE_EQ(y, -1);
}

TEST(NearestPoint, ChoosesTheNearerNeighbourAndTheLeftOneAtHalfway)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 5}}, {{{0, 1}}});
    struct Case {
        double X;
        double x, y;
    } cases[] = {{-3, 0, 0}, {0, 0, 0}, {0.4, 0, 0}, {0.5, 0, 0}, {0.6, 1, 10},
                 {2.9, 2, 20}, {3, 2, 20}, {3.1, 4, 5}, {4, 4, 5}, {7, 4, 5}};
    for (const Case &c : cases) {
        Data *dx = t.rec(0, 0), *dy = t.rec(1, 0);
        // nearest_point only weighs the cursor's record against the next one, so the walk has to
        // come first. For X = 3 it stops at x = 2; the distance to 4 is the same and the left
        // point wins, while 3.1 goes to 4.
        walk_cursors(&dx, &dy, c.X);
        double x, y;
        nearest_point(dx, dy, c.X, &x, &y);
        EXPECT_EQ(x, c.x) << c.X;
        EXPECT_EQ(y, c.y) << c.X;
    }
}

TEST(WindowColumn, TruncatesTowardZeroAndStaysInRange)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 5}}, {{{0, 1}}});
    t.scale_for(400, 300);
    EXPECT_EQ(window_column(&t.plot, 0, 1), 105);
    EXPECT_EQ(window_column(&t.plot, 0, 0.5), 57);  // 57.5
    // Rounding down would give -19 here.
    EXPECT_EQ(window_column(&t.plot, 0, -0.3), -18);  // -18.5
    // Converting a double outside the range of int is undefined in C++, so the limits have to be
    // applied before the cast; NaN has no nearest limit and gets -1.
    EXPECT_EQ(window_column(&t.plot, 0, 1e300), INT_MAX);
    EXPECT_EQ(window_column(&t.plot, 0, -1e300), INT_MIN);
    EXPECT_EQ(window_column(&t.plot, 0, std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(window_column(&t.plot, 0, std::nan("")), -1);
}

TEST(TrueValueText, EveryFunctionPlotShowsItsPointAndTheLastOneGivesTheColumn)
{
    // Plot 0 on x = 0, 1, 2, 4; plot 1 on x = 0, 2, 4 (same common scale).
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 5}, {0, 2, 4, 4}, {1, 2, 3, 4}},
               {{{0, 1}}, {{0, 3}}, {{2, 1}}}, {0, 0, PLOT_PHASE});
    t.plot.flags |= FLAG_SAME_SCALE;
    t.scale_for(400, 300);
    // No point here lies at column -7, so the value shows whether a call wrote the column.
    int column = -7;
    Data *dx[3] = {t.rec(0, 0), t.rec(0, 0), t.rec(2, 0)};
    Data *dy[3] = {t.rec(1, 0), t.rec(3, 0), t.rec(1, 0)};
    // About column 162, where x = 1.6 is nearer to 2 than to 1. The column handed back is that of
    // the chosen point, 10 + 95 * 2 = 200, not the pointer's.
    int c = static_cast<int>(column_of(1.6));
    Values v0 = parse(true_value_text(&t.plot, 0, c, &dx[0], &dy[0], &column));
    EXPECT_EQ(v0.x, 2);
    EXPECT_EQ(v0.y, 20);
    EXPECT_EQ(column, 200);
    Values v1 = parse(true_value_text(&t.plot, 1, c, &dx[1], &dy[1], &column));
    EXPECT_EQ(v1.x, 2);
    EXPECT_EQ(v1.y, 3);
    EXPECT_EQ(v1.ylabel, "field-3");
    column = -7;
    EXPECT_EQ(true_value_text(&t.plot, 2, c, &dx[2], &dy[2], &column),
              "       field-2 X         field-1 Y is a phase plot. Try the right mouse.");
    EXPECT_EQ(column, -7);
}

TEST(TrueValueText, ColumnFollowsTheZoomLevel)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 5}}, {{{0, 1}}});
    t.scale_for(400, 300);
    t.plot.zoom_level = 1;
    t.plot.z_scale[1][0] = 0.95 * 4;
    t.plot.z_scale[1][1] = 0.95;
    t.plot.z_shift[1][0] = -380;  // x = 1 at column 0, x = 2 at column 380
    t.plot.z_shift[1][1] = 7.5;
    Data *dx = t.rec(0, 0), *dy = t.rec(1, 0);
    int column = -1;
    // Column 300 is x = (300 + 380) / 3.8 / 100, about 1.79, so the point at 2 is chosen. Its
    // column is 380 at this level; level 0 would give 200.
    Values v = parse(true_value_text(&t.plot, 0, 300, &dx, &dy, &column));
    EXPECT_EQ(v.x, 2);
    EXPECT_EQ(column, static_cast<int>(t.to_window(0, 0, 2)));
    EXPECT_EQ(column, 380);
}

TEST(SaveNames, TheFieldWalksOnOnlyWhileItHoldsTheAutomaticName)
{
    EXPECT_EQ(automatic_pixmap_name(0), "lg0.xpm");
    EXPECT_EQ(automatic_pixmap_name(INT_MIN), "lg-2147483648.xpm");
    EXPECT_EQ(field_after_save("lg0.xpm", 0), "lg1.xpm");
    EXPECT_EQ(field_after_save("lg3.xpm", 3), "lg4.xpm");
    EXPECT_EQ(field_after_save("my.xpm", 3), std::nullopt);
    // An automatic name of another number counts as the user's own, and so does one with a
    // trailing blank: the field must equal the name for the given number exactly.
    EXPECT_EQ(field_after_save("lg7.xpm", 4), std::nullopt);
    EXPECT_EQ(field_after_save("lg4.xpm ", 4), std::nullopt);
}
