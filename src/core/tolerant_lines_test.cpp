// The ASCII reader with --tolerant on a table of inputs, each with what the
// rules make of it written out: comments, headings, blank lines, missing
// values, CRLF, dates, semicolons, bad lines and their numbers. Every case is
// read in one piece and again on several threads in blocks of a few bytes,
// from files and from streams, so that each rule also meets the blocks'
// edges.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <ostream>

#include "data_input.h"
#include "read_ascii_file.h"
#include "test_plot.h"
#include "tolerant_lines.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

const std::string SINGLE =
    "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n";

std::string row1(long line, const std::string &shown)
{
    return "lumigraf ERROR: can't read any data from line number " + std::to_string(line) +
           " (shown below) from file: in\nIs it binary data?\n" + shown + "\n";
}
std::string row2(long line)
{
    return "lumigraf ERROR: can't read any data from line number " + std::to_string(line) +
           " from file: in\nIs it binary data?\n";
}
std::string row3(long line)
{
    return "lumigraf ERROR: Error reading data in line number " + std::to_string(line) + " in file: in\n";
}

struct Field {
    std::vector<double> values;
    double min, max;
};

struct TolerantCase {
    const char *what;
    std::string input;
    int flags = 0;  // besides FLAG_TOLERANT
    int skip = 0;
    int status = 0;
    std::vector<Field> fields;  // on success
    std::string messages;
    const char *labels = nullptr;  // label text afterwards
    char separator = ' ';
};

// 2024-03-05 and 2024-03-06 at midnight UTC, in seconds since 1970.
constexpr double MAR5 = 1709596800, MAR6 = 1709683200;

const TolerantCase cases[] = {
    // Comments.
    {"comment lines before and among the data",
     "# a\n  # b\n1 2\n# c\n3 4\n\t#d\n5 6\n",
     0,
     0,
     0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}},
     ""},
    {"comments at the ends of data lines",
     "1 2 # one\n3 4#two\n5,6,# three\n",
     0,
     0,
     0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}},
     ""},
    {"only comments", "# a\n# b\n", 0, 0, 1, {}, row1(3, "")},
    {"a comment as the last line without a line feed",
     "1 2\n3 4\n# end",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     ""},
    {"a comment gives no field", "1 2 # 3 4\n5 6\n", 0, 0, 0, {{{1, 5}, 1, 5}, {{2, 6}, 2, 6}}, ""},
    // Headings.
    {"a heading of words", "time position\n1 2\n3 4\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, "", "time position"},
    {"a comma heading with a space in a word",
     "hour,wind speed\n0,3.8\n1,2.5\n",
     0,
     0,
     0,
     {{{0, 1}, 0, 1}, {{3.8, 2.5}, 2.5, 3.8}},
     "",
     "hour wind_speed"},
    {"a space inside a word is kept with -L ,",
     "hour,wind speed\n0,3.8\n1,2.5\n",
     0,
     0,
     0,
     {{{0, 1}, 0, 1}, {{3.8, 2.5}, 2.5, 3.8}},
     "",
     "hour,wind speed",
     ','},
    {"a quoted heading",
     "\"day\",\"rain, mm\"\n1,0.2\n2,4.6\n",
     0,
     0,
     0,
     {{{1, 2}, 1, 2}, {{0.2, 4.6}, 0.2, 4.6}},
     "",
     "day rain,_mm"},
    {"quotes written twice and single quotes",
     "'x' \"a \"\"b\"\"\"\n1 2\n3 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x a_\"b\""},
    {"a heading after comments and a blank line",
     "# export\n\nx y\n# units\n1 2\n3 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x y"},
    {"a heading with fewer words than fields",
     "x\n1 2\n3 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x field-1"},
    {"a heading with more words than fields",
     "a b c\n1 2\n3 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "a b"},
    {"an empty first heading word",
     ",a,b\n0,1,2\n1,3,4\n",
     0,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "field-0 a b"},
    {"labels given win over a heading",
     "x y\n1 2\n3 4\n",
     FLAG_LABELS_GIVEN,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     ""},
    {"with -R the label line is taken as it stands",
     "x,y\nu v\n1,2\n3,4\n",
     FLAG_READ_LABELS,
     0,
     1,
     {},
     row2(2),
     "x,y"},
    {"a second heading line is a bad first data line", "x y\nunits m\n1 2\n", 0, 0, 1, {}, row2(2), "x y"},
    {"inf begins a value and info a heading",
     "info x\ninf 1\n2 3\n",
     0,
     0,
     0,
     {{{INF, 2}, 2, 2}, {{1, 3}, 1, 3}},
     "",
     "info x"},
    {"a missing value first is data", "NA 1\n2 3\n", 0, 0, 0, {{{NaN, 2}, 2, 2}, {{1, 3}, 1, 3}}, ""},
    {"a heading with a comment", "x y # m s\n1 2\n3 4\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, "", "x y"},
    {"a heading after skipped lines", "junk\nx y\n1 2\n3 x\n", 0, 1, 1, {}, row3(4), "x y"},
    // Blank lines.
    {"a blank line breaks the line",
     "1 2\n3 4\n\n5 6\n7 8\n",
     0,
     0,
     0,
     {{{1, 3, NaN, 5, 7}, 1, 7}, {{2, 4, NaN, 6, 8}, 2, 8}},
     ""},
    {"blank lines of blanks and two in a row",
     "1 2\n \t\n\n3 4\n",
     0,
     0,
     0,
     {{{1, NaN, NaN, 3}, 1, 3}, {{2, NaN, NaN, 4}, 2, 4}},
     ""},
    {"blank lines before the first data line", "\n \n1 2\n3 4\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"blank lines at the end", "1 2\n3 4\n\n\n  \n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"blank lines and a comment at the end without a line feed",
     "1 2\n3 4\n\n# end\n  ",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     ""},
    {"a data line before blank lines is a single point", "1 2\n\n\n", 0, 0, 1, {}, SINGLE},
    {"a comment between blank lines",
     "1 2\n\n# x\n\n3 4\n",
     0,
     0,
     0,
     {{{1, NaN, NaN, 3}, 1, 3}, {{2, NaN, NaN, 4}, 2, 4}},
     ""},
    // Missing values.
    {"empty fields",
     "1,2,3\n4,,6\n,8,\n",
     0,
     0,
     0,
     {{{1, 4, NaN}, 1, 4}, {{2, NaN, 8}, 2, 8}, {{3, 6, NaN}, 3, 6}},
     ""},
    {"missing-value words",
     "1 2\n- 3\n? 4\nNA 5\nna 6\nNaN 7\nnull 8\nNULL 9\n",
     0,
     0,
     0,
     {{{1, NaN, NaN, NaN, NaN, NaN, NaN, NaN}, 1, 1}, {{2, 3, 4, 5, 6, 7, 8, 9}, 2, 9}},
     ""},
    {"blanks between two commas", "1 , , 3\n4,5,6\n", 0, 0, 0, {{{1, 4}, 1, 4}, {{NaN, 5}, 5, 5}, {{3, 6}, 3, 6}}, ""},
    {"an empty first field of the first line", ",2\n3,4\n5,6\n", 0, 0, 0, {{{NaN, 3, 5}, 3, 5}, {{2, 4, 6}, 2, 6}}, ""},
    {"a delimiter at the end of the first line",
     "1,2,\n3,4,5\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}, {{NaN, 5}, 5, 5}},
     ""},
    {"tabs as delimiters",
     "a\tb\tc\n1\t\t3\n\t5\t6\n",
     0,
     0,
     0,
     {{{1, NaN}, 1, 1}, {{NaN, 5}, 5, 5}, {{3, 6}, 3, 6}},
     "",
     "a b c"},
    {"a tab before a comment or alone in a file separated by tabs",
     "a\tb\n1\n\t# c\n2\n\t\n3\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 2, NaN, 3}, 1, 3}},
     "lumigraf Info: read in labels <a> from file: in\n"
     "lumigraf Info: read in (4 lines) x (1 values/line) = (4 values) from file: in\n"
     "lumigraf Info: passed over 1 comment line(s), 1 heading line(s) and 1 blank line(s), broke the line at 1 of "
     "them (a row of nan each) and read 0 missing value(s) as nan in file: in\n",
     "a"},
    {"tabs as blanks in a comma file", "a,b\n1,\t2\n3\t ,4\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, "", "a b"},
    {"runs of spaces are one separator", "1   2\n 3    4\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"a dash before a number is its sign", "1 -2\n- -3\n", 0, 0, 0, {{{1, NaN}, 1, 1}, {{-2, -3}, -3, -2}}, ""},
    {"a line of empty fields", "1,2\n,\n3,4\n", 0, 0, 0, {{{1, NaN, 3}, 1, 3}, {{2, NaN, 4}, 2, 4}}, ""},
    // Line ends.
    {"CRLF lines", "x,y\r\n1,2\r\n3,4\r\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, "", "x y"},
    {"CRLF comments and blank lines",
     "# c\r\n1 2\r\n\r\n3 4\r\n",
     0,
     0,
     0,
     {{{1, NaN, 3}, 1, 3}, {{2, NaN, 4}, 2, 4}},
     ""},
    {"a carriage return at the end of the input", "1 2\r\n3 4\r", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"CRLF label line of -R",
     "x y\r\n1 2\r\n3 4\r\n",
     FLAG_READ_LABELS,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x y"},
    {"a carriage return inside a line stays", "1 2\n3\r4\n", 0, 0, 1, {}, row3(2)},
    // Dates.
    {"dates", "2024-03-05,1\n2024-03-06,2\n", 0, 0, 0, {{{MAR5, MAR6}, MAR5, MAR6}, {{1, 2}, 1, 2}}, ""},
    {"date-times",
     "2024-03-05T14:30:00 1\n2024-03-05 14:30:00.250 2\n2024-03-05T14:30:00Z 3\n"
     "2024-03-05T14:30:00+01:00 4\n2024-03-05T14:30-0530 5\n1969-12-31 6\n2000-02-29T23:59:60 7\n"
     "2024-03-05T14:30:00.5-01 8\n",
     0,
     0,
     0,
     {{{1709649000, 1709649000.25, 1709649000, 1709645400, 1709668800, -86400, 951868800, 1709652600.5},
       -86400,
       1709668800},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 1, 8}},
     ""},
    {"a date that does not exist is a bad line", "2024-02-29 1\n2023-02-29 2\n", 0, 0, 1, {}, row3(2)},
    {"second 60 before the end of a day is a bad line", "2024-03-05 1\n2024-03-05T12:34:60 2\n", 0, 0, 1, {}, row3(2)},
    {"a bad date in the first data line is named",
     "t,v\n2024-03-05T14:30:00+99:99,1\n2024-03-05,2\n",
     0,
     0,
     1,
     {},
     "lumigraf ERROR: can't read the date \"2024-03-05T14:30:00+99:99\" in line number 2 from file: in\n",
     "t v"},
    {"a bad date and time a space apart in the first data line is named",
     "2024-03-05 12:34:60 1\n",
     0,
     0,
     1,
     {},
     "lumigraf ERROR: can't read the date \"2024-03-05 12:34:60\" in line number 1 from file: in\n"},
    {"a time out of range is a bad line", "2024-03-05 1\n2024-03-05T24:00 2\n", 0, 0, 1, {}, row3(2)},
    {"text after a date is a bad line", "2024-03-05 1\n2024-03-05x 2\n", 0, 0, 1, {}, row3(2)},
    {"a date and a time two spaces apart are two values",
     "2024-03-05  14:30 1\n2024-03-06  15:00 2\n",
     0,
     0,
     0,
     {{{MAR5, MAR6}, MAR5, MAR6}, {{14, 15}, 14, 15}, {{1, 2}, 1, 2}},
     ""},
    {"a date-time with a space in a file of spaces",
     "t v\n2024-03-05 00:00:30 21.5\n2024-03-06 00:00 21.6\n",
     0,
     0,
     0,
     {{{MAR5 + 30, MAR6}, MAR5 + 30, MAR6}, {{21.5, 21.6}, 21.5, 21.6}},
     "",
     "t v"},
    // Semicolons.
    {"a semicolon heading",
     "a;b;c\n1;2;3\n4;;6\n",
     0,
     0,
     0,
     {{{1, 4}, 1, 4}, {{2, NaN}, 2, 2}, {{3, 6}, 3, 6}},
     "",
     "a b c"},
    {"semicolons in the first data line", "1;2\n3;4\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, ""},
    {"semicolons beside commas separate nothing",
     "a,b\n1,2;3\n4,5\n",
     0,
     0,
     0,
     {{{1, 4}, 1, 4}, {{2, 5}, 2, 5}},
     "",
     "a b"},
    {"semicolons and CRLF", "x;y\r\n1;2\r\n3;4\r\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, "", "x y"},
    // Bad lines and their numbers.
    {"a bad line after comments", "# a\n1 2\n# b\n# c\n3 x\n", 0, 0, 1, {}, row3(5)},
    {"a bad line after a heading and a blank line", "x y\n1 2\n\n3\n", 0, 0, 1, {}, row3(4), "x y"},
    {"too few fields once the comment is off", "1,2,3\n4,5 # ,6\n", 0, 0, 1, {}, row3(2)},
    {"a bad first data line after a heading", "x y\n1 z\n", 0, 0, 1, {}, row2(2), "x y"},
    {"skipped lines count in line numbers", "junk\njunk\n# c\n1 2\nbad\n", 0, 2, 1, {}, row3(5)},
    {"a word that is no missing value", "1 2\nn/a 3\n", 0, 0, 1, {}, row3(2)},
    {"quoted numbers are no values", "x,y\n\"1\",2\n", 0, 0, 1, {}, row2(2), "x y"},
    {"a heading alone", "x y\n", 0, 0, 1, {}, row1(2, "")},
    {"an empty input", "", 0, 0, 1, {}, row1(1, "")},
    {"text after a number is read as the strict reader reads it",
     "1 2\n5e2abc 7kg\n",
     0,
     0,
     0,
     {{{1, 500}, 1, 500}, {{2, 7}, 2, 7}},
     ""},
    // The read report.
    {"the read report",
     "# c\nx,y\n1,2\n\n3,\n4,5\n\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, NaN, 3, 4}, 1, 4}, {{2, NaN, NaN, 5}, 2, 5}},
     "lumigraf Info: read in labels <x y> from file: in\n"
     "lumigraf Info: read in (4 lines) x (2 values/line) = (8 values) from file: in\n"
     "lumigraf Info: passed over 1 comment line(s), 1 heading line(s) and 2 blank line(s), broke the line at 1 of "
     "them (a row of nan each) and read 1 missing value(s) as nan in file: in\n",
     "x y"},
    {"only empty fields and missing-value words are counted as missing",
     "1,nan\n2,-nan\n3,nan(12)\n4,NaN\n5,\n6,NA\n7,+nan\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 2, 3, 4, 5, 6, 7}, 1, 7}, {{NaN, -NaN, NaN, NaN, NaN, NaN, NaN}, NaN, NaN}},
     "lumigraf Info: read in (7 lines) x (2 values/line) = (14 values) from file: in\n"
     "lumigraf Info: passed over 0 comment line(s), 0 heading line(s) and 0 blank line(s), broke the line at 0 of "
     "them (a row of nan each) and read 4 missing value(s) as nan in file: in\n"},
    {"a last comment without a line feed is counted",
     "1 2\n3 4\n  # end",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: in\n"
     "lumigraf Info: passed over 1 comment line(s), 0 heading line(s) and 0 blank line(s), broke the line at 0 of "
     "them (a row of nan each) and read 0 missing value(s) as nan in file: in\n"},
    {"a last blank line without a line feed is counted",
     "1 2\n3 4\n \t",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: in\n"
     "lumigraf Info: passed over 0 comment line(s), 0 heading line(s) and 1 blank line(s), broke the line at 0 of "
     "them (a row of nan each) and read 0 missing value(s) as nan in file: in\n"},
    {"nothing after the last line feed is no line",
     "1 2\n3 4\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: in\n"
     "lumigraf Info: passed over 0 comment line(s), 0 heading line(s) and 0 blank line(s), broke the line at 0 of "
     "them (a row of nan each) and read 0 missing value(s) as nan in file: in\n"},
};

void PrintTo(const TolerantCase &c, std::ostream *os)
{
    *os << c.what;
}

class TolerantTable : public testing::TestWithParam<TolerantCase> {};

void check_reading(const TolerantCase &c, bool from_file)
{
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT | c.flags;
    plot.skip_lines = c.skip;
    plot.label_separator = c.separator;
    if (c.flags & FLAG_LABELS_GIVEN)
        plot.labels = strdup("given");
    const Reading r = read_with(read_ascii_file, &plot, c.input, from_file);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.messages);
    const char *labels = (c.flags & FLAG_LABELS_GIVEN) ? "given" : c.labels;
    if (labels)
        EXPECT_STREQ(plot.labels, labels);
    else
        EXPECT_EQ(plot.labels, nullptr);
    if (c.status != 0)
        return;
    ASSERT_EQ(plot.dim, static_cast<int>(c.fields.size()));
    for (int i = 0; i < plot.dim; ++i) {
        const Field &f = c.fields[static_cast<size_t>(i)];
        ASSERT_EQ(plot.num_points[i], f.values.size()) << "field " << i;
        const std::vector<double> got = field_values(plot, i);
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(same_bits(got[k], f.values[k]))
                << "field " << i << " value " << k << ": " << got[k] << " != " << f.values[k];
        EXPECT_TRUE(same_bits(plot.min[i], f.min)) << "min of field " << i << ": " << plot.min[i];
        EXPECT_TRUE(same_bits(plot.max[i], f.max)) << "max of field " << i << ": " << plot.max[i];
    }
}

TEST_P(TolerantTable, InOnePiece)
{
    for (const bool from_file : {true, false}) {
        SCOPED_TRACE(from_file ? "from a file" : "from a stream");
        check_reading(GetParam(), from_file);
    }
}

TEST_P(TolerantTable, InBlocksOfAFewBytesOnSeveralThreads)
{
    for (const ReadWay &way : read_ways()) {
        ReadSetting setting(way.workers, way.block);
        SCOPED_TRACE(describe(way));
        check_reading(GetParam(), way.from_file);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, TolerantTable, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<TolerantCase> &info) {
                             return case_name_of(info.param.what);
                         });

// The label words of several inputs line up with their fields, also when an
// earlier input has no heading.
TEST(TolerantInputs, LabelsOfLaterInputsFollowTheirFields)
{
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT;
    ASSERT_EQ(read_with(read_ascii_file, &plot, "1 2\n3 4\n", false, "a").status, 0);
    ASSERT_EQ(read_with(read_ascii_file, &plot, "c,d,e\n1,2,3\n4,5,6\n", true, "b").status, 0);
    ASSERT_EQ(read_with(read_ascii_file, &plot, "# no heading\n1\n2\n", false, "c").status, 0);
    ASSERT_EQ(read_with(read_ascii_file, &plot, "f\n1\n2\n", false, "d").status, 0);
    EXPECT_EQ(plot.dim, 7);
    EXPECT_STREQ(plot.labels, "field-0 field-1 c d e field-5 f");
}

TEST(TolerantInputs, AStrictInputAfterATolerantOneIsReadStrictly)
{
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT;
    ASSERT_EQ(read_with(read_ascii_file, &plot, "# c\n1 2\n3 4\n", false).status, 0);
    plot.flags = 0;
    EXPECT_EQ(read_with(read_ascii_file, &plot, "# c\n1 2\n3 4\n", false).err, row2(1));
}

// A thread that counts another's chunk from its block alone counts the rows
// that the chunk gives, at every block size: comment lines, also those whose
// blanks run past the block, and the last line of the file.
TEST(TolerantInputs, RowsCountedFromABlockAloneAreTheRowsOfTheChunk)
{
    const std::string text = "1 2\n# c\n      # after blanks\n3 4 # tail\n\n\t#\n" + std::string(300, ' ') +
                             "# long blanks\n5 6\n" + std::string(40, ' ') + "7 8\n   # last, no line feed";
    for (const std::string &input : {text, text + "\n", text.substr(0, text.size() - 22)}) {
        FILE *file = file_of(input);
        TestPlot box;
        TolerantGrammar tolerant(&box.plot);
        for (size_t block = 1; block < 80; ++block) {
            FileChunks chunks{fileno(file), 0, block, {}};
            TextBuffer buf, scratch;
            for (long i = 0; i * static_cast<long>(block) < static_cast<long>(input.size()); ++i) {
                ChunkText c;
                bool last;
                std::unique_lock<std::mutex> hold(chunks.long_line, std::defer_lock);
                chunks.read(i, buf, &c, &last, &hold);
                EXPECT_EQ(tolerant.count_rows(chunks, i, scratch), tolerant.rows_of(c))
                    << "block " << block << ", chunk " << i;
            }
        }
        fclose(file);
    }
}

}  // namespace
