// The zoom store starts at level 0 of 10, and every level holds the full
// record range of every plot's x and y fields.
#include <gtest/gtest.h>

#include "test_plot.h"

TEST(ZoomStore, StartsAtLevelZeroOfTen)
{
    TestPlot t({{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}}, {{0, 1}}, {.scale_store = true});
    EXPECT_EQ(t.plot.zoom_level, 0);
    EXPECT_EQ(t.plot.num_zoom, 10);
}

TEST(ZoomStore, EveryLevelHoldsTheFullRangeOfEveryPlot)
{
    // Plot 0 and 2 share field 0; plot 1 has shorter fields; plot 2 uses one
    // field for both x and y.
    TestPlot t({{0, 1, 2, 3, 4}, {9, 8, 7, 6, 5}, {1, 2, 3}, {4, 5, 6}}, {{0, 1}, {2, 3}, {0, 0}},
               {.scale_store = true});
    struct Case {
        int plot, k, field;
        size_t last;
    };
    const Case cases[] = {
        {0, 0, 0, 4}, {0, 1, 1, 4}, {1, 0, 2, 2}, {1, 1, 3, 2}, {2, 0, 0, 4}, {2, 1, 0, 4},
    };
    for (int L = 0; L < 10; L++)
        for (const Case &c : cases) {
            EXPECT_EQ(t.plot.start[L][c.plot][c.k], t.record(c.field, 0))
                << "level " << L << " plot " << c.plot << " k " << c.k;
            EXPECT_EQ(t.plot.end[L][c.plot][c.k], t.record(c.field, c.last))
                << "level " << L << " plot " << c.plot << " k " << c.k;
        }
}

TEST(ZoomStore, SinglePointField)
{
    TestPlot t({{7}, {8}}, {{0, 1}}, {.scale_store = true});
    EXPECT_EQ(t.plot.start[9][0][0], t.plot.end[9][0][0]);
    EXPECT_EQ(t.plot.start[9][0][1], t.record(1, 0));
}
