// The plots' own ranges under --tolerant: a table of fields with missing
// values and the ranges each plot gets, over the rows where both of its
// fields are numbers; plots that share a pair; none found for a plot
// without such a row, for the strict reading and for binary input; a long
// field whose pieces are walked on several threads; and zeros of both signs
// in neighbouring rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data_input.h"
#include "plot_ranges.h"
#include "test_plot.h"
#include "workers.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

struct Range {
    bool found;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
};

struct RangeCase {
    const char *what;
    TestFields fields;
    TestPairs plots;
    int flags;
    std::vector<Range> ranges;   // one a plot
    bool nothing_drawn = false;  // no plot has a point: a warning
};

const RangeCase cases[] = {
    {"no missing value: the fields' bounds", {{0, 1, 2}, {5, -1, 3}}, {{0, 1}}, FLAG_TOLERANT, {{true, 0, 2, -1, 5}}},
    {"y missing in most rows: x only where y is",
     {{0, 1, 2, 3, 4, 5}, {NaN, NaN, NaN, NaN, 7, 8}},
     {{0, 1}},
     FLAG_TOLERANT,
     {{true, 4, 5, 7, 8}}},
    {"x missing where y is largest", {{0, NaN, 2}, {1, 100, 3}}, {{0, 1}}, FLAG_TOLERANT, {{true, 0, 2, 1, 3}}},
    {"two plots on one x, each its own rows",
     {{0, 1, 2, 3}, {NaN, 1, 2, NaN}, {10, NaN, NaN, 13}},
     {{0, 1}, {0, 2}},
     FLAG_TOLERANT,
     {{true, 1, 2, 1, 2}, {true, 0, 3, 10, 13}}},
    {"the same pair twice",
     {{0, 1, 2}, {NaN, 4, 5}},
     {{0, 1}, {0, 1}},
     FLAG_TOLERANT,
     {{true, 1, 2, 4, 5}, {true, 1, 2, 4, 5}}},
    {"a text field: no row has both, the fields' bounds hold",
     {{0, 1, 2}, {NaN, NaN, NaN}},
     {{0, 1}},
     FLAG_TOLERANT,
     {{false}},
     true},
    {"one plot of two with a row that has both: no warning",
     {{0, 1, 2}, {NaN, 1, NaN}, {5, NaN, NaN}},
     {{0, 2}, {1, 2}},
     FLAG_TOLERANT,
     {{true, 0, 0, 5, 5}, {false}}},
    {"no plot with a row that has both",
     {{0, 1, 2}, {NaN, 1, NaN}, {5, NaN, 7}},
     {{1, 2}, {2, 1}},
     FLAG_TOLERANT,
     {{false}, {false}},
     true},
    {"infinite values are numbers", {{0, 1, 2}, {-INF, NaN, 1}}, {{0, 1}}, FLAG_TOLERANT, {{true, 0, 2, -INF, 1}}},
    {"a plot of a field against itself", {{NaN, 3, 1}}, {{0, 0}}, FLAG_TOLERANT, {{true, 1, 3, 1, 3}}},
    {"strict reading: none", {{0, 1, 2}, {NaN, 4, 5}}, {{0, 1}}, 0, {{false}}},
    {"binary input: none", {{0, 1, 2}, {NaN, 4, 5}}, {{0, 1}}, FLAG_TOLERANT | FLAG_BINARY, {{false}}},
};

class PlotRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(PlotRanges, CoverTheRowsWhereBothFieldsAreNumbers)
{
    const RangeCase &c = GetParam();
    TestPlot t(c.fields, c.plots, {.flags = c.flags});
    find_plot_ranges(&t.plot);
    testing::internal::CaptureStderr();
    warn_without_points();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              c.nothing_drawn ? "lumigraf WARNING: no plot has a row where both of its fields are numbers, so "
                                "nothing can be drawn\n"
                              : "");
    for (size_t i = 0; i < c.ranges.size(); ++i) {
        const Range &r = c.ranges[i];
        double lo = -1, hi = -1;
        ASSERT_EQ(plot_range(static_cast<int>(i), 0, &lo, &hi), r.found) << "plot " << i;
        if (!r.found)
            continue;
        EXPECT_EQ(lo, r.xlo) << "plot " << i;
        EXPECT_EQ(hi, r.xhi) << "plot " << i;
        ASSERT_TRUE(plot_range(static_cast<int>(i), 1, &lo, &hi));
        EXPECT_EQ(lo, r.ylo) << "plot " << i;
        EXPECT_EQ(hi, r.yhi) << "plot " << i;
    }
    reset_plot_ranges();
    double lo, hi;
    EXPECT_FALSE(plot_range(0, 0, &lo, &hi));
}

INSTANTIATE_TEST_SUITE_P(Table, PlotRanges, testing::ValuesIn(cases),
                         [](const auto &info) { return case_name_of(info.param.what); });

// A field of a million rows, cut into pieces for several threads: the
// range is that of one walk from the first row, the first of equal
// extremes winning (-0 before 0).
TEST(PlotRanges, PiecesOnSeveralThreadsGiveOneWalksRange)
{
    const size_t n = 1000000;
    std::vector<double> x(n), y(n, NaN);
    for (size_t j = 0; j < n; ++j)
        x[j] = static_cast<double>(j);
    y[300000] = -0.0;
    y[700000] = 0.0;
    y[900000] = 2;
    for (unsigned workers : {1u, 4u}) {
        set_worker_count(workers);
        TestPlot t({x, y}, {{0, 1}}, {.flags = FLAG_TOLERANT});
        find_plot_ranges(&t.plot);
        double lo, hi;
        ASSERT_TRUE(plot_range(0, 0, &lo, &hi));
        EXPECT_EQ(lo, 300000);
        EXPECT_EQ(hi, 900000);
        ASSERT_TRUE(plot_range(0, 1, &lo, &hi));
        EXPECT_TRUE(lo == 0 && std::signbit(lo)) << workers;
        EXPECT_EQ(hi, 2);
        reset_plot_ranges();
    }
    set_worker_count(0);
}

// Zeros of both signs next to each other, in rows that a walk two rows at a
// time takes in one step or in two, and in either order: the first of
// them is the bound, as in a walk one row after the other.
TEST(PlotRanges, FirstOfEqualZerosWinsInNeighbouringRows)
{
    struct Zeros {
        size_t first;       // the row of the first zero; the second follows it
        double zero, then;  // the first zero and the second
    };
    for (const Zeros z : {Zeros{1, 0.0, -0.0}, Zeros{1, -0.0, 0.0}, Zeros{2, 0.0, -0.0}, Zeros{2, -0.0, 0.0}}) {
        std::vector<double> x{3, 1, 2, 5, 4, 6}, y{7, NaN, NaN, NaN, 9, 8};
        y[z.first] = z.zero;
        y[z.first + 1] = z.then;
        x[z.first] = -z.zero;
        x[z.first + 1] = -z.then;
        TestPlot t({x, y}, {{0, 1}}, {.flags = FLAG_TOLERANT});
        find_plot_ranges(&t.plot);
        double lo, hi;
        ASSERT_TRUE(plot_range(0, 0, &lo, &hi));
        EXPECT_EQ(std::signbit(lo), !std::signbit(z.zero)) << z.first;
        ASSERT_TRUE(plot_range(0, 1, &lo, &hi));
        EXPECT_EQ(std::signbit(lo), std::signbit(z.zero)) << z.first;
        reset_plot_ranges();
    }
}

}  // namespace
