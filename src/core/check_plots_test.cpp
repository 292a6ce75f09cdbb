// The validation of plots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "check_plots.h"
#include "data_input.h"
#include "make_labels.h"
#include "read_file_utils.h"
#include "test_plot.h"

namespace {

// Three fields of four points and the given plots.
void three_fields(Plot *plot, const std::vector<std::array<int, 3>> &plots, int flags = 0)
{
    plot->flags = flags;
    add_field(plot, {1, 2, 2, 3});
    add_field(plot, {0, 1, 2, 3});
    add_field(plot, {5, 4, 3, 2});
    add_plots(plot, plots);
    make_labels(plot);
}

TEST(CheckPlots, OnePlotGetsTheCommonScale)
{
    TestPlot one_box;
    Plot &one = one_box.plot;
    three_fields(&one, {{1, 0, 0}});
    check_plots(&one);
    EXPECT_TRUE(one.flags & FLAG_SAME_SCALE);
    TestPlot two_box;
    Plot &two = two_box.plot;
    three_fields(&two, {{1, 0, 0}, {1, 2, 0}});
    check_plots(&two);
    EXPECT_FALSE(two.flags & FLAG_SAME_SCALE);
}

TEST(CheckPlots, NoLinesReachesEveryPlot)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    three_fields(&plot, {{1, 0, 0}, {0, 2, PLOT_PHASE}}, FLAG_NO_LINES);
    check_plots(&plot);
    EXPECT_EQ(plot.plot_opt[0], FLAG_NO_LINES);
    EXPECT_EQ(plot.plot_opt[1], FLAG_NO_LINES | PLOT_PHASE);
}

TEST(CheckPlots, PhasePlotsAndNaNsNeedNoIncrease)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    three_fields(&plot, {{0, 1, PLOT_PHASE}, {2, 1, PLOT_PHASE}});
    check_plots(&plot);
    TestPlot nan_box;
    Plot &nan = nan_box.plot;
    add_field(&nan, {1, NAN, 0, 1});
    add_field(&nan, {1, 2, 3, 4});
    add_plots(&nan, {{0, 1, 0}});
    make_labels(&nan);
    check_plots(&nan);
}

struct RefusalCase {
    const char *what;
    std::vector<std::array<int, 3>> plots;
    std::string messages;
};

const RefusalCase refusals[] = {
    {"field beyond the loaded ones", {{1, 0, 0}, {0, 3, PLOT_PHASE}},
     "lumigraf ERROR: You you only loaded 3 data fields so you can't plot data field 3 VS field 0\n"
     "Note: counting starts at 0\n"},
    {"x field beyond the loaded ones", {{7, 1, 0}},
     "lumigraf ERROR: You you only loaded 3 data fields so you can't plot data field 1 VS field 7\n"
     "Note: counting starts at 0\n"},
    {"x field that does not increase", {{0, 1, 0}},
     "lumigraf ERROR: The data in field        field-0 , plot number 1, value number 2 did not increase for "
     "the previous value.\nSo you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n"},
    {"decrease in the second plot", {{1, 0, 0}, {2, 1, 0}},
     "lumigraf ERROR: The data in field        field-2 , plot number 2, value number 1 did not increase for "
     "the previous value.\nSo you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n"},
};

TEST(CheckPlotsDeathTest, Refusals)
{
    for (const RefusalCase &c : refusals) {
        TestPlot plot_box;
        Plot &plot = plot_box.plot;
        three_fields(&plot, c.plots);
        EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1), testing::Eq(c.messages)) << c.what;
    }
}

TEST(CheckPlotsDeathTest, UnequalLengths)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    add_field(&plot, {1, 2, 3});
    add_field(&plot, {1, 2});
    add_plots(&plot, {{0, 1, PLOT_PHASE}});
    plot.flags = FLAG_LABELS_GIVEN;
    plot.labels = strdup("time speed");
    make_labels(&plot);
    EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1),
                testing::Eq("lumigraf ERROR: I can't plot          speed (2 points) VS           time (3 points)\n"));
}

}  // namespace
