// The counting field added to single-column data.
#include <gtest/gtest.h>

#include "add_count_field.h"
#include "data_input.h"
#include "test_plot.h"

TEST(CountField, CountsThePointsOfTheOnlyField)
{
    // No plot list is given, so the counting field gets its records and its values can be read
    // back.
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    // Falling values make a copy of the data easy to tell from the counts 0 to 4.
    add_field(&plot, {9, 8, 7, 6, 5});
    EXPECT_EQ(capture_stderr([&] { add_count_field(&plot, 5); }), "");
    ASSERT_EQ(plot.dim, 2);
    EXPECT_EQ(plot.num_points[1], 5u);
    EXPECT_EQ(field_values(plot, 1), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(plot.min[1], 0);
    EXPECT_EQ(plot.max[1], 4);
    EXPECT_TRUE(field_is_whole(plot, 1));
    EXPECT_EQ(field_values(plot, 0), (std::vector<double>{9, 8, 7, 6, 5}));
}

TEST(CountField, VerboseMessage)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot.flags = FLAG_VERBOSE;
    add_field(&plot, {1, 2, 3, 4, 5});
    // The number in the message is the length argument.
    EXPECT_EQ(capture_stderr([&] { add_count_field(&plot, 5); }),
              "lumigraf Info: added additional counting field with 5 points to the data.\n");
}
