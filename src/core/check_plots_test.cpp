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
#include "workers.h"

namespace {

// Three fields of four points and the given plots.
void three_fields(Plot *plot, const std::vector<std::array<int, 3>> &plots, int flags = 0)
{
    // The plots are given as x field, y field and options. Only field 1 may serve as the x field
    // of a function plot here: field 0 repeats its 2 and stops at value number 2, counted from 0,
    // and field 2 falls from the start and stops at value number 1.
    plot->flags = flags;
    add_field(plot, {1, 2, 2, 3});
    add_field(plot, {0, 1, 2, 3});
    add_field(plot, {5, 4, 3, 2});
    add_plots(plot, plots);
    make_labels(plot);
}

// A lone plot gets the flag, two plots stay without it, and FLAG_GRID brings it back for two.
// Every plot takes the rising field 1 as x, since a refused plot would end the whole test program
// instead of failing one expectation.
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
    TestPlot framed_box;
    Plot &framed = framed_box.plot;
    three_fields(&framed, {{1, 0, 0}, {1, 2, 0}}, FLAG_GRID);
    check_plots(&framed);
    EXPECT_TRUE(framed.flags & FLAG_SAME_SCALE);
}

// The flag is or-ed into the options of each plot, so the second one must keep its PLOT_PHASE.
// That bit also lets it through, because its x field 0 repeats a value.
TEST(CheckPlots, NoLinesReachesEveryPlot)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    three_fields(&plot, {{1, 0, 0}, {0, 2, PLOT_PHASE}}, FLAG_NO_LINES);
    check_plots(&plot);
    EXPECT_EQ(plot.plot_opt[0], FLAG_NO_LINES);
    EXPECT_EQ(plot.plot_opt[1], FLAG_NO_LINES | PLOT_PHASE);
}

// Phase plots never have their x field marked for comparison, so the repeating field 0 and the
// falling field 2 both pass.
TEST(CheckPlots, PhasePlotsAndNaNsNeedNoIncrease)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    three_fields(&plot, {{0, 1, PLOT_PHASE}, {2, 1, PLOT_PHASE}});
    check_plots(&plot);
    TestPlot nan_box;
    Plot &nan = nan_box.plot;
    // Without FLAG_TOLERANT only neighbours are compared, and a comparison with NaN is false. The
    // pairs 1 and NaN, NaN and 0, 0 and 1 all pass, although 0 is less than the 1 before the NaN.
    add_field(&nan, {1, NAN, 0, 1});
    add_field(&nan, {1, 2, 3, 4});
    add_plots(&nan, {{0, 1, 0}});
    make_labels(&nan);
    check_plots(&nan);
}

// With --tolerant a value that is not a number (a break between blocks, a
// missing value) is passed over, and the numbers must increase across it;
// the option leaves binary input as it is.
TEST(CheckPlots, TolerantNumbersIncreaseAcrossNaN)
{
    struct Case {
        std::vector<double> x;
        int flags;
        // Zero can stand for acceptance because value number 0 has no value before it and so can
        // never be the refused one.
        unsigned long refused_at;  // 0: accepted
    } cases[] = {
        {{1, NAN, 2, 3}, FLAG_TOLERANT, 0},
        {{1, 2, NAN, 0.5}, FLAG_TOLERANT, 3},
        {{1, 2, NAN, 0.5}, 0, 0},
        {{1, 2, NAN, 0.5}, FLAG_TOLERANT | FLAG_BINARY, 0},
        {{NAN, 1, NAN, NAN, 1}, FLAG_TOLERANT, 4},
        {{NAN, NAN, 1, 2}, FLAG_TOLERANT, 0},
        {{3, 2, NAN, 4}, FLAG_TOLERANT, 1},
    };
    // In {NAN, 1, NAN, NAN, 1} the leading NaN refuses nothing, the 1 becomes the last number
    // seen, the two NaN leave it in place, and the equal 1 at value number 4 is refused.
    for (const Case &c : cases) {
        // Labels appear in the messages right-aligned in 14 characters, hence the seven spaces in
        // front of field-0.
        const std::string refusal = "lumigraf ERROR: The data in field        field-0 , plot number 1, value number " +
                                    std::to_string(c.refused_at) +
                                    " did not increase for the previous value.\nSo you can't use function plot.\n"
                                    "Try a phase plot, option -p to see what ya got.\n";
        // The statement runs in a child process. An accepted plot lets check_plots return, so the
        // explicit exit with status 0 is needed for the child to end as a death test demands. The
        // y field has five values, and its count is cut to that of x so that unequal lengths are
        // not what gets reported.
        EXPECT_EXIT(
            {
                TestPlot box;
                box.plot.flags = c.flags;
                add_field(&box.plot, c.x);
                add_field(&box.plot, {1, 2, 3, 4, 5});
                box.plot.num_points[1] = box.plot.num_points[0];
                add_plots(&box.plot, {{0, 1, 0}});
                make_labels(&box.plot);
                check_plots(&box.plot);
                std::exit(0);
            },
            testing::ExitedWithCode(c.refused_at ? 1 : 0), c.refused_at ? refusal : std::string())
            << c.refused_at;
    }
}

// The pieces that threads compare meet NaN at their edges: a piece's first
// number is compared with the last number before the piece.
TEST(CheckPlots, TolerantNumbersIncreaseAcrossNaNAtTheEdgesOfPieces)
{
    for (const bool increases : {true, false}) {
        // Comparison starts at value 1 in steps of 262144, so 700000 values make three pieces: 1
        // to 262144, 262145 to 524288, and the rest.
        std::vector<double> x(700000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<double>(i);
        const size_t edge = size_t{1} << 18;  // the first value of the second piece
        x[edge - 1] = x[edge] = NAN;
        // This is value 262145, the first that the second piece compares. The two values before it
        // are NaN, so the piece has to step back to value 262142 for its last number: 262142.5
        // passes, while an equal 262142 is refused.
        x[edge + 1] = increases ? x[edge - 2] + 0.5 : x[edge - 2];
        // Only the start of the message is given, which is enough because a plain string is
        // searched for as a pattern in the child's error output.
        const std::string refusal = "lumigraf ERROR: The data in field        field-0 , plot number 1, value number " +
                                    std::to_string(edge + 1) + " did not increase";
        EXPECT_EXIT(
            {
                TestPlot box;
                box.plot.flags = FLAG_TOLERANT;
                add_field(&box.plot, x);
                add_field(&box.plot, x);
                add_plots(&box.plot, {{0, 1, 0}});
                make_labels(&box.plot);
                check_plots(&box.plot);
                std::exit(0);
            },
            testing::ExitedWithCode(increases ? 0 : 1), increases ? std::string() : refusal);
    }
}

struct RefusalCase {
    const char *what;
    std::vector<std::array<int, 3>> plots;
    // The complete error output, compared for equality, so a second message after the first
    // refusal would fail the case.
    std::string messages;
};

// The field numbers refer to three_fields. Messages name the y field before the x field, so the
// plot {0, 3} reads as field 3 VS field 0, and plot numbers count from 1.
const RefusalCase refusals[] = {
    {"field beyond the loaded ones",
     {{1, 0, 0}, {0, 3, PLOT_PHASE}},
     "lumigraf ERROR: You you only loaded 3 data fields so you can't plot data field 3 VS field 0\n"
     "Note: counting starts at 0\n"},
    {"x field beyond the loaded ones",
     {{7, 1, 0}},
     "lumigraf ERROR: You you only loaded 3 data fields so you can't plot data field 1 VS field 7\n"
     "Note: counting starts at 0\n"},
    {"x field that does not increase",
     {{0, 1, 0}},
     "lumigraf ERROR: The data in field        field-0 , plot number 1, value number 2 did not increase for "
     "the previous value.\nSo you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n"},
    {"decrease in the second plot",
     {{1, 0, 0}, {2, 1, 0}},
     "lumigraf ERROR: The data in field        field-2 , plot number 2, value number 1 did not increase for "
     "the previous value.\nSo you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n"},
    // The plots are examined in order: the first refusal is the one reported.
    {"a decrease before a missing field",
     {{1, 0, 0}, {0, 1, 0}, {7, 1, 0}},
     "lumigraf ERROR: The data in field        field-0 , plot number 2, value number 2 did not increase for "
     "the previous value.\nSo you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n"},
    {"a missing field before a decrease",
     {{1, 0, 0}, {7, 1, 0}, {0, 1, 0}},
     "lumigraf ERROR: You you only loaded 3 data fields so you can't plot data field 1 VS field 7\n"
     "Note: counting starts at 0\n"},
    {"a shared x field refused at its first function plot",
     {{0, 1, PLOT_PHASE}, {1, 0, 0}, {0, 2, 0}, {0, 1, 0}},
     "lumigraf ERROR: The data in field        field-0 , plot number 3, value number 2 did not increase for "
     "the previous value.\nSo you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n"},
    {"the earlier of two refused x fields in plot order",
     {{2, 0, 0}, {0, 1, 0}},
     "lumigraf ERROR: The data in field        field-2 , plot number 1, value number 1 did not increase for "
     "the previous value.\nSo you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n"},
};

TEST(CheckPlotsDeathTest, Refusals)
{
    // Each case builds its own plot, and check_plots runs on it in a child process, whose exit
    // leaves the loop free to go on.
    for (const RefusalCase &c : refusals) {
        TestPlot plot_box;
        Plot &plot = plot_box.plot;
        three_fields(&plot, c.plots);
        EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1), testing::Eq(c.messages)) << c.what;
    }
}

// The fewest records a field may hold: the x field of a function plot of one
// record increases, as do two rising values; two equal or falling values
// stop at value number 1.
TEST(CheckPlotsDeathTest, FieldsOfOneAndTwoRecords)
{
    const std::string refused = "lumigraf ERROR: The data in field        field-0 , plot number 1, value number 1 did "
                                "not increase for the previous value.\nSo you can't use function plot.\nTry a phase "
                                "plot, option -p to see what ya got.\n";
    // A field of one record yields no piece to compare and therefore counts as increasing. In
    // {NAN, 1} the only comparison involves NaN and passes.
    struct Case {
        std::vector<double> x;
        bool accepted;
    } cases[] = {{{4}, true}, {{1, 2}, true}, {{2, 2}, false}, {{2, 1}, false}, {{NAN, 1}, true}};
    for (const Case &c : cases) {
        TestPlot plot_box;
        Plot &plot = plot_box.plot;
        add_field(&plot, c.x);
        // The y values may all be equal, since only x fields have to increase.
        add_field(&plot, std::vector<double>(c.x.size(), 7));
        add_plots(&plot, {{0, 1, 0}});
        make_labels(&plot);
        // Accepted plots are checked in the test process itself, where returning at all is the
        // proof.
        if (c.accepted)
            check_plots(&plot);
        else
            EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1), testing::Eq(refused)) << c.x.size();
    }
}

TEST(CheckPlotsDeathTest, UnequalLengths)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    add_field(&plot, {1, 2, 3});
    add_field(&plot, {1, 2});
    // A phase plot is exempt from the increase but not from equal lengths, which are checked
    // before the phase option is looked at.
    add_plots(&plot, {{0, 1, PLOT_PHASE}});
    plot.flags = FLAG_LABELS_GIVEN;
    plot.labels = strdup("time speed");
    make_labels(&plot);
    EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1),
                testing::Eq("lumigraf ERROR: I can't plot          speed (2 points) VS           time (3 points)\n"));
}

// Unequal lengths are reported before a decrease of the same plot, and
// before the decrease of a later plot.
TEST(CheckPlotsDeathTest, UnequalLengthsComeFirst)
{
    for (const std::vector<std::array<int, 3>> &plots :
         {std::vector<std::array<int, 3>>{{0, 1, 0}}, std::vector<std::array<int, 3>>{{0, 1, 0}, {0, 2, 0}}}) {
        TestPlot plot_box;
        Plot &plot = plot_box.plot;
        // Field 0 falls and is also longer than field 1. The first plot already has bad fields, so
        // no x field is compared at all, and the second plot, of equal lengths but falling, is
        // never reached.
        add_field(&plot, {3, 2, 1});
        add_field(&plot, {1, 2});
        add_field(&plot, {1, 2, 3});
        add_plots(&plot, plots);
        make_labels(&plot);
        EXPECT_EXIT(
            check_plots(&plot), testing::ExitedWithCode(1),
            testing::Eq("lumigraf ERROR: I can't plot        field-1 (2 points) VS        field-0 (3 points)\n"));
    }
}

// A long x field is compared in pieces on several threads: the value
// reported is the first that does not increase, wherever the others lie, on
// any number of workers.
TEST(CheckPlotsDeathTest, FirstNonIncreaseOfALongFieldOnAnyNumberOfWorkers)
{
    const unsigned long n = 3000000;
    std::vector<double> x(n), y(n, 1);
    for (unsigned long i = 0; i < n; ++i)
        x[i] = static_cast<double>(i);
    // The drops sit around the edges of the pieces: 262144 is the last value of the first piece
    // and 262145 the first of the second. Pairs such as 2500000 and 700000 fall into different
    // pieces, so the smaller number must win whichever piece finishes first.
    struct Case {
        std::vector<unsigned long> drops;  // value numbers that do not increase
        unsigned long first;
    } cases[] = {
        {{2500000, 700000}, 700000}, {{262144, 2999999}, 262144}, {{262145}, 262145}, {{262143, 1}, 1},
        {{2999999}, 2999999},
    };
    for (const Case &c : cases) {
        std::vector<double> v = x;
        // Copying the previous value makes exactly one comparison fail, since the value after it
        // is still greater.
        for (unsigned long d : c.drops)
            v[d] = v[d - 1];
        for (unsigned workers : {1u, 2u, 7u}) {
            TestPlot plot_box;
            Plot &plot = plot_box.plot;
            add_field(&plot, y);
            add_field(&plot, v);
            // The phase plot on the constant field 0 is skipped, and the two function plots share
            // field 1, so the refusal names plot number 2, the first of them.
            add_plots(&plot, {{0, 0, PLOT_PHASE}, {1, 0, 0}, {1, 0, 0}});
            make_labels(&plot);
            set_worker_count(workers);
            EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1),
                        testing::Eq("lumigraf ERROR: The data in field        field-1 , plot number 2, value number " +
                                    std::to_string(c.first) +
                                    " did not increase for the previous value.\nSo you can't use function plot.\nTry "
                                    "a phase plot, option -p to see what ya got.\n"))
                << workers << " workers, first drop " << c.first;
            // Takes back the forced count, which would otherwise carry over into the tests that
            // follow.
            set_worker_count(0);
        }
    }
}

// Thirty thousand function plots of one x field and a last one that cannot
// be drawn: every plot is examined in turn, the last one named.
TEST(CheckPlotsDeathTest, ManyPlotsOfOneXField)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    std::vector<double> x(1000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<double>(i);
    add_field(&plot, x);
    add_field(&plot, std::vector<double>(x.size(), 2));
    std::vector<std::array<int, 3>> plots(30000, {0, 1, 0});
    // The last plot takes the constant field 1 as x, which fails at its value number 1. The 30000
    // plots before it are valid, so it is named as number 30001.
    plots.push_back({1, 0, 0});
    add_plots(&plot, plots);
    plot.flags = FLAG_NO_LINES;
    make_labels(&plot);
    EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1),
                testing::Eq("lumigraf ERROR: The data in field        field-1 , plot number 30001, value number 1 did "
                            "not increase for the previous value.\nSo you can't use function plot.\nTry a phase "
                            "plot, option -p to see what ya got.\n"));
    // Without that last plot the same list must be accepted, this time in the test process.
    plots.pop_back();
    TestPlot valid_box;
    add_field(&valid_box.plot, x);
    add_field(&valid_box.plot, x);
    add_plots(&valid_box.plot, plots);
    // Set after the plots are added, so the options found below can only have come from
    // check_plots.
    valid_box.plot.flags = FLAG_NO_LINES;
    make_labels(&valid_box.plot);
    check_plots(&valid_box.plot);
    for (int i = 0; i < valid_box.plot.num_plots; ++i)
        ASSERT_EQ(valid_box.plot.plot_opt[i], FLAG_NO_LINES) << i;
}

}  // namespace
