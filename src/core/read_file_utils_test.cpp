// The store: growth steps, the final cut and its links, the single-point
// refusal and the read report.
#include <gtest/gtest.h>

#include "data_input.h"
#include "read_file_utils.h"
#include "test_plot.h"

namespace {

// Runs one input of `fields` fields through the store as a reader does,
// storing `points` values per field, and returns the capacities seen.
std::vector<unsigned long> grow_like_a_reader(Plot *plot, int fields, unsigned long points)
{
    plot->dim += fields;
    realloc_plot_data_and_max_min(plot, fields);
    std::vector<Data *> cursors(static_cast<size_t>(fields));
    std::vector<unsigned long> capacities;
    unsigned long capacity = 0;
    add_data_size(plot, cursors.data(), fields, &capacity);
    capacities.push_back(capacity);
    for (unsigned long p = 0; p < points; ++p) {
        if (cursors[0] == nullptr) {
            add_data_size(plot, cursors.data(), fields, &capacity);
            capacities.push_back(capacity);
        }
        for (int k = 0; k < fields; ++k) {
            cursors[static_cast<size_t>(k)]->value = static_cast<double>(p * 10 + static_cast<unsigned long>(k));
            cursors[static_cast<size_t>(k)] = cursors[static_cast<size_t>(k)]->next;
        }
    }
    return capacities;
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

TEST(Store, GrowthStepsCutAndLinks)
{
    for (const StepCase &c : step_cases) {
        TestPlot plot_box;
        Plot &plot = plot_box.plot;
        EXPECT_EQ(grow_like_a_reader(&plot, c.fields, c.points), c.capacities) << c.fields;
        ASSERT_EQ(check_data_size(&plot, c.fields, c.points), 0);
        plot.num_points = static_cast<unsigned long *>(calloc(static_cast<size_t>(plot.dim), sizeof(unsigned long)));
        for (int i = 0; i < plot.dim; ++i)
            plot.num_points[i] = c.points;
        for (int i = 0; i < plot.dim; i += c.fields > 10 ? 449 : 1) {
            EXPECT_TRUE(field_links_ok(plot, i)) << c.fields << " fields, field " << i;
            // Walking by the links visits every value in input order.
            unsigned long n = 0;
            const Data *last = nullptr;
            for (const Data *d = plot.data[i]; d; last = d, d = d->next, ++n)
                ASSERT_EQ(d->value, static_cast<double>(n * 10 + static_cast<unsigned long>(i)));
            EXPECT_EQ(n, c.points);
            for (const Data *d = last; d; d = d->prev)
                --n;
            EXPECT_EQ(n, 0u);
        }
    }
}

TEST(Store, FieldsOfAnEarlierInputStayLinked)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    grow_like_a_reader(&plot, 2, 30000);
    ASSERT_EQ(check_data_size(&plot, 2, 30000), 0);
    grow_like_a_reader(&plot, 1, 25000);
    ASSERT_EQ(check_data_size(&plot, 1, 25000), 0);
    unsigned long points[] = {30000, 30000, 25000};
    plot.num_points = points;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(field_links_ok(plot, i)) << i;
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

}  // namespace
