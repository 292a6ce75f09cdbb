// The ASCII reader on tables of inputs: the fields, points, bounds, label
// text and messages it gives, and its verdict.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>

#include "data_input.h"
#include "read_ascii_file.h"
#include "test_plot.h"

namespace {

// A quiet NaN never equals itself, so rows that expect it cannot be checked with ==. MINUS_NAN
// differs from NaN in the sign bit alone, which lets a row tell whose bits a bound kept: for the
// values -nan, nan, nan, -nan, nan both bounds must be MINUS_NAN, the first value.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double MINUS_NAN = -NaN;

// The message texts are dynamically initialised strings that the rows of cases copy or build on,
// so they must stay above that table: within one source file such objects are set up in order of
// definition.
const std::string ROW1 = "lumigraf ERROR: can't read any data from line number ";
const std::string ROW3 = "lumigraf ERROR: Error reading data in line number ";
const std::string SINGLE =
    "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n";

// Message for a first data line without a single token: blank, separators only, emptied by a NUL,
// or past the end of the input. The line is echoed up to its first NUL, so an empty one leaves a
// bare line feed after the question. The file name must match the one check_reading passes.
std::string row1(long line, const std::string &shown)
{
    return ROW1 + std::to_string(line) + " (shown below) from file: in.dat\nIs it binary data?\n" +
           shown + "\n";
}
// Message for a first data line that has tokens of which one does not convert, as in "x y" or ",1
// 2". Unlike row1 it does not echo the line.
std::string row2(long line)
{
    return ROW1 + std::to_string(line) + " from file: in.dat\nIs it binary data?\n";
}
// Message for a later line that gives fewer numbers than the first line set, whether it is short,
// blank or holds a token that is no number.
std::string row3(long line) { return ROW3 + std::to_string(line) + " in file: in.dat\n"; }

// One expected column with its bounds. NaN and infinite values stay out of min and max as long as
// the column has a finite value; for inf, nan, 2, -inf, 1 the bounds are 1 and 2. With no finite
// value both bounds are the first value.
struct Field {
    std::vector<double> values;
    double min, max;
};

// Rows fill the members by position, so a new member belongs at the end, with a default, or the
// existing rows shift. The fields are compared only when status is 0; messages and labels are
// compared after a failure too.
struct AsciiCase {
    const char *what;
    std::string input;
    int flags = 0;
    int skip = 0;
    int status = 0;              // what the reader returns
    std::vector<Field> fields;   // the new fields on success
    std::string messages;        // standard error
    // Left null, it demands that the plot has no labels afterwards, unless the flags hold
    // FLAG_LABELS_GIVEN; then the text set beforehand must survive and this member is not looked
    // at.
    const char *labels = nullptr;  // label text afterwards
};

// The second line gets 300000 extra tokens of 4 bytes, about 1.2 million bytes. The first line has
// two tokens and so fixes two fields; the rest must be passed over, however many blocks it spans.
std::string mb_line_of_extra_tokens()
{
    std::string s = "1 2\n3 4";
    for (int i = 0; i < 300000; ++i)
        s += " 5.5";
    return s + "\n";
}

// Built by count, since a string made from a plain literal would stop at the first NUL.
std::string nuls(size_t n) { return std::string(n, '\0'); }

// The 1200000 threes after the point round to the double nearest one third, so the row can expect
// exactly 1.0 / 3.
std::string mb_token()
{
    return "0." + std::string(1200000, '3') + " 2\n5 6\n";
}

// Line numbers in the messages start at 1 and include skipped lines and the label line, even past
// the end of the input: a skip of INT_MAX, 2147483647, puts the first data line at 2147483648, and
// a label line moves it to 2147483649. Literals with a NUL inside pass their exact byte count,
// which must change with the text; the blank after \0 keeps a following digit out of the octal
// escape. In "1 \r 2 5" the \r counts as a token, but converting it skips white space and reads
// the 2 behind it, hence 1, 2, 2, 5.
const AsciiCase cases[] = {
    {"two lines with line feeds", "1 2\n3 4\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"final line without line feed", "1 2\n3 4", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"comma and tab separators", "1,2\n3\t,4\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"separators before and after", " \t1,, 2 ,\n\t3  4\t\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"column names without -R", "x y\n1 2\n", 0, 0, 1, {}, row2(1)},
    {"label line with -R", "x y\n1 2\n3 4\n", FLAG_READ_LABELS, 0, 0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, "", "x y"},
    {"label line then a bad first line", "a b\nfoo 2\n", FLAG_READ_LABELS, 0, 1, {}, row2(2), "a b"},
    {"label line dropped when labels were given", "x y\n1 2\n3 4\n",
     FLAG_READ_LABELS | FLAG_LABELS_GIVEN, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"verbose label line", "x y\n1 2\n3 4\n", FLAG_READ_LABELS | FLAG_VERBOSE, 0, 0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "lumigraf Info: read in labels <x y> from file: in.dat\n"
     "lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: in.dat\n",
     "x y"},
    {"extra tokens ignored", "1 2\n3 4 5\n6 7 junk\n", 0, 0, 0, {{{1, 3, 6}, 1, 6}, {{2, 4, 7}, 2, 7}}, ""},
    {"too few tokens", "1 2\n3\n", 0, 0, 1, {}, row3(2)},
    {"blank line between data lines", "1 2\n\n3 4\n", 0, 0, 1, {}, row3(2)},
    {"empty last line ended by a line feed", "1 2\n3 4\n\n", 0, 0, 1, {}, row3(3)},
    {"spaces as the last line", "1 2\n3 4\n   ", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"separators only as the last line", "1 2\n3 4\n,\t,", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"all lines skipped", "1 2\n3 4\n", 0, 2, 1, {}, row1(3, "")},
    {"skipping stops at the end of the input", "1 2\n3 4\n", 0, INT_MAX, 1, {}, row1(2147483648L, "")},
    {"label line after skipping to the end", "1 2\n3 4\n", FLAG_READ_LABELS, INT_MAX, 1, {}, row1(2147483649L, ""),
     ""},
    {"skipped lines counted in line numbers", "a\nb\n1 2\n3 4\n5\n", 0, 2, 1, {}, row3(5)},
    {"skip and label line counted", "junk\nx y\n1 2\n3 x\n", FLAG_READ_LABELS, 1, 1, {}, row3(4), "x y"},
    {"verbose skip", "junk\n1\n2\n", FLAG_VERBOSE, 1, 0, {{{1, 2}, 1, 2}},
     "lumigraf Info: skipped the first 1 line(s) in reading in file: in.dat\n"
     "lumigraf Info: read in (2 lines) x (1 values/line) = (2 values) from file: in.dat\n"},
    {"empty input", "", 0, 0, 1, {}, row1(1, "")},
    {"blank first line", "\n1 2\n", 0, 0, 1, {}, row1(1, "")},
    {"first line of separators shown", " ,\t\n1 2\n", 0, 0, 1, {}, row1(1, " ,\t")},
    {"single data line", "1 2\n", 0, 0, 1, {}, SINGLE},
    {"number with trailing text", "1 2\n5e2abc 7\n", 0, 0, 0, {{{1, 500}, 1, 500}, {{2, 7}, 2, 7}}, ""},
    {"sscanf forms", "+1 0x10\ninf -inf\n1e400 4.9e-324\n1e 1e+\n-0 .5\n", 0, 0, 0,
     {{{1, INF, INF, 1, -0.0}, -0.0, 1}, {{16, -INF, 4.9e-324, 1, .5}, 4.9e-324, 16}}, ""},
    {"out of range below", "1e-400 1\n2 2\n", 0, 0, 0, {{{0, 2}, 0, 2}, {{1, 2}, 1, 2}}, ""},
    {"a point alone is no number", "1 2\n. 3\n", 0, 0, 1, {}, row3(2)},
    {"a sign alone is no number", "1 2\n3 -\n", 0, 0, 1, {}, row3(2)},
    {"leading comma of the first line", ",1 2\n3 4\n", 0, 0, 1, {}, row2(1)},
    {"leading comma of a later line", "1 2\n,3 4\n", 0, 0, 1, {}, row3(2)},
    {"carriage returns", "1 2\r\n3 4\r\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"carriage return as a token of the first line", "1 2 \r\n3 4 \r\n", 0, 0, 1, {}, row2(1)},
    {"white space token read through", "1 \r 2 5\n3 \v 4 6\n", 0, 0, 0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}, {{2, 4}, 2, 4}, {{5, 6}, 5, 6}}, ""},
    {"NaN first values give way to the first number", "nan 1\nnan 2\nnan 3\n2 4\nnan 5\n-1 6\n", 0, 0, 0,
     {{{NaN, NaN, NaN, 2, NaN, -1}, -1, 2}, {{1, 2, 3, 4, 5, 6}, 1, 6}}, ""},
    {"only NaN keeps NaN bounds", "nan 1\nnan 2\n", 0, 0, 0, {{{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}}, ""},
    {"only NaN keeps the bits of the first value", "-nan 1\nnan 2\nnan 3\n-nan 4\nnan 5\n", 0, 0, 0,
     {{{MINUS_NAN, NaN, NaN, MINUS_NAN, NaN}, MINUS_NAN, MINUS_NAN}, {{1, 2, 3, 4, 5}, 1, 5}}, ""},
    {"later NaN replaces no bound", "1 1\nnan 2\n3 3\n", 0, 0, 0,
     {{{1, NaN, 3}, 1, 3}, {{1, 2, 3}, 1, 3}}, ""},
    {"infinite values are no bounds", "1 2\n1e309 -inf\n3 4\n-1e999 infinity\n", 0, 0, 0,
     {{{1, INF, 3, -INF}, 1, 3}, {{2, -INF, 4, INF}, 2, 4}}, ""},
    {"an infinite first value gives way to the first finite one", "inf 1\nnan 2\n2 3\n-inf 4\n1 5\n", 0, 0, 0,
     {{{INF, NaN, 2, -INF, 1}, 1, 2}, {{1, 2, 3, 4, 5}, 1, 5}}, ""},
    {"only infinite values keep the first one", "-inf 1\ninf 2\nnan 3\n", 0, 0, 0,
     {{{-INF, INF, NaN}, -INF, -INF}, {{1, 2, 3}, 1, 3}}, ""},
    {"verbose count of infinite values", "0 1\n1 2\n2 1e309\n3 4\n", FLAG_VERBOSE, 0, 0,
     {{{0, 1, 2, 3}, 0, 3}, {{1, 2, INF, 4}, 1, 4}},
     "lumigraf Info: read in (4 lines) x (2 values/line) = (8 values) from file: in.dat\n"
     "lumigraf Info: left 1 infinite value(s) out of the bounds and the drawing, as missing values, in file: "
     "in.dat\n"},
    {"NUL ends a line", std::string("1 2\n3 4\0 x\n", 11), 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"NUL empties a later line", std::string("1 2\n\0 3 4\n5 6\n", 14), 0, 0, 1, {}, row3(2)},
    {"NUL as the final line", std::string("1 2\n3 4\n\0", 9), 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"NUL in the first line", std::string("1\0 2\n3\n", 7), 0, 0, 0, {{{1, 3}, 1, 3}}, ""},
    {"NULs through a line longer than the blocks", "1 2\n3 4" + nuls(5000) + " 9\n5 6\n", 0, 0, 0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}}, ""},
    {"NULs hide the numbers after them", "1 2\n3" + nuls(5000) + " 4\n5 6\n", 0, 0, 1, {}, row3(2)},
    {"text and NULs as the last line", "1 2\n3 4\n5 6" + nuls(5000) + "x", 0, 0, 0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}}, ""},
    {"NULs alone as the last line", "1 2\n3 4\n" + nuls(5000), 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"NULs then a line feed as the last line", "1 2\n3 4\n" + nuls(5000) + "\n", 0, 0, 1, {}, row3(3)},
    {"NULs as the first line", nuls(5000) + "1 2\n3 4\n", 0, 0, 1, {}, row1(1, "")},
    {"NULs after text of the first line", "1 2" + nuls(5000) + "x\n3 4\n", 0, 0, 0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"NULs in a skipped line and the label line", nuls(5000) + "a\nx y" + nuls(5000) + "z\n1 2\n3 4\n",
     FLAG_READ_LABELS | FLAG_VERBOSE, 1, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "lumigraf Info: skipped the first 1 line(s) in reading in file: in.dat\n"
     "lumigraf Info: read in labels <x y> from file: in.dat\n"
     "lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: in.dat\n",
     "x y"},
    {"megabyte line", mb_line_of_extra_tokens(), 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"megabyte token", mb_token(), 0, 0, 0, {{{1.0 / 3, 5}, 1.0 / 3, 5}, {{2, 6}, 2, 6}}, ""},
};

// GoogleTest finds this by argument type and prints the row's description instead of the raw bytes
// of the struct.
void PrintTo(const AsciiCase &c, std::ostream *os) { *os << c.what; }

class AsciiTable : public testing::TestWithParam<AsciiCase> {};

// Reads the case's input, from a file (read by position) or a stream, and
// checks everything the table gives.
void check_reading(const AsciiCase &c, bool from_file)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot.flags = c.flags;
    plot.skip_lines = c.skip;
    // Labels set before the reading stand for ones given by the user; the label line of the input
    // must then be consumed without replacing them.
    if (c.flags & FLAG_LABELS_GIVEN)
        plot.labels = strdup("given");
    FILE *in = from_file ? file_of(c.input) : stream_of(c.input);
    // Starts at a value that no row expects, so a status that was never assigned cannot pass for a
    // verdict.
    int status = -1;
    const std::string err = capture_stderr([&] { status = read_ascii_file(in, "in.dat", &plot); });
    fclose(in);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(err, c.messages);
    const char *labels = (c.flags & FLAG_LABELS_GIVEN) ? "given" : c.labels;
    // Checked before the return for failed readings, because a label line read before the bad line
    // stays in the plot, as in "skip and label line counted".
    if (labels)
        EXPECT_STREQ(plot.labels, labels);
    else
        EXPECT_EQ(plot.labels, nullptr);
    if (c.status != 0)
        return;
    // Must stop the check on a mismatch: the loop below runs to plot.dim and indexes c.fields with
    // it.
    ASSERT_EQ(plot.dim, static_cast<int>(c.fields.size()));
    for (int i = 0; i < plot.dim; ++i) {
        const Field &f = c.fields[static_cast<size_t>(i)];
        // Also an assertion that stops, since the values are then compared index by index with
        // f.values.
        ASSERT_EQ(plot.num_points[i], f.values.size()) << "field " << i;
        const std::vector<double> got = field_values(plot, i);
        // Bits are compared because == would reject matching NaNs and accept 0 for -0.0, which the
        // "sscanf forms" row expects as both a value and a minimum.
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(same_bits(got[k], f.values[k]))
                << "field " << i << " value " << k << ": " << got[k] << " != " << f.values[k];
        EXPECT_TRUE(same_bits(plot.min[i], f.min)) << "min of field " << i << ": " << plot.min[i];
        EXPECT_TRUE(same_bits(plot.max[i], f.max)) << "max of field " << i << ": " << plot.max[i];
        EXPECT_TRUE(field_is_whole(plot, i)) << "field " << i;
    }
}

TEST_P(AsciiTable, FieldsPointsBoundsLabelsMessages)
{
    check_reading(GetParam(), false);
}

// The same from a file and from a stream, with lines, tokens and the
// table's bad lines cut across blocks of a few bytes that several threads
// read at once.
TEST_P(AsciiTable, SameFromAFileAndAStreamInSmallBlocksOnSeveralThreads)
{
    // Each pair is the number of workers and the block size in bytes. The first is spelled out as
    // std::pair to fix the element type for the bare braces after it. With both sources this makes
    // eight readings of a row, or two for the megabyte inputs, which run with blocks of 64 only.
    for (const auto &[workers, block] : {std::pair{1, 3}, {4, 1}, {4, 6}, {3, 64}})
        for (const bool from_file : {true, false}) {
            // Megabyte inputs in blocks of a few bytes would take long.
            if (GetParam().input.size() > 65536 && block < 64)
                continue;
            // Has to exist before check_reading and outlive it, so that the reading runs under
            // this setting.
            ReadSetting setting(workers, block);
            SCOPED_TRACE(describe({workers, static_cast<size_t>(block), from_file}));
            check_reading(GetParam(), from_file);
        }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// the descriptions, which contain blanks, are converted, and two rows must not end up with the
// same name.
std::string case_name(const testing::TestParamInfo<AsciiCase> &info) { return case_name_of(info.param.what); }

INSTANTIATE_TEST_SUITE_P(Inputs, AsciiTable, testing::ValuesIn(cases), case_name);

// Two inputs go into one plot: the first adds fields 0 and 1 with two points each, the second
// fields 2 to 4 with three. Reading the second must leave the earlier fields whole and join its
// label line to the first with the separator.
TEST(AsciiReader, FieldsOfLaterInputsFollowAndLabelLinesJoin)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    plot.flags = FLAG_READ_LABELS;
    plot.label_separator = ':';
    FILE *a = stream_of("a b\n1 2\n3 4\n");
    FILE *b = stream_of("c d e\n5 6 7\n8 9 10\n11 12 13\n");
    ASSERT_EQ(read_ascii_file(a, "a", &plot), 0);
    ASSERT_EQ(read_ascii_file(b, "b", &plot), 0);
    fclose(a);
    fclose(b);
    ASSERT_EQ(plot.dim, 5);
    EXPECT_STREQ(plot.labels, "a b:c d e");
    const unsigned long points[] = {2, 2, 3, 3, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(plot.num_points[i], points[i]);
        EXPECT_TRUE(field_is_whole(plot, i));
    }
    // Field 4 is the third column of the second input; the bounds below are likewise indexed
    // across the whole plot, not within one input.
    EXPECT_EQ(field_values(plot, 4), (std::vector<double>{7, 10, 13}));
    EXPECT_EQ(plot.min[2], 5);
    EXPECT_EQ(plot.max[4], 13);
}

TEST(AsciiReader, ReadsAStreamWhoseLinesCrossItsBlocks)
{
    // Lines of every length around the reader's block size.
    std::string text;
    std::vector<double> expect;
    // Builds at least 3 MiB of text. The run of 0 to 96 blanks changes the length from line to
    // line, so line ends and tokens fall at shifting places relative to the block borders.
    for (int i = 0; text.size() < (3u << 20); ++i) {
        text += std::to_string(i) + std::string(static_cast<size_t>(i % 97), ' ') + "," + std::to_string(-i) + "\n";
        expect.push_back(i);
    }
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    FILE *in = stream_of(text);
    ASSERT_EQ(read_ascii_file(in, "in", &plot), 0);
    fclose(in);
    EXPECT_EQ(field_values(plot, 0), expect);
    EXPECT_TRUE(field_is_whole(plot, 0));
    EXPECT_TRUE(field_is_whole(plot, 1));
}

// The line conversion on its own, with the stream at its end or not.
struct LineCase {
    const char *line;
    int fields;
    bool at_end;
    int result;
    std::vector<double> values;
};

const LineCase line_cases[] = {
    {"1 2", 2, false, 2, {1, 2}},
    {"1 2 3", 2, false, 2, {1, 2}},
    {"1", 2, false, -2, {}},
    {"", 1, true, -1, {}},
    {"", 1, false, -2, {}},
    {" \t,", 1, true, -1, {}},
    {"\r", 1, true, -2, {}},
    {"12.5kg", 1, false, 1, {12.5}},
    {"abc", 1, false, -2, {}},
};

TEST(ReadinDataLine, ResultsAndValues)
{
    for (const LineCase &c : line_cases) {
        FILE *in = stream_of(c.at_end ? "" : "more");
        // An empty stream does not report its end until a read has failed, so one read is made
        // first.
        if (c.at_end)
            fgetc(in);
        // The copy provides a writable buffer, which the literal in the table cannot.
        std::string line = c.line;
        std::vector<double> values(static_cast<size_t>(c.fields));
        EXPECT_EQ(readin_data_line(in, line.data(), values.data(), c.fields), c.result) << c.line;
        // Runs over the expected values, so rows that fail, with an empty list, check the result
        // alone.
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(values[k], c.values[k]) << c.line;
        fclose(in);
    }
}

TEST(CountTokens, RunsBetweenSeparators)
{
    EXPECT_EQ(count_tokens(""), 0);
    EXPECT_EQ(count_tokens(" ,\t"), 0);
    EXPECT_EQ(count_tokens("a"), 1);
    EXPECT_EQ(count_tokens(",a,,b\t c "), 3);
    // The carriage return stands between blanks and counts as a token of its own. The same rule
    // makes "1 2 \r" a first line of three fields, whose last one then fails to convert.
    EXPECT_EQ(count_tokens("1 \r 2"), 3);
}

}  // namespace
