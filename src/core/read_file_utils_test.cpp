// The store: growth steps, the final cut, the single-point
// refusal, the read report, and the fields that no plot uses, whichever way
// they are read.
#include <gtest/gtest.h>

#include "add_count_field.h"
#include "add_plots_list.h"
#include "data_input.h"
#include "read_ascii_file.h"
#include "read_binary_file.h"
#include "read_file_utils.h"
#include "test_plot.h"

namespace {

// One growth step, checking that every cursor is set to the first fresh
// record of its field.
void grow_step(Plot *plot, std::vector<Data *> &cursors, int fields, unsigned long *capacity)
{
    const unsigned long before = *capacity;
    add_data_size(plot, cursors.data(), fields, capacity);
    for (int k = 0; k < fields; ++k)
        EXPECT_EQ(cursors[static_cast<size_t>(k)], plot->data[plot->dim - fields + k] + before) << k;
}

// Runs one input of `fields` fields through the store as a reader does,
// storing `points` values per field (value p * 10 + k in row p of field k),
// and returns the capacities seen.
std::vector<unsigned long> grow_like_a_reader(Plot *plot, int fields, unsigned long points)
{
    plot->dim += fields;
    realloc_plot_data_and_max_min(plot, fields);
    std::vector<Data *> cursors(static_cast<size_t>(fields));
    std::vector<unsigned long> capacities;
    unsigned long capacity = 0;
    grow_step(plot, cursors, fields, &capacity);
    capacities.push_back(capacity);
    for (unsigned long p = 0; p < points; ++p) {
        if (p == capacity) {
            grow_step(plot, cursors, fields, &capacity);
            capacities.push_back(capacity);
        }
        for (int k = 0; k < fields; ++k)
            (cursors[static_cast<size_t>(k)]++)->value = static_cast<double>(p * 10 + static_cast<unsigned long>(k));
    }
    return capacities;
}

// Whether field i of plot holds the values grow_like_a_reader stored in it
// as field k of its input.
bool holds_reader_values(const Plot &plot, int i, int k)
{
    for (unsigned long p = 0; p < plot.num_points[i]; ++p)
        if (plot.data[i][p].value != static_cast<double>(p * 10 + static_cast<unsigned long>(k)))
            return false;
    return true;
}

struct StepCase {
    int fields;
    unsigned long points;
    std::vector<unsigned long> capacities;
};

const StepCase step_cases[] = {
    {1, 10000, {10000}},
    {1, 10001, {10000, 20000}},
    {2, 11001, {5500, 11000, 16500}},
    {3, 8001, {4000, 8000, 12000}},
    {10, 1901, {1900, 3800}},
    {4501, 2, {1001}},
};

TEST(Store, GrowthStepsAndCut)
{
    for (const StepCase &c : step_cases) {
        TestPlot plot_box;
        Plot &plot = plot_box.plot;
        EXPECT_EQ(grow_like_a_reader(&plot, c.fields, c.points), c.capacities) << c.fields;
        ASSERT_EQ(check_data_size(&plot, c.fields, c.points), 0);
        plot.num_points = static_cast<unsigned long *>(calloc(static_cast<size_t>(plot.dim), sizeof(unsigned long)));
        for (int i = 0; i < plot.dim; ++i)
            plot.num_points[i] = c.points;
        const int stride = c.fields > 10 ? 449 : 1;
        for (int i = 0; i < plot.dim; i += stride) {
            // Every value in input order, in a block cut to the count.
            EXPECT_TRUE(field_is_whole(plot, i)) << c.fields << " fields, field " << i;
            EXPECT_TRUE(holds_reader_values(plot, i, i)) << c.fields << " fields, field " << i;
        }
    }
}

TEST(Store, FieldsOfAnEarlierInputStayWhole)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    grow_like_a_reader(&plot, 2, 30000);
    ASSERT_EQ(check_data_size(&plot, 2, 30000), 0);
    grow_like_a_reader(&plot, 1, 25000);
    ASSERT_EQ(check_data_size(&plot, 1, 25000), 0);
    unsigned long points[] = {30000, 30000, 25000};
    plot.num_points = points;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(field_is_whole(plot, i)) << i;
        EXPECT_TRUE(holds_reader_values(plot, i, i < 2 ? i : 0)) << i;
    }
    plot.num_points = nullptr;
}

TEST(Store, NewEntriesAreEmpty)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot.dim = 3;
    realloc_plot_data_and_max_min(&plot, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(plot.data[i], nullptr);
    EXPECT_NE(plot.max, nullptr);
    EXPECT_NE(plot.min, nullptr);
}

TEST(Store, FewerThanTwoPointsAreRefused)
{
    for (unsigned long points : {0ul, 1ul}) {
        TestPlot plot_box;
        Plot &plot = plot_box.plot;
        grow_like_a_reader(&plot, 2, points);
        int status = 0;
        const std::string err = capture_stderr([&] { status = check_data_size(&plot, 2, points); });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a "
                       "single point.\n");
        EXPECT_EQ(plot.num_points, nullptr);
    }
}

TEST(Store, ReadReportOnlyWhenVerbose)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    EXPECT_EQ(capture_stderr([&] { verbose_read_report(&plot, 100, 3, "f"); }), "");
    plot.flags = FLAG_VERBOSE;
    EXPECT_EQ(capture_stderr([&] { verbose_read_report(&plot, 100, 3, "PIPE STDIN"); }),
              "lumigraf Info: read in (100 lines) x (3 values/line) = (300 values) from file: PIPE STDIN\n");
}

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
            EXPECT_TRUE(field_is_whole(plot, 1));
            EXPECT_TRUE(field_is_whole(plot, 3));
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
