// The row number as a field: the word n of a plot list under --tolerant,
// and the same lists as they were read without it; the field of row
// numbers that each input a plot names it for gets once it is read, from
// text in every way the reader reads (threads, blocks, file and stream),
// blank lines' rows without a number, and from binary input, with its
// label, its bounds and the plots pointed at it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "add_plots_list.h"
#include "check_plots.h"
#include "command_line.h"
#include "data_input.h"
#include "make_labels.h"
#include "read_ascii_file.h"
#include "read_binary_file.h"
#include "row_numbers.h"
#include "test_plot.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;
constexpr int N = ROW_NUMBER_FIELD;

struct ListCase {
    const char *name;
    const char *text;
    bool tolerant;
    int result;
    Pairs added;  // (x field, y field); N: the row number
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

const ListCase list_cases[] = {
    {"RowThenField", "n 3", true, 0, {{N, 3}}},
    {"FieldThenRowAsTheListsOrderHasIt", "3 n", true, 0, {{N, 3}}},
    {"TwoFieldsAgainstTheRow", "n 12 n 13", true, 0, {{N, 12}, {N, 13}}},
    {"AmongPairsOfNumbers", "1 0 n 3 2 0", true, 0, {{0, 1}, {N, 3}, {0, 2}}},
    {"CommasAndTabsBetweenPairs", "n\t3,4 n ,\tn 5,", true, 0, {{N, 3}, {N, 4}, {N, 5}}},
    {"HugeFieldClamped", "n 99999999999", true, 0, {{N, INT_MAX}}},
    {"RowTwiceNamesNoField", "n n", true, 1, {}},
    {"RowAlone", "n", true, 1, {}},
    {"RowAloneAfterAPair", "1 0 n", true, 1, {{0, 1}}},
    {"NegativeField", "n -3", true, 1, {}},
    {"FractionField", "n 3.5", true, 1, {}},
    {"SignedField", "n +3", true, 1, {}},
    {"CommaInsideThePair", "n,3", true, 1, {}},
    {"RowBeyondAComma", "3,n", true, 1, {}},
    {"CapitalIsNoRow", "N 3", true, 1, {}},
    {"LongerWordIsNoRow", "nn 3", true, 1, {}},
    {"OtherWordEndsTheListAsEver", "1 0 x 3", true, 0, {{0, 1}}},
    {"NumbersAsEver", "1 0 2 1", true, 0, {{0, 1}, {1, 2}}},
    {"StrictRowFirstIsNoNumber", "n 3", false, 1, {}},
    {"StrictRowSecondIsAnOddCount", "3 n", false, 1, {}},
    {"StrictRowEndsTheList", "1 0 n 3", false, 0, {{0, 1}}},
    {"StrictTwoAgainstTheRow", "n 12 n 13", false, 1, {}},
};

class RowList : public testing::TestWithParam<ListCase> {};

TEST_P(RowList, AddsPlots)
{
    const ListCase &c = GetParam();
    TestPlot r;
    r.plot.flags = c.tolerant ? FLAG_TOLERANT : 0;
    EXPECT_EQ(add_plots_list(&r.plot, c.text, PLOT_PHASE), c.result);
    EXPECT_EQ(plot_pairs(r.plot), c.added);
    for (int option : plot_options(r.plot))
        EXPECT_EQ(option, PLOT_PHASE);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowList, testing::ValuesIn(list_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The inputs and fields of row numbers are the module's own: each test
// starts and ends without any.
class RowFields : public testing::Test {
protected:
    void SetUp() override { forget_row_numbers(); }
    void TearDown() override { forget_row_numbers(); }
};

// An input of a system monitor: a heading over the heading, the heading
// again (no row), a blank line (a row of NaN, and no row number) and a
// comment (no row).
const std::string monitor_text = "procs ---memory---\n"
                                 " r  b  free\n"
                                 " 2  0  100\n"
                                 " 1  0  110\n"
                                 " r  b  free\n"
                                 " 3  1  120\n"
                                 "\n"
                                 "# a note\n"
                                 " 4  0  130\n"
                                 " 5  0  140\n";
constexpr unsigned long monitor_rows = 6;  // five data lines and the blank line's row
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const std::vector<double> monitor_numbers = {0, 1, 2, NaN, 3, 4};

const std::string pairs_text = "1 2\n3 4\n5 6\n";

// Reads one input as the loading driver does, noting its fields.
void read_input(Reader reader, Plot *plot, const std::string &text, bool from_file, const char *name)
{
    const int first = plot->dim;
    ASSERT_EQ(read_with(reader, plot, text, from_file, name).status, 0) << name;
    note_input_fields(first, plot->dim - first, name);
}

// The numbers 0 .. rows - 1.
std::vector<double> counted(unsigned long rows)
{
    std::vector<double> numbers;
    for (unsigned long k = 0; k < rows; ++k)
        numbers.push_back(static_cast<double>(k));
    return numbers;
}

void expect_row_numbers(const Plot &plot, int field, const std::vector<double> &expected, double max,
                        const std::string &what)
{
    ASSERT_LT(field, plot.dim) << what;
    ASSERT_EQ(plot.num_points[field], expected.size()) << what;
    const std::vector<double> got = field_values(plot, field);
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(same_bits(got[k], expected[k])) << what << ", row " << k << ": " << got[k];
    EXPECT_EQ(plot.min[field], 0) << what;
    EXPECT_EQ(plot.max[field], max) << what;
    EXPECT_TRUE(field_is_whole(plot, field)) << what;
    EXPECT_STREQ(plot.label[field], "           row") << what;
}

// Two inputs read in every way: each plot that names n gets its own
// input's row numbers, one field an input, behind every input's fields,
// and the function plots against them pass the check of increasing x.
TEST_F(RowFields, EachInputItsOwnInEveryWayOfReading)
{
    for (const ReadWay &way : read_ways()) {
        forget_row_numbers();
        ReadSetting setting(way.workers, way.block);
        TestPlot box;
        Plot &plot = box.plot;
        plot.flags = FLAG_TOLERANT;
        ASSERT_EQ(add_plots_list(&plot, "2 n n 4 n 1", 0), 0);
        ASSERT_NO_FATAL_FAILURE(read_input(read_ascii_file, &plot, monitor_text, way.from_file, "monitor"));
        ASSERT_NO_FATAL_FAILURE(read_input(read_ascii_file, &plot, pairs_text, !way.from_file, "pairs"));
        const std::string what = describe(way);
        ASSERT_EQ(plot.dim, 5) << what;
        add_row_number_fields(&plot);
        make_labels(&plot);
        ASSERT_EQ(plot.dim, 7) << what;
        EXPECT_EQ(plot_pairs(plot), (Pairs{{5, 2}, {6, 4}, {5, 1}})) << what;
        expect_row_numbers(plot, 5, monitor_numbers, 4, what);
        expect_row_numbers(plot, 6, counted(3), 2, what);
        EXPECT_EQ(row_number_input(5), 0);
        EXPECT_EQ(row_number_input(6), 1);
        EXPECT_EQ(row_number_input(4), -1);
        const std::vector<double> free = field_values(plot, 2);
        ASSERT_EQ(free.size(), monitor_rows) << what;
        EXPECT_TRUE(std::isnan(free[3])) << what;
        EXPECT_EQ(free[5], 140) << what;
        check_plots(&plot);
    }
}

// Where blank lines fall: each row of values numbered by the data lines
// before it, a blank line's row without a number, the blank lines of the
// head and after the last data line giving no row at all.
struct BlankCase {
    const char *what;
    std::string text;
    std::vector<double> numbers;
};

std::string long_text_with_blanks(std::vector<double> *numbers)
{
    std::string text;
    double n = 0;
    for (int i = 0; i < 400; ++i) {
        if (i % 7 == 3) {
            text += i % 2 ? "\n" : "  \t\n";
            numbers->push_back(NaN);
        }
        text += std::to_string(i) + " " + std::to_string(-i) + "\n";
        numbers->push_back(n++);
    }
    return text;
}

std::vector<BlankCase> blank_cases()
{
    std::vector<BlankCase> cases = {
        {"one blank line", "1 2\n\n3 4\n", {0, NaN, 1}},
        {"blank lines in a row", "1 2\n\n\n3 4\n5 6\n", {0, NaN, NaN, 1, 2}},
        {"blank lines at the end give no row", "1 2\n3 4\n\n\n", {0, 1}},
        {"blank lines of the head give no row", "\n# c\n\n1 2\n\n# x\n\n3 4", {0, NaN, NaN, 1}},
        {"headings again give no row", "a b\n1 2\na b\n3 4\n\na b\n5 6\n", {0, 1, NaN, 2}},
    };
    BlankCase long_case{"a blank line every seven lines, across every block", "", {}};
    long_case.text = long_text_with_blanks(&long_case.numbers);
    cases.push_back(long_case);
    return cases;
}

TEST_F(RowFields, BlankLinesHaveNoNumberInEveryWayOfReading)
{
    for (const BlankCase &c : blank_cases())
        for (const ReadWay &way : read_ways()) {
            forget_row_numbers();
            ReadSetting setting(way.workers, way.block);
            TestPlot box;
            Plot &plot = box.plot;
            plot.flags = FLAG_TOLERANT;
            ASSERT_EQ(add_plots_list(&plot, "1 n", 0), 0);
            ASSERT_NO_FATAL_FAILURE(read_input(read_ascii_file, &plot, c.text, way.from_file, "in"));
            add_row_number_fields(&plot);
            make_labels(&plot);
            double max = 0;
            for (double v : c.numbers)
                max = std::isnan(v) ? max : v;
            expect_row_numbers(plot, 2, c.numbers, max, std::string(c.what) + ", " + describe(way));
        }
}

// Binary input: the records are the rows.
TEST_F(RowFields, BinaryRecordsAreTheRows)
{
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT | FLAG_BINARY;
    ASSERT_EQ(add_plots_list(&plot, "1 n", PLOT_PHASE), 0);
    ASSERT_NO_FATAL_FAILURE(
        read_input(read_binary_file, &plot, binary_input(2, {5, 9, 4, 8, 3, 7, 2, 6}), false, "binary"));
    add_row_number_fields(&plot);
    make_labels(&plot);
    EXPECT_EQ(plot_pairs(plot), (Pairs{{2, 1}}));
    EXPECT_EQ(field_values(plot, 2), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(plot.max[2], 3);
}

// What becomes of the plots and fields in the cases beside the common one.
struct ResolveCase {
    const char *what;
    const char *list;
    int dim;      // fields after the row numbers are added
    Pairs pairs;  // the plots then
    const char *err;
};

const ResolveCase resolve_cases[] = {
    {"no plot names it: no field, nothing said", "1 0", 3, {{0, 1}}, ""},
    {"a field beyond the inputs stays the x, for the check to refuse", "9 n 1 n", 4, {{9, 9}, {3, 1}}, ""},
    {"one field however many plots name it", "0 n 1 n n 2", 4, {{3, 0}, {3, 1}, {3, 2}}, ""},
};

class ResolveRows : public RowFields, public testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveRows, FieldsAndPlots)
{
    const ResolveCase &c = GetParam();
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT;
    ASSERT_EQ(add_plots_list(&plot, c.list, 0), 0);
    ASSERT_NO_FATAL_FAILURE(read_input(read_ascii_file, &plot, "1 2 3\n4 5 6\n", false, "in"));
    EXPECT_EQ(capture_stderr([&] { add_row_number_fields(&plot); }), c.err);
    EXPECT_EQ(plot.dim, c.dim);
    EXPECT_EQ(plot_pairs(plot), c.pairs);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveRows, testing::ValuesIn(resolve_cases),
                         [](const testing::TestParamInfo<ResolveCase> &i) { return case_name_of(i.param.what); });

// -v names the field and the input it counts.
TEST_F(RowFields, VerboseNamesTheField)
{
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT | FLAG_VERBOSE;
    ASSERT_EQ(add_plots_list(&plot, "1 n", 0), 0);
    ASSERT_NO_FATAL_FAILURE(read_input(read_ascii_file, &plot, "1 2 3\n4 5 6\n7 8 9\n", true, "in.dat"));
    EXPECT_EQ(capture_stderr([&] { add_row_number_fields(&plot); }),
              "lumigraf Info: field 3 holds the row numbers of in.dat, labelled row\n");
}

// Labels given for more fields than the inputs have leave the row numbers'
// label as it is.
TEST_F(RowFields, LabelsBeyondTheInputsLeaveTheRowLabel)
{
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT | FLAG_LABELS_GIVEN;
    plot.label_separator = ' ';
    plot.labels = strdup("a b c");
    ASSERT_EQ(add_plots_list(&plot, "0 n", 0), 0);
    ASSERT_NO_FATAL_FAILURE(read_input(read_ascii_file, &plot, "1 2\n4 5\n", true, "in"));
    add_row_number_fields(&plot);
    make_labels(&plot);
    EXPECT_STREQ(plot.label[0], "             a");
    EXPECT_STREQ(plot.label[2], "           row");
}

}  // namespace
