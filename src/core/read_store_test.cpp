// The store of the readers: with plot lists, a field that no plot uses is
// read and checked but gets no records, whichever way it is read; so does
// an unused counting field.
#include <gtest/gtest.h>

#include "add_count_field.h"
#include "add_plots_list.h"
#include "data_input.h"
#include "read_ascii_file.h"
#include "read_binary_file.h"
#include "test_plot.h"

namespace {

// With plot lists, a field that no plot uses is read and checked like any
// other (its bad lines, count and bounds) but gets no records; every other
// field is whole. So does an unused counting field.
TEST(UnplottedFields, AreReadAndCheckedButNotStored)
{
    std::string text;
    std::vector<double> binary;
    for (int i = 0; i < 1000; ++i) {
        text += std::to_string(i) + " " + std::to_string(2 * i) + " " + std::to_string(-i) + " " +
                std::to_string(i % 7) + "\n";
        for (double v : {i * 1.0, 2.0 * i, -1.0 * i, i % 7 * 1.0})
            binary.push_back(v);
    }
    for (const ReadWay &s : {ReadWay{1, 1 << 20, true}, ReadWay{4, 100, true}, ReadWay{4, 100, false}}) {
        for (const bool is_binary : {false, true}) {
            ReadSetting setting(s.workers, s.block);
            TestPlot box;
            Plot &plot = box.plot;
            add_plots_list(&plot, "3 1", 0);
            if (is_binary)
                plot.flags |= FLAG_BINARY;
            const Reading r = is_binary ? read_with(read_binary_file, &plot, binary_input(4, binary), s.from_file)
                                        : read_with(read_ascii_file, &plot, text, s.from_file);
            ASSERT_EQ(r.status, 0) << describe(s);
            ASSERT_EQ(plot.dim, 4);
            EXPECT_EQ(plot.data[0], nullptr);
            EXPECT_EQ(plot.data[2], nullptr);
            const double min[] = {0, 0, -999, 0}, max[] = {999, 1998, 0, 6};
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(plot.num_points[k], 1000u);
                EXPECT_EQ(plot.min[k], min[k]) << k;
                EXPECT_EQ(plot.max[k], max[k]) << k;
            }
            EXPECT_TRUE(field_links_ok(plot, 1));
            EXPECT_TRUE(field_links_ok(plot, 3));
            EXPECT_EQ(plot.data[1][999].value, 1998);
            EXPECT_EQ(plot.data[3][10].value, 3);
            // A bad line in a field that is not stored is still an error.
            TestPlot bad_box;
            add_plots_list(&bad_box.plot, "1 0", 0);
            const Reading bad = read_with(read_ascii_file, &bad_box.plot, "1 2 3\n4 5 6\n7 8 x\n", s.from_file);
            EXPECT_EQ(bad.status, 1);
            EXPECT_EQ(bad.err, "lumigraf ERROR: Error reading data in line number 3 in file: in\n");
        }
    }
    // The counting field of one-field data, when no plot uses it.
    TestPlot one;
    add_plots_list(&one.plot, "0 0", PLOT_PHASE);
    ASSERT_EQ(read_with(read_ascii_file, &one.plot, "5\n6\n7\n", true).status, 0);
    add_count_field(&one.plot, static_cast<int>(one.plot.num_points[0]));
    ASSERT_EQ(one.plot.dim, 2);
    EXPECT_EQ(one.plot.data[1], nullptr);
    EXPECT_EQ(one.plot.num_points[1], 3u);
    EXPECT_EQ(one.plot.max[1], 2);
    EXPECT_EQ(field_values(one.plot, 0), (std::vector<double>{5, 6, 7}));
}

}  // namespace
