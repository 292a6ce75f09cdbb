// The arithmetic and texts of the function read-out: the interpolation and
// the texts left of, on, between and right of the data.
#include <gtest/gtest.h>

#include "readout.h"
#include "readout_plot.h"
#include "show_function_values.h"

TEST(FunctionValueText, LeftOfOnBetweenAndRightOfTheData)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{{0, 1}}});
    t.scale_for(400, 300);
    struct Case {
        int column;
        double x, y;
    } cases[] = {
        {5, 0, 0},                                         // left of the first point: the first point
        {column_of(400, 4, 0), 0, 0},            // on the first point
        {column_of(400, 4, 1), 1, 10},           // on an interior point
        {column_of(400, 4, 3), 3, 10},           // between two points
        {200, (190 / 0.95) / 100, 20 - 10 * ((190 / 0.95) / 100 - 2)},
        {column_of(400, 4, 4), 4, 0},            // on the last point
        {399, 4, 0},                                       // right of the last point
    };
    for (const Case &c : cases)
        for (int from : {0, 3}) {
            Data *dx = t.rec(0, from), *dy = t.rec(1, from);
            ValueText v = parse_value_text(function_value_text(&t.plot, 0, c.column, &dx, &dy));
            EXPECT_NEAR(v.x, c.x, 1e-9) << c.column;
            EXPECT_NEAR(v.y, c.y, 1e-9) << c.column;
        }
    Data *dx = t.rec(0, 2), *dy = t.rec(1, 2);
    EXPECT_EQ(function_value_text(&t.plot, 0, 5, &dx, &dy),
              "              0               0 = (       field-0 X,        field-1 Y )");
}

TEST(FunctionValueText, PhasePlotGetsTheHintAndKeepsItsCursors)
{
    ReadoutPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{{0, 1}}, {{1, 0}}}, {0, PLOT_PHASE});
    t.scale_for(400, 300);
    Data *dx = t.rec(1, 2), *dy = t.rec(0, 2);
    EXPECT_EQ(function_value_text(&t.plot, 1, 100, &dx, &dy),
              "       field-1 X         field-0 Y is a phase plot. Try the right mouse.");
    EXPECT_EQ(dx, t.rec(1, 2));
}

TEST(Interpolation, FollowsTheLineThroughTheTwoPoints)
{
    ReadoutPlot t({{1, 3}, {5, -3}}, {{{0, 1}}});
    double x, y;
    interpolate_at(&t.plot, 0, t.rec(0, 0), t.rec(1, 0), 2.5, &x, &y);
    EXPECT_EQ(x, 2.5);
    double m = (5.0 - -3.0) / (1.0 - 3.0);
    EXPECT_EQ(y, (5 + m * 2.5) - m * 1);
    EXPECT_DOUBLE_EQ(y, -1);
}
