// The arithmetic and texts of the function read-out: the interpolation and
// the texts left of, on, between and right of the data.
#include <gtest/gtest.h>

#include "readout.h"
#include "readouts.h"
#include "show_function_values.h"

TEST(FunctionValueText, LeftOfOnBetweenAndRightOfTheData)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{0, 1}}, for_readouts());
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
            Data *dx = t.record(0, from), *dy = t.record(1, from);
            ValueText v = parse_value_text(function_value_text(&t.plot, 0, c.column, &dx, &dy));
            EXPECT_NEAR(v.x, c.x, 1e-9) << c.column;
            EXPECT_NEAR(v.y, c.y, 1e-9) << c.column;
        }
    Data *dx = t.record(0, 2), *dy = t.record(1, 2);
    EXPECT_EQ(function_value_text(&t.plot, 0, 5, &dx, &dy),
              "              0               0 = (       field-0 X,        field-1 Y )");
}

TEST(FunctionValueText, PhasePlotGetsTheHintAndKeepsItsCursors)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{0, 1}, {1, 0}}, for_readouts({0, PLOT_PHASE}));
    t.scale_for(400, 300);
    Data *dx = t.record(1, 2), *dy = t.record(0, 2);
    EXPECT_EQ(function_value_text(&t.plot, 1, 100, &dx, &dy),
              "       field-1 X         field-0 Y is a phase plot. Try the right mouse.");
    EXPECT_EQ(dx, t.record(1, 2));
}

TEST(Interpolation, FollowsTheLineThroughTheTwoPoints)
{
    TestPlot t({{1, 3}, {5, -3}}, {{0, 1}}, for_readouts());
    double x, y;
    interpolate_at(&t.plot, 0, t.record(0, 0), t.record(1, 0), 2.5, &x, &y);
    EXPECT_EQ(x, 2.5);
    double m = (5.0 - -3.0) / (1.0 - 3.0);
    EXPECT_EQ(y, (5 + m * 2.5) - m * 1);
    EXPECT_DOUBLE_EQ(y, -1);
}
