// The arithmetic the read-outs share: the inverse mapping and the cursor walks.
#include <gtest/gtest.h>

#include "readout.h"
#include "readouts.h"

#include <cmath>

TEST(InverseMapping, UndoesTheWindowMapping)
{
    TestPlot t({{0, 10}, {-1, 1}}, {{0, 1}}, for_readouts());
    t.scale_for(400, 300);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 10), 0, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 390), 10, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 0, 200), 5, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 1, 150), 0, 1e-12);
    EXPECT_NEAR(window_to_data(&t.plot, 0, 1, 0), 1 + 7.5 * 2 / 285, 1e-12);
}

TEST(WalkCursors, EndOnTheLastRecordAtMostXFromAnyStart)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{0, 1}}, for_readouts());
    struct Case {
        double X;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {0.5, 0}, {1, 1}, {3.9, 2}, {4, 3}, {9, 3}};
    for (const Case &c : cases)
        for (int from = 0; from < 4; ++from) {
            Data *dx = t.record(0, from), *dy = t.record(1, from);
            walk_cursors(&dx, &dy, c.X);
            EXPECT_EQ(dx, t.record(0, c.index)) << c.X << " from " << from;
            EXPECT_EQ(dy, t.record(1, c.index)) << c.X << " from " << from;
        }
}

TEST(WalkCursors, NotANumberLeavesThemWhereTheyStand)
{
    TestPlot t({{0, 1, 2, 4}, {0, 10, 20, 0}}, {{0, 1}}, for_readouts());
    Data *dx = t.record(0, 2), *dy = t.record(1, 2);
    walk_cursors(&dx, &dy, std::nan(""));
    EXPECT_EQ(dx, t.record(0, 2));
}
