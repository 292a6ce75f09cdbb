// The live view's reading of one input against the readers: fed in pieces
// of any size, an input gives the rows, the verdicts and the messages that
// the reader gives for the whole input, except that a bad data line ends
// the rows there (with the live view's line after the reader's message)
// instead of the reading, and that an input of a single row is kept. An
// input that has not ended gives the rows of its complete lines, and a
// function plot's x that stops increasing ends the rows with the plot
// check's message. The row numbers it gives its rows are the reader's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "add_plots_list.h"
#include "data_input.h"
#include "read_ascii_file.h"
#include "read_binary_file.h"
#include "row_numbers.h"
#include "test_plot.h"
#include "watch_input.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const std::string BAD_LINE = "lumigraf ERROR: Error reading data in line number ";
const std::string SINGLE =
    "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n";

struct InputCase {
    const char *what;
    std::string input;
    int flags = 0;  // FLAG_BINARY, FLAG_READ_LABELS, FLAG_LABELS_GIVEN, FLAG_VERBOSE, FLAG_TOLERANT
    int skip = 0;
};

std::string binary(int fields, const std::vector<double> &values, const std::string &tail = "")
{
    return binary_input(fields, values) + tail;
}

const InputCase cases[] = {
    {"two lines", "1 2\n3 4\n"},
    {"last line without line feed", "1 2\n3 4"},
    {"commas, tabs and separators around", " \t1,, 2 ,\n\t3  4\t\n5,6"},
    {"extra tokens ignored", "1 2\n3 4 5\n6 7 junk\n"},
    {"tokens read as sscanf reads them", "1 2\n12.5kg 5e2abc\n0x1p3 -inf\nnan +7\n.5 -.25e-3\n"},
    {"carriage returns end lines as part of tokens", "1 2\r\n3 4\r\n"},
    {"a NUL ends a line early", std::string("1 2\n3 4\0 junk\n5 6\n", 18)},
    {"a long line", "1 2\n" + std::string(100000, ' ') + "3 4\n"},
    {"three spaces at the end", "1 2\n3 4\n   "},
    {"an empty line at the end with a line feed", "1 2\n3 4\n\n"},
    {"a blank line in the middle", "1 2\n\n3 4\n"},
    {"too few tokens", "1 2\n3 4\n5\n7 8\n"},
    {"a word among the values", "1 2\n3 x\n"},
    {"one line", "1 2\n"},
    {"one value a line", "5\n6\n7\n"},
    {"empty input", ""},
    {"first line blank", "\n1 2\n"},
    {"column names", "x y\n1 2\n"},
    {"labels with -R", "x y\n1 2\n3 4\n", FLAG_READ_LABELS | FLAG_VERBOSE},
    {"labels given and -R", "x y\n1 2\n3 4\n", FLAG_READ_LABELS | FLAG_LABELS_GIVEN | FLAG_VERBOSE},
    {"bad first line after labels", "a b\nfoo 2\n", FLAG_READ_LABELS},
    {"skipped lines", "junk\nmore junk\n1 2\n3 4\n", FLAG_VERBOSE, 2},
    {"every line skipped", "1 2\n3 4\n", 0, 2},
    {"skipping past the end", "1 2\n", FLAG_READ_LABELS, 4},
    {"bad line after skipped lines and labels", "s\nx y\n1 2\n3 4\n5 q\n", FLAG_READ_LABELS, 1},
    {"binary: three records", binary(2, {1, 2, 3, 4, 5, 6}), FLAG_BINARY | FLAG_VERBOSE},
    {"binary: bytes after the last record", binary(2, {1, 2, 3, 4}, "12345"), FLAG_BINARY},
    {"binary: skipped records", binary(2, {9, 9, 1, 2, 3, 4}), FLAG_BINARY | FLAG_VERBOSE, 1},
    {"binary: fewer records than skipped", binary(2, {1, 2, 3, 4, 5, 6}), FLAG_BINARY, 5},
    {"binary: one record", binary(2, {1, 2}), FLAG_BINARY},
    {"binary: no whole first record", binary(3, {1, 2}, "1234"), FLAG_BINARY},
    {"binary: field count of 0", binary(0, {}, "12345678"), FLAG_BINARY},
    {"binary: three bytes", "abc", FLAG_BINARY},
    {"binary: NaN values", binary(1, {NaN, 1, NaN}), FLAG_BINARY},
    {"infinite values", "1 inf\n2 4\n1e400 -inf\n", FLAG_VERBOSE},
    {"binary: infinite values", binary(2, {1, INFINITY, 2, 3, -INFINITY, 4}), FLAG_BINARY | FLAG_VERBOSE},
    {"tolerant: infinite values", "x,y\n1,inf\n2,1e999\n3,4\n", FLAG_TOLERANT | FLAG_VERBOSE},
    // The rules of --tolerant, which the live view reads with the reader's grammar.
    {"tolerant: comments and a heading", "# made by a logger\nt,speed\n# units: s, m/s\n1,2\n3,4\n",
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a heading in blanks, CRLF", "time  value\r\n1 2\r\n3 4\r\n5 6\r\n", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: blank lines break the line", "1 2\n\n3 4\n\n\n5 6\n", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: blank lines at the end are cut off", "1 2\n3 4\n\n\n", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: missing values", "1,,3\n4,NA,-\n,?,null\n7,8,\n", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: comments after values", "1 2 # first\n3 4# second\n  # alone\n5 6\n", FLAG_TOLERANT},
    {"tolerant: dates", "when;level\n2024-03-05T14:30:00Z;1\n2024-03-05 15:00;2\n2024-03-06;3\n",
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: semicolons", "1;2,5\n3;4\n", FLAG_TOLERANT},
    {"tolerant: a bad line after comments", "# c\n1 2\n# d\n\n3 4\n5 x\n7 8\n", FLAG_TOLERANT},
    {"tolerant: a last line that is a comment", "1 2\n3 4\n# end", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a last blank line without a line feed", "1 2\n3 4\n \t", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: only comments", "# a\n\n# b\n", FLAG_TOLERANT},
    {"tolerant: a heading and no data", "x y\n", FLAG_TOLERANT},
    {"tolerant: -R and a comment", "x y\n# c\n1 2\n3 4\n", FLAG_TOLERANT | FLAG_READ_LABELS | FLAG_VERBOSE},
    {"tolerant: skipped lines", "junk\n# c\nx,y\n1,2\n3,4\n", FLAG_TOLERANT | FLAG_VERBOSE, 1},
    {"tolerant: labels given", "x y\n1 2\n3 4\n", FLAG_TOLERANT | FLAG_LABELS_GIVEN},
    // The rules of any file as it is.
    {"tolerant: a text field", "site,v\nBerlin Tegel,1\n\"Koeln, Bonn\",2\nx,3\n", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a later text token in a numeric field", "1 a\n2 b\nx c\n4 d\n", FLAG_TOLERANT},
    {"tolerant: headings again", "procs mem\n r b\n 1 2\nprocs mem\n r b\r\n 3 4\n r b", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: headings again in semicolons", "a;b\n1;2\na;b\n3;4\n", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a comment heading and its repeat", "# t x\n0 1\n# t x\n1 3\n", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: zone words", "2027-01-04 20:32:25 UTC;1\n2027-01-04 20:32:26 GMT;2\n", FLAG_TOLERANT},
    {"tolerant: decimal commas", "a;b\n0,5;1,25\n1,5;2,25\n", FLAG_TOLERANT | FLAG_DECIMAL_COMMA | FLAG_VERBOSE},
    {"tolerant: a byte-order mark",
     "\xef\xbb\xbf"
     "1,2\n3,4\n5,6\n7,8\n",
     FLAG_TOLERANT},
    {"tolerant: a byte-order mark and -R",
     "\xef\xbb\xbf"
     "x y\n1 2\n3 4\n",
     FLAG_TOLERANT | FLAG_READ_LABELS},
    {"tolerant: a title above the data", "2,3,setosa,versicolor\n5.1,3.5,1.4,0\n4.9,3.0,1.4,1\n",
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a title above a heading", "2,2,,\n\"A\",\"B\",\"C\",\"D\"\n1,2,3,4\n5,6,7,8\n",
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: the line after the first data line is the last", "1 2\n3 4", FLAG_TOLERANT},
    {"tolerant: the first data line is the last line", "x y\n1 2", FLAG_TOLERANT},
    {"tolerant: a data line over a heading of as many words", "1 2\na b\n3 4\n", FLAG_TOLERANT},
    {"tolerant: a summary at the end", "t v\n1 2\n2 3\n\nTotal analysis time (seconds) = 0.001\n",
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a tail of several lines", "x y\n1 2\n3 4\nTotal = 5\n\nElapsed 6 s\n# end\nx y\nStack\n",
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a tail without a line feed", "1 2\n3 4\nTotal 5", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a data line after the tail's first line", "1 2\n3 4\nTotal 5\n\nmore\n6 7\n", FLAG_TOLERANT},
    {"tolerant: a line of tabs ended by a NUL in the tail", std::string("1\t2\n3\t4\nTotal\n\t\t\0x\n", 19),
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a heading again with a carriage return before a NUL", std::string("x y\n1 2\nx y\r\0junk\n3 4\n", 22),
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a heading with a carriage return before a NUL, again", std::string("x y\r\0a\n1 2\nx y\r\n3 4\n", 20),
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a comment heading with a carriage return before a NUL, again",
     std::string("# c d\r\0b\n1 2\n# c d\r\n3 4\n", 24), FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: heading words and fields differ", "a;b\n0,5;1,25\n1,5;2,25\n", FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: times of day", "t,v\n23:10:40,1\n23:10:40.5 UTC,2\n00:00:01,3\n12:00:00 PM,4\n",
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: sar's report",
     "Linux 6.1 (vm) \t01/04/27 \t_x86_64_\t(15 CPU)\n\n12:00:01 CPU %user\n"
     "12:00:02 all 41.19\n12:00:03 all 32.00\nAverage: all 36.60\n",
     FLAG_TOLERANT | FLAG_VERBOSE},
    // A NUL ends a line, and a carriage return that ends what is left is
    // dropped; only one carriage return before a line feed is.
    {"tolerant: a heading again, a carriage return before a NUL", std::string("t,v\n1,2\nt,v\r\0junk\n3,4\n", 22),
     FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: a heading, a carriage return before a NUL, again without",
     std::string("t,v\r\0x\n1,2\nt,v\r\n3,4\n", 20), FLAG_TOLERANT | FLAG_VERBOSE},
    {"tolerant: two carriage returns before a line feed", "1,2\n3,NA\r\r\n5,6\n", FLAG_TOLERANT},
    {"tolerant: a carriage return before a NUL, a blank line in the head", std::string("\r\0\n4\n\n3", 7),
     FLAG_TOLERANT | FLAG_VERBOSE},
};

// Ways of handing an input over: in pieces of this many bytes.
const size_t piece_sizes[] = {1, 2, 7, 4096};

WatchInputSetup setup_of(const InputCase &c)
{
    return {"in",
            (c.flags & FLAG_BINARY) != 0,
            c.skip,
            (c.flags & FLAG_READ_LABELS) != 0,
            (c.flags & FLAG_LABELS_GIVEN) != 0,
            (c.flags & FLAG_VERBOSE) != 0};
}

// What the live view's reading gave: its rows field by field, its state and
// its messages.
struct Watched {
    std::vector<std::vector<double>> fields;
    WatchInput::State state;
    std::string err;
    std::string labels;  // the label text of the head
};

void feed(WatchInput &in, const std::string &bytes, size_t piece)
{
    for (size_t at = 0; at < bytes.size(); at += piece)
        in.add(bytes.data() + at, std::min(piece, bytes.size() - at));
}

// The rows of an input, the first and those taken, field by field.
std::vector<std::vector<double>> rows_of(WatchInput &in)
{
    std::vector<std::vector<double>> fields(static_cast<size_t>(in.fields()));
    if (!in.head_done())
        return fields;
    for (int k = 0; k < in.fields(); ++k)
        fields[static_cast<size_t>(k)].push_back(in.first_row()[k]);
    const Buffer<double> &t = in.taken();
    for (size_t i = 0; i < t.size; ++i)
        fields[i % static_cast<size_t>(in.fields())].push_back(t[i]);
    return fields;
}

Watched watch(const InputCase &c, size_t piece, bool ended, std::vector<IncreaseRule> rules = {})
{
    Watched w;
    TestPlot box;
    box.plot.flags = c.flags;
    WatchInput in(setup_of(c), (c.flags & FLAG_BINARY) ? nullptr : grammar_for(&box.plot));
    w.err = capture_stderr([&] {
        feed(in, c.input, piece);
        in.give_rules(rules);
        if (ended)
            in.end();
    });
    w.fields = rows_of(in);
    w.state = in.state();
    w.labels = in.label_line();
    return w;
}

// What a reader gave for the whole input.
struct Read {
    int status;
    std::string err;
    std::vector<std::vector<double>> fields;
    std::string labels;
};

Read read_whole(const InputCase &c, const std::string &input)
{
    TestPlot box;
    box.plot.flags = c.flags;
    box.plot.skip_lines = c.skip;
    Reading r = read_with((c.flags & FLAG_BINARY) ? read_binary_file : read_ascii_file, &box.plot, input, false);
    Read out{r.status, r.err, {}, box.plot.labels ? box.plot.labels : ""};
    for (int i = 0; r.status == 0 && i < box.plot.dim; ++i)
        out.fields.push_back(field_values(box.plot, i));
    return out;
}

// The messages without the single-point message, which the live view does
// not give: it shows a single point until more rows come.
std::string without_end_messages(std::string err)
{
    const size_t single = err.find(SINGLE);
    if (single != std::string::npos)
        err.erase(single, SINGLE.size());
    return err;
}

void expect_same_rows(const std::vector<std::vector<double>> &a, const std::vector<std::vector<double>> &b,
                      const std::string &what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t k = 0; k < a.size(); ++k) {
        ASSERT_EQ(a[k].size(), b[k].size()) << what << ", field " << k;
        for (size_t i = 0; i < a[k].size(); ++i)
            EXPECT_TRUE(same_bits(a[k][i], b[k][i])) << what << ", field " << k << " row " << i;
    }
}

// The lines before the first data line.
long lines_before(const InputCase &c)
{
    return c.skip + ((c.flags & FLAG_READ_LABELS) && !(c.flags & FLAG_BINARY) ? 1 : 0);
}

// The input up to the start of line n (counting from 1).
std::string up_to_line(const std::string &input, long n)
{
    size_t at = 0;
    for (long line = 1; line < n; ++line)
        at = input.find('\n', at) + 1;
    return input.substr(0, at);
}

class EndedInput : public testing::TestWithParam<InputCase> {};

TEST_P(EndedInput, GivesTheReadersRowsVerdictsAndMessages)
{
    const InputCase &c = GetParam();
    const Read whole = read_whole(c, c.input);
    for (size_t piece : piece_sizes) {
        const std::string what = std::string(c.what) + ", pieces of " + std::to_string(piece);
        const Watched w = watch(c, piece, true);
        const size_t bad = whole.err.find(BAD_LINE);
        if (whole.status == 0 || whole.err.find(SINGLE) != std::string::npos) {
            EXPECT_EQ(w.state, WatchInput::State::ENDED) << what;
            EXPECT_EQ(w.err, without_end_messages(whole.err)) << what;
            EXPECT_EQ(w.labels, whole.labels) << what;
            if (whole.status == 0)
                expect_same_rows(w.fields, whole.fields, what);
            else
                for (const std::vector<double> &f : w.fields)
                    EXPECT_EQ(f.size(), 1u) << what;
        } else if (bad != std::string::npos) {
            // The rows before the bad line are kept, as a read of the input
            // up to that line gives them.
            const long line = std::stol(whole.err.substr(bad + BAD_LINE.size()));
            EXPECT_EQ(w.state, WatchInput::State::STOPPED) << what;
            EXPECT_EQ(w.err, whole.err + "lumigraf WARNING: no longer reading in from line number " +
                                 std::to_string(line) + " on\n")
                << what;
            const Read before = read_whole(c, up_to_line(c.input, line));
            if (before.status == 0)
                expect_same_rows(w.fields, before.fields, what);
            else
                EXPECT_EQ(w.fields[0].size(), static_cast<size_t>(line - lines_before(c) - 1)) << what;
        } else {
            EXPECT_EQ(w.state, WatchInput::State::FAILED) << what;
            EXPECT_EQ(w.err, whole.err) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndedInput, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<InputCase> &i) { return case_name_of(i.param.what); });

// Before its end an input gives the rows of its complete lines (records),
// as a read of the input up to its last line feed gives them, and waits for
// the rest; taken here from the cases that such a read reads whole.
TEST(WatchInput, BeforeItsEndGivesTheCompleteLines)
{
    int checked = 0;
    for (const InputCase &c : cases) {
        const bool binary = c.flags & FLAG_BINARY;
        const std::string complete = binary ? c.input : c.input.substr(0, c.input.rfind('\n') + 1);
        const Read read = read_whole(c, complete);
        if (read.status != 0)
            continue;
        ++checked;
        for (size_t piece : piece_sizes) {
            const std::string what = std::string(c.what) + ", pieces of " + std::to_string(piece);
            const Watched w = watch(c, piece, false);
            EXPECT_EQ(w.state, WatchInput::State::ROWS) << what;
            expect_same_rows(w.fields, read.fields, what);
        }
    }
    EXPECT_GE(checked, 15);
}

TEST(WatchInput, HeadWaitsForItsLinesThenRowsWaitForTheRules)
{
    WatchInput in({"in", false, 1, true, false, false});
    in.add("skipped\nx ", 10);
    EXPECT_EQ(in.state(), WatchInput::State::HEAD);
    in.add("y\n1 2", 5);
    EXPECT_EQ(in.state(), WatchInput::State::HEAD);
    in.add("\n3 4\n", 5);
    ASSERT_EQ(in.state(), WatchInput::State::ROWS);
    EXPECT_EQ(in.fields(), 2);
    EXPECT_EQ(in.label_line(), "x y");
    EXPECT_EQ(in.rows(), 1u);
    in.give_rules({});
    EXPECT_EQ(in.rows(), 2u);
    in.add("5 6", 3);
    EXPECT_EQ(in.rows(), 2u);
    in.end();
    EXPECT_EQ(in.rows(), 3u);
    EXPECT_EQ(in.state(), WatchInput::State::ENDED);
}

// While the input is open, a line that may begin the tail waits with the
// lines after it: a data line makes it the bad line, and the end of the
// input ends the data before it without the warning that it is no longer
// read.
TEST(WatchInput, HoldsTheTailUntilADataLineOrTheEnd)
{
    for (const bool data_follows : {true, false}) {
        TestPlot box;
        box.plot.flags = FLAG_TOLERANT;
        WatchInput in({"in", false, 0, false, false, false}, grammar_for(&box.plot));
        const std::string err = capture_stderr([&] {
            in.give_rules({});
            feed(in, "1 2\n3 4\nTotal 5\n\nElapsed 6\n", 3);
            EXPECT_EQ(in.state(), WatchInput::State::ROWS);
            EXPECT_EQ(in.rows(), 2u);
            if (data_follows)
                feed(in, "7 8\n", 1);
            in.end();
        });
        EXPECT_EQ(in.rows(), 2u);
        if (data_follows) {
            EXPECT_EQ(in.state(), WatchInput::State::STOPPED);
            EXPECT_EQ(err, BAD_LINE + "3 in file: in\nlumigraf WARNING: no longer reading in from line number 3 on\n");
        } else {
            EXPECT_EQ(in.state(), WatchInput::State::ENDED);
            EXPECT_EQ(err, "");
        }
    }
}

// The rows stop at the first that does not increase the x of a function
// plot, with the plot check's message for the value before it, and the line
// that was not taken; a comparison with a NaN counts as an increase.
struct IncreaseCase {
    const char *what;
    std::string input;
    std::vector<IncreaseRule> rules;
    size_t rows;
    std::string err;
    int flags = 0;
};

std::string not_increasing(const char *label, int plot, long value, long line)
{
    return std::string("lumigraf ERROR: The data in field ") + label + " , plot number " + std::to_string(plot) +
           ", value number " + std::to_string(value) +
           " did not increase for the previous value.\nSo you can't use function plot.\n"
           "Try a phase plot, option -p to see what ya got.\n"
           "lumigraf WARNING: no longer reading in from line number " +
           std::to_string(line) + " on\n";
}

const IncreaseCase increase_cases[] = {
    {"increasing throughout", "1 5\n2 4\n3 3\n", {{0, 1, "x"}}, 3, ""},
    {"equal values", "1 5\n2 4\n2 3\n4 4\n", {{0, 1, "x"}}, 2, not_increasing("x", 1, 2, 3)},
    {"a drop in the second field",
     "5 1\n4 2\n3 2\n",
     {{1, 2, "     field-1"}},
     2,
     not_increasing("     field-1", 2, 2, 3)},
    {"the first of two plots that fails", "1 1\n2 0\n", {{1, 3, "b"}, {0, 1, "a"}}, 1, not_increasing("b", 3, 1, 2)},
    {"NaN counts as an increase", "1 1\nnan 2\n0 3\n", {{0, 1, "x"}}, 3, ""},
    {"no rules", "3 1\n2 1\n1 1\n", {}, 3, ""},
    // With --tolerant a value that is not a number is passed over, as the
    // plot check passes over it, and the rows of a blank line and a
    // comment count in the value and line numbers.
    {"tolerant: NaN passed over", "1 1\n,2\n3 3\n", {{0, 1, "x"}}, 3, "", FLAG_TOLERANT},
    {"tolerant: a drop across a blank line",
     "1 1\n2 2\n\n# c\n2 3\n",
     {{0, 1, "x"}},
     3,
     not_increasing("x", 1, 3, 5),
     FLAG_TOLERANT},
};

class Increase : public testing::TestWithParam<IncreaseCase> {};

TEST_P(Increase, RowsStopWhereXStopsIncreasing)
{
    const IncreaseCase &c = GetParam();
    for (size_t piece : piece_sizes) {
        const Watched w = watch({c.what, c.input, c.flags}, piece, true, c.rules);
        EXPECT_EQ(w.fields[0].size(), c.rows) << piece;
        EXPECT_EQ(w.err, c.err) << piece;
        EXPECT_EQ(w.state, c.err.empty() ? WatchInput::State::ENDED : WatchInput::State::STOPPED) << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Increase, testing::ValuesIn(increase_cases),
                         [](const testing::TestParamInfo<IncreaseCase> &i) { return case_name_of(i.param.what); });

// The row numbers of every input the reader reads, counted as the reader
// counts them (a blank line's row without a number), in pieces of any size.
TEST(WatchInput, RowNumbersAreTheReaders)
{
    int checked = 0;
    for (const InputCase &c : cases) {
        forget_row_numbers();
        TestPlot box;
        box.plot.flags = FLAG_TOLERANT;
        ASSERT_EQ(add_plots_list(&box.plot, "0 n", 0), 0);
        box.plot.flags = c.flags;
        box.plot.skip_lines = c.skip;
        const Reading r =
            read_with((c.flags & FLAG_BINARY) ? read_binary_file : read_ascii_file, &box.plot, c.input, false);
        if (r.status != 0)
            continue;
        ++checked;
        note_input_fields(0, box.plot.dim, "in");
        add_row_number_fields(&box.plot);
        const std::vector<double> numbers = field_values(box.plot, box.plot.dim - 1);
        for (size_t piece : piece_sizes) {
            const std::string what = std::string(c.what) + ", pieces of " + std::to_string(piece);
            TestPlot grammar_box;
            grammar_box.plot.flags = c.flags;
            WatchInput in(setup_of(c), (c.flags & FLAG_BINARY) ? nullptr : grammar_for(&grammar_box.plot));
            in.number_rows();
            capture_stderr([&] {
                feed(in, c.input, piece);
                in.give_rules({});
                in.end();
            });
            ASSERT_EQ(in.row_width(), in.fields() + 1) << what;
            std::vector<double> live = {0};
            const Buffer<double> &t = in.taken();
            for (size_t i = static_cast<size_t>(in.fields()); i < t.size; i += static_cast<size_t>(in.row_width()))
                live.push_back(t[i]);
            ASSERT_EQ(live.size(), numbers.size()) << what;
            for (size_t i = 0; i < live.size(); ++i)
                EXPECT_TRUE(same_bits(live[i], numbers[i])) << what << ", row " << i;
        }
    }
    forget_row_numbers();
    EXPECT_GE(checked, 15);
}

}  // namespace
