// The live view's store: rows appended to the fields of their input, shown
// once every input joined with it has them, with the counts, bounds, zoom
// ranges and counting field a start on the rows shown gives; and the rule by
// which the bounds of level 0 grow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "add_count_field.h"
#include "add_plots_list.h"
#include "data_input.h"
#include "get_options.h"
#include "malloc_scale_and_stuff.h"
#include "row_numbers.h"
#include "test_plot.h"
#include "watch_store.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct GrowCase {
    const char *what;
    double min, max;  // the data
    double lo, hi;    // the range before
    bool changed;
    double new_lo, new_hi;
};

const GrowCase grow_cases[] = {
    {"data inside", 2, 8, 0, 10, false, 0, 10},
    {"data on the bounds", 0, 10, 0, 10, false, 0, 10},
    {"above: half the new span more", 0, 14, 0, 10, true, 0, 21},
    {"below: half the new span less", -4, 10, 0, 10, true, -11, 10},
    {"both sides", -2, 12, 0, 10, true, -9, 19},
    {"from an empty range", 5, 6, 5, 5, true, 5, 6.5},
    {"a side that would not be finite: the data's bound", 0, 1.5e308, 0, 10, true, 0, 1.5e308},
    {"an infinite bound", 0, INF, 0, 10, true, 0, INF},
    {"NaN bounds never move", NaN, NaN, 0, 10, false, 0, 10},
};

class GrowRange : public testing::TestWithParam<GrowCase> {};

TEST_P(GrowRange, GrowsTheSidesThatTheDataPass)
{
    const GrowCase &c = GetParam();
    double lo = c.lo, hi = c.hi;
    EXPECT_EQ(grow_range(c.min, c.max, &lo, &hi), c.changed);
    EXPECT_EQ(lo, c.new_lo);
    EXPECT_EQ(hi, c.new_hi);
}

INSTANTIATE_TEST_SUITE_P(Cases, GrowRange, testing::ValuesIn(grow_cases),
                         [](const testing::TestParamInfo<GrowCase> &i) { return case_name_of(i.param.what); });

// A steadily growing range is rescaled about log1.5 of its growth times.
TEST(GrowRange, RareRescalesForASteadyGrowth)
{
    double lo = 0, hi = 1;
    int rescales = 0;
    for (int max = 2; max <= 1000000; ++max)
        rescales += grow_range(0, max, &lo, &hi);
    EXPECT_LE(rescales, 36);
    EXPECT_GE(hi, 1000000);
}

std::vector<double> values(const Plot &p, int f)
{
    return std::vector<double>(&p.data[f][0].value, &p.data[f][0].value + p.num_points[f]);
}

// Two inputs that the default plots join, started with one row each: the
// first with fields 0 and 1 (0, 10), the second with field 2 (5).
void begin_two_joined_inputs(Plot &p)
{
    const double first_a[] = {0, 10}, first_b[] = {5};
    add_first_row(&p, 2, first_a);
    add_first_row(&p, 1, first_b);
    make_default_plots_list(&p);
    malloc_scale_and_stuff(&p);
    const int first[] = {0, 2}, fields[] = {2, 1};
    watch_store_begin(&p, 2, first, fields);
}

// Every zoom level's range is the whole of the rows shown, in the blocks as
// they are now.
void expect_ranges_in_blocks(const Plot &p)
{
    for (int L = 0; L < p.num_zoom; ++L)
        for (int i = 0; i < p.num_plots; ++i)
            for (int k = 0; k < 2; ++k) {
                const int f = p.list[i][k];
                EXPECT_EQ(p.start[L][i][k], &p.data[f][0]) << L << " " << i << " " << k;
                EXPECT_EQ(p.end[L][i][k], &p.data[f][p.num_points[f] - 1]) << L << " " << i << " " << k;
            }
}

// Two inputs joined by the default plots: each shows the rows both have.
TEST(WatchStore, JoinedInputsShowTheRowsBothHave)
{
    TestPlot t;
    Plot &p = t.plot;
    begin_two_joined_inputs(p);
    const double a[] = {1, 11, 2, 12, 3, 9};
    watch_store_append(&p, 0, a, 3);
    unsigned long prior[2];
    EXPECT_FALSE(watch_store_show(&p, prior));
    EXPECT_EQ(p.num_points[0], 1u);
    const double b[] = {6, 4, 7, 8};
    watch_store_append(&p, 1, b, 4);
    ASSERT_TRUE(watch_store_show(&p, prior));
    EXPECT_EQ(prior[0], 1u);
    EXPECT_EQ(prior[1], 1u);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(p.num_points[f], 4u) << f;
    EXPECT_EQ(values(p, 0), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(values(p, 1), (std::vector<double>{10, 11, 12, 9}));
    EXPECT_EQ(values(p, 2), (std::vector<double>{5, 6, 4, 7}));
    EXPECT_EQ(p.min[1], 9);
    EXPECT_EQ(p.max[1], 12);
    EXPECT_EQ(p.min[2], 4);
    EXPECT_EQ(p.max[2], 7);
    EXPECT_EQ(watch_rows_shown(0), 4u);
    EXPECT_EQ(watch_rows_shown(1), 4u);
    expect_ranges_in_blocks(p);
    // The bounds of level 0 take in the shown rows, by steps.
    EXPECT_TRUE(grow_scaled_bounds(&p));
    EXPECT_EQ(scaled_high()[1], 13.5);
    EXPECT_EQ(scaled_low()[1], 7.5);
    EXPECT_FALSE(grow_scaled_bounds(&p));
    EXPECT_TRUE(scale_to_data_bounds(&p));
    EXPECT_EQ(scaled_high()[1], 12);
}

// One input of two joined ones grows far ahead of the other: its blocks
// move while none of its rows can be shown, and the ranges move with them.
TEST(WatchStore, RangesFollowBlocksThatMoveAheadOfTheGroup)
{
    TestPlot t;
    Plot &p = t.plot;
    begin_two_joined_inputs(p);
    const double a[] = {1, 11}, b[] = {6};
    watch_store_append(&p, 0, a, 1);
    watch_store_append(&p, 1, b, 1);
    ASSERT_TRUE(watch_store_show(&p, nullptr));
    expect_ranges_in_blocks(p);
    std::vector<double> ahead;
    for (int i = 2; i < 200000; ++i) {
        ahead.push_back(i);
        ahead.push_back(i % 7);
    }
    const Data *block_before = p.data[0];
    watch_store_append(&p, 0, ahead.data(), ahead.size() / 2);
    ASSERT_NE(p.data[0], block_before);
    EXPECT_FALSE(watch_store_show(&p, nullptr));
    EXPECT_EQ(p.num_points[0], 2u);
    expect_ranges_in_blocks(p);
    EXPECT_EQ(p.end[0][0][0]->value, 1);
}

// Which inputs the plots join: three inputs of two fields each (fields 0-1,
// 2-3, 4-5), and a counting field 6 where one is given, which belongs to
// input 0.
struct JoinCase {
    const char *what;
    TestPairs plots;  // (x, y) field pairs
    std::vector<int> groups;
};

const JoinCase join_cases[] = {
    {"each plot within its input", {{0, 1}, {2, 3}, {4, 5}}, {0, 1, 2}},
    {"one plot joins two inputs", {{0, 1}, {2, 5}}, {0, 1, 1}},
    {"a chain joins all three", {{0, 3}, {2, 5}}, {0, 0, 0}},
    {"the last joined to the first", {{5, 0}}, {0, 1, 0}},
    {"the counting field belongs to the first input", {{6, 3}, {4, 5}}, {0, 0, 2}},
};

class JoinInputs : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinInputs, GroupsAreTheInputsThePlotsJoin)
{
    const JoinCase &c = GetParam();
    TestPlot t(TestFields(7, {0.0}), c.plots);
    const int first[] = {0, 2, 4}, fields[] = {2, 2, 2};
    int groups[3] = {-1, -1, -1};
    join_inputs(&t.plot, 3, first, fields, groups);
    EXPECT_EQ(std::vector<int>(groups, groups + 3), c.groups);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinInputs, testing::ValuesIn(join_cases),
                         [](const testing::TestParamInfo<JoinCase> &i) { return case_name_of(i.param.what); });

// Inputs that no plot joins grow each at its own pace.
TEST(WatchStore, InputsNotJoinedGrowApart)
{
    TestPlot t;
    Plot &p = t.plot;
    const double first_a[] = {0, 1}, first_b[] = {0, 2};
    add_first_row(&p, 2, first_a);
    add_first_row(&p, 2, first_b);
    ASSERT_EQ(add_plots_list(&p, "1 0 3 2", 0), 0);
    malloc_scale_and_stuff(&p);
    const int first[] = {0, 2}, fields[] = {2, 2};
    watch_store_begin(&p, 2, first, fields);
    const double a[] = {1, 1, 2, 1, 3, 1};
    watch_store_append(&p, 0, a, 3);
    EXPECT_TRUE(watch_store_show(&p, nullptr));
    EXPECT_EQ(p.num_points[0], 4u);
    EXPECT_EQ(p.num_points[2], 1u);
}

// A single field's counting field grows with it.
TEST(WatchStore, CountingFieldGrowsWithItsField)
{
    TestPlot t;
    Plot &p = t.plot;
    const double first[] = {7};
    add_first_row(&p, 1, first);
    add_count_field(&p, 1);
    ASSERT_EQ(add_plots_list(&p, "0 1", p.flags), 0);
    malloc_scale_and_stuff(&p);
    const int first_field[] = {0}, fields[] = {1};
    watch_store_begin(&p, 1, first_field, fields);
    std::vector<double> rows;
    for (int i = 0; i < 5000; ++i)
        rows.push_back(std::sin(i));
    watch_store_append(&p, 0, rows.data(), rows.size());
    ASSERT_TRUE(watch_store_show(&p, nullptr));
    ASSERT_EQ(p.num_points[1], 5001u);
    for (size_t i = 0; i < 5001; ++i)
        ASSERT_EQ(p.data[1][i].value, static_cast<double>(i));
    EXPECT_EQ(p.min[1], 0);
    EXPECT_EQ(p.max[1], 5000);
    EXPECT_EQ(p.num_points[0], 5001u);
}

// Each input's row numbers grow with the rows of that input shown, each row
// handed over with its number after its values: two inputs no plot joins,
// each with a plot against its own row number.
TEST(WatchStore, RowNumbersGrowWithTheirInput)
{
    forget_row_numbers();
    TestPlot t;
    Plot &p = t.plot;
    p.flags = FLAG_TOLERANT;
    ASSERT_EQ(add_plots_list(&p, "1 n n 3", 0), 0);
    const double first_a[] = {0, 1}, first_b[] = {0, 2};
    note_input_fields(0, 2, "a");
    add_first_row(&p, 2, first_a);
    note_input_fields(2, 2, "b");
    add_first_row(&p, 2, first_b);
    add_row_number_fields(&p);
    ASSERT_EQ(p.dim, 6);
    malloc_scale_and_stuff(&p);
    const int first[] = {0, 2}, fields[] = {2, 2};
    int groups[2];
    join_inputs(&p, 2, first, fields, groups);
    EXPECT_EQ(std::vector<int>(groups, groups + 2), (std::vector<int>{0, 1}));
    watch_store_begin(&p, 2, first, fields);
    EXPECT_EQ(watch_row_width(0), 3);
    EXPECT_EQ(watch_row_width(1), 3);
    std::vector<double> rows;
    for (int i = 1; i <= 3000; ++i) {
        rows.push_back(i);
        rows.push_back(std::cos(i));
        rows.push_back(i);
    }
    watch_store_append(&p, 1, rows.data(), rows.size() / 3);
    ASSERT_TRUE(watch_store_show(&p, nullptr));
    EXPECT_EQ(p.num_points[4], 1u);
    ASSERT_EQ(p.num_points[5], 3001u);
    for (size_t i = 0; i < 3001; ++i)
        ASSERT_EQ(p.data[5][i].value, static_cast<double>(i));
    EXPECT_EQ(p.max[5], 3000);
    // A blank line's row has no number.
    const double two[] = {NaN, NaN, NaN, 7, 8, 1};
    watch_store_append(&p, 0, two, 2);
    ASSERT_TRUE(watch_store_show(&p, nullptr));
    EXPECT_EQ(p.num_points[4], 3u);
    EXPECT_TRUE(std::isnan(p.data[4][1].value));
    EXPECT_EQ(p.data[4][2].value, 1);
    EXPECT_EQ(p.max[4], 1);
    EXPECT_EQ(p.num_points[5], 3001u);
    expect_ranges_in_blocks(p);
    forget_row_numbers();
}

}  // namespace
