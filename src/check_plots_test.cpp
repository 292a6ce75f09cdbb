// The counting field, the field labels and the validation of plots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "add_count_field.h"
#include "check_plots.h"
#include "data_input.h"
#include "make_labels.h"
#include "read_file_utils.h"

namespace {

// Appends a field holding the values, as a reader would leave it.
void add_field(Plot *plot, const std::vector<double> &values)
{
    // dim goes up first because the array sizes below are taken from it and the new field's index
    // is dim - 1.
    plot->dim += 1;
    realloc_plot_data_and_max_min(plot, 1);
    plot->num_points = static_cast<unsigned long *>(
        realloc(plot->num_points, sizeof(unsigned long) * static_cast<size_t>(plot->dim)));
    const int i = plot->dim - 1;
    Data *block = static_cast<Data *>(malloc(sizeof(Data) * values.size()));
    // Only value is filled in here. link_records then runs over the whole block, and the link
    // check in the first test relies on that.
    for (size_t k = 0; k < values.size(); ++k)
        block[k].value = values[k];
    link_records(block, 0, values.size(), values.size());
    plot->data[i] = block;
    plot->num_points[i] = values.size();
    // Both extremes take the first value, not the real range: {9, 8, 7, 6, 5} gets min and max 9.
    // Tests must not rely on the range of a field built here, and values must hold at least one
    // number.
    plot->min[i] = plot->max[i] = values[0];
}

// Appends plots given as (x, y, option word).
void add_plots(Plot *plot, const std::vector<std::array<int, 3>> &plots)
{
    // The count and both arrays are set afresh, not extended, so this is called once per Plot,
    // with the whole set of plots.
    plot->num_plots = static_cast<int>(plots.size());
    plot->list = static_cast<int **>(malloc(sizeof(int *) * plots.size()));
    plot->plot_opt = static_cast<int *>(malloc(sizeof(int) * plots.size()));
    for (size_t p = 0; p < plots.size(); ++p) {
        plot->list[p] = static_cast<int *>(malloc(sizeof(int) * 2));
        // The x field comes first and the y field second, the reverse of the "A B" order in the
        // text of a plot list.
        plot->list[p][0] = plots[p][0];
        plot->list[p][1] = plots[p][1];
        plot->plot_opt[p] = plots[p][2];
    }
}

TEST(CountField, CountsThePointsOfTheOnlyField)
{
    PlotBox plot_box;
    Plot &plot = plot_box.plot;
    add_field(&plot, {9, 8, 7, 6, 5});
    // Without FLAG_VERBOSE the call has to stay silent, hence the empty text.
    EXPECT_EQ(capture_stderr([&] { add_count_field(&plot, 5); }), "");
    ASSERT_EQ(plot.dim, 2);
    EXPECT_EQ(plot.num_points[1], 5u);
    // Counting starts at 0, so five points end at 4, which is also the expected maximum.
    EXPECT_EQ(field_values(plot, 1), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(plot.min[1], 0);
    EXPECT_EQ(plot.max[1], 4);
    EXPECT_TRUE(field_links_ok(plot, 1));
    // Growing the arrays for the new field must leave the loaded field as it was.
    EXPECT_EQ(field_values(plot, 0), (std::vector<double>{9, 8, 7, 6, 5}));
}

TEST(CountField, VerboseMessage)
{
    PlotBox plot_box;
    Plot &plot = plot_box.plot;
    plot.flags = FLAG_VERBOSE;
    add_field(&plot, {1, 2, 3, 4, 5});
    EXPECT_EQ(capture_stderr([&] { add_count_field(&plot, 5); }),
              "lumigraf Info: added additional counting field with 5 points to the data.\n");
}

// One row of the label table. The test reads expect at each index below fields, so expect needs at
// least that many entries.
struct LabelCase {
    const char *what;
    int fields;
    int flags;
    const char *labels;
    char separator;
    std::vector<std::string> expect;
};

// Each expected label is 14 characters wide, padded on the left: "time" gets ten spaces and
// "field-0" seven. In ",a,,b" the leading comma is skipped and the double comma counts as one
// separator, so the labels are a and b, with no empty one between them. The text counts only when
// one of the two label flags is set and FLAG_BINARY is not.
const LabelCase label_cases[] = {
    {"defaults", 3, 0, nullptr, ' ', {"       field-0", "       field-1", "       field-2"}},
    {"words with a run of separators", 3, FLAG_LABELS_GIVEN, "time  speed", ' ',
     {"          time", "         speed", "       field-2"}},
    {"long word cut to 14 characters", 1, FLAG_LABELS_GIVEN, "abcdefghijklmnopqrst", ' ', {"abcdefghijklmn"}},
    {"other separator", 2, FLAG_LABELS_GIVEN, ",a,,b", ',', {"             a", "             b"}},
    {"words beyond the fields ignored", 1, FLAG_READ_LABELS, "x y z", ' ', {"             x"}},
    {"label text ignored for binary input", 2, FLAG_LABELS_GIVEN | FLAG_BINARY, "x y", ' ',
     {"       field-0", "       field-1"}},
    {"label text unused without its flags", 2, 0, "x y", ' ', {"       field-0", "       field-1"}},
    {"trailing separators keep the default", 2, FLAG_READ_LABELS, "x   ", ' ', {"             x", "       field-1"}},
    {"label lines of two inputs", 4, FLAG_READ_LABELS, "a b c d", ' ',
     {"             a", "             b", "             c", "             d"}},
};

TEST(Labels, Table)
{
    for (const LabelCase &c : label_cases) {
        PlotBox plot_box;
    Plot &plot = plot_box.plot;
        plot.dim = c.fields;
        plot.flags = c.flags;
        // The table text is const, so the plot gets its own heap copy. Null is passed on as null
        // because strdup must not be given a null pointer.
        plot.labels = c.labels ? strdup(c.labels) : nullptr;
        plot.label_separator = c.separator;
        make_labels(&plot);
        for (int i = 0; i < c.fields; ++i)
            EXPECT_STREQ(plot.label[i], c.expect[static_cast<size_t>(i)].c_str()) << c.what << ", field " << i;
    }
}

TEST(Labels, TwoDigitFieldNumbers)
{
    PlotBox plot_box;
    Plot &plot = plot_box.plot;
    plot.dim = 12;
    make_labels(&plot);
    // The second digit takes one space from the padding, six instead of seven, so the width stays
    // 14.
    EXPECT_STREQ(plot.label[11], "      field-11");
}

// Three fields of four points and the given plots.
void three_fields(Plot *plot, const std::vector<std::array<int, 3>> &plots, int flags = 0)
{
    plot->flags = flags;
    // The three fields differ in how they behave as x data: field 0 repeats a value at index 2,
    // field 1 rises at each step, and field 2 falls from index 1 on. A function plot that is meant
    // to pass therefore needs field 1 as its x field.
    add_field(plot, {1, 2, 2, 3});
    add_field(plot, {0, 1, 2, 3});
    add_field(plot, {5, 4, 3, 2});
    add_plots(plot, plots);
    // Labels are made last, once the flags and the number of fields are set, because the refusal
    // messages quote them.
    make_labels(plot);
}

TEST(CheckPlots, OnePlotGetsTheCommonScale)
{
    PlotBox one_box;
    Plot &one = one_box.plot;
    three_fields(&one, {{1, 0, 0}});
    check_plots(&one);
    EXPECT_TRUE(one.flags & FLAG_SAME_SCALE);
    PlotBox two_box;
    Plot &two = two_box.plot;
    // Both plots have the rising field 1 as x, so they pass the order check and differ from the
    // first case just in their number.
    three_fields(&two, {{1, 0, 0}, {1, 2, 0}});
    check_plots(&two);
    EXPECT_FALSE(two.flags & FLAG_SAME_SCALE);
}

TEST(CheckPlots, NoLinesReachesEveryPlot)
{
    PlotBox plot_box;
    Plot &plot = plot_box.plot;
    three_fields(&plot, {{1, 0, 0}, {0, 2, PLOT_PHASE}}, FLAG_NO_LINES);
    check_plots(&plot);
    EXPECT_EQ(plot.plot_opt[0], FLAG_NO_LINES);
    // The global flag is combined with the plot's own option word, so PLOT_PHASE must survive next
    // to it.
    EXPECT_EQ(plot.plot_opt[1], FLAG_NO_LINES | PLOT_PHASE);
}

// There is nothing to compare at the end: the test passes when check_plots returns, since a
// refusal would exit the test program.
TEST(CheckPlots, PhasePlotsAndNaNsNeedNoIncrease)
{
    PlotBox plot_box;
    Plot &plot = plot_box.plot;
    three_fields(&plot, {{0, 1, PLOT_PHASE}, {2, 1, PLOT_PHASE}});
    check_plots(&plot);
    PlotBox nan_box;
    Plot &nan = nan_box.plot;
    // Comparisons with NaN are false, so neither the step from 1 to NaN nor the one from NaN to 0
    // may count as a failure to increase, and 0 to 1 rises. A check written as "not greater than
    // the previous value" would wrongly refuse this field.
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

// The messages name the y field before the x field, so plot {0, 3} reads "3 VS field 0". Plot
// numbers count from 1 but value numbers from 0: in {1, 2, 2, 3} the repeated 2 is value number 2.
// The first row uses a phase plot to show that the limit on field numbers holds for those too.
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
        PlotBox plot_box;
    Plot &plot = plot_box.plot;
    three_fields(&plot, c.plots);
        // EXPECT_EXIT runs the call in a child process, so the exit ends neither the loop nor the
        // program. Eq demands the complete error output, where a plain string would be taken as a
        // regular expression.
        EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1), testing::Eq(c.messages)) << c.what;
    }
}

TEST(CheckPlotsDeathTest, UnequalLengths)
{
    PlotBox plot_box;
    Plot &plot = plot_box.plot;
    add_field(&plot, {1, 2, 3});
    add_field(&plot, {1, 2});
    // A phase plot needs no increasing x field, which leaves the differing lengths, 3 and 2
    // points, as the reason for refusal.
    add_plots(&plot, {{0, 1, PLOT_PHASE}});
    // The flag is needed for the label text to be used; otherwise the message would show field-1
    // and field-0.
    plot.flags = FLAG_LABELS_GIVEN;
    plot.labels = strdup("time speed");
    make_labels(&plot);
    EXPECT_EXIT(check_plots(&plot), testing::ExitedWithCode(1),
                testing::Eq("lumigraf ERROR: I can't plot          speed (2 points) VS           time (3 points)\n"));
}

}  // namespace
