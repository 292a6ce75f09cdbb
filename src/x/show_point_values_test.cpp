// The texts of the point read-out.
#include <gtest/gtest.h>

#include "readout.h"
#include "readouts.h"
#include "show_point_values.h"

TEST(PointValueText, ShowsThePointerInEachPlotsOwnCoordinates)
{
    TestPlot t({{0, 10}, {-1, 1}, {100, 200}}, {{0, 1}, {2, 1}}, for_readouts({0, PLOT_PHASE}));
    t.scale_for(400, 300);
    // The middle row is 0 divided by the negative y scale: -0.
    EXPECT_EQ(point_value_text(&t.plot, 0, 200, 150),
              "              5              -0 = (       field-0 X,        field-1 Y )");
    ValueText v = parse_value_text(point_value_text(&t.plot, 1, 200, 7));
    EXPECT_NEAR(v.x, 150, 1e-9);
    // Rows 7.5 to 292.5 cover y from 1 to -1, so row 7 lies half a pixel above the data and reads
    // about 1.0035: the position is not held to the data's range.
    EXPECT_NEAR(v.y, (1 - (7 - 7.5) / 285 * 2) * 1, 1e-9);
    EXPECT_EQ(v.xlabel, "field-2");
}

TEST(PointValueText, FollowsTheZoomLevel)
{
    TestPlot t({{0, 10}, {-1, 1}}, {{0, 1}}, for_readouts());
    t.scale_for(400, 300);
    t.plot.zoom_level = 1;
    // Twice the unzoomed 0.95, across only: x now stands at column 76x - 190, while row 150 still
    // reads 0.
    t.plot.z_scale[1][0] = 2 * 0.95;
    t.plot.z_scale[1][1] = 0.95;
    t.plot.z_shift[1][0] = -190;
    t.plot.z_shift[1][1] = 7.5;
    // Column 10 now shows x = 200 / 1.9 / 40.
    ValueText v = parse_value_text(point_value_text(&t.plot, 0, 10, 150));
    EXPECT_NEAR(v.x, 200 / 1.9 / 40, 1e-12);
    EXPECT_NEAR(v.y, 0, 1e-12);
}
