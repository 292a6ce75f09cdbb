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
#include "date_format.h"
#include "field_kinds.h"
#include "read_ascii_file.h"
#include "test_plot.h"
#include "tolerant_lines.h"

namespace {

// The expected value wherever the reader has no number to give: missing fields, text fields and
// the row that a blank line leaves. NaN is unequal to itself, so an expectation that holds it
// can't be checked with ==; check_reading compares through same_bits instead, and a case may also
// ask for -NaN, as the one with the input "-nan" does.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// An infinity is kept as a value but left out of the range: the field read from "inf" and "2"
// expects the values INF and 2 with a minimum and a maximum of 2.
constexpr double INF = std::numeric_limits<double>::infinity();

// Expected, with status 1, when just one row is left after the lines that hold no data are taken
// off: "1 2" before blank lines, "1 2" before a tail, or a title over a single row. It names no
// file, unlike the messages built below. It has to be defined above the table, whose initialiser
// copies it: objects in one source file are initialised in the order of their definitions.
const std::string SINGLE =
    "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n";

// The error for an input in which no data line was found. The number is one past the last line: 3
// after two comment lines, 2 after a heading alone, 1 for an empty input. There is no such line to
// show, so these cases pass an empty text and the message ends with an empty line. The file name
// "in" is fixed here and in the helpers below, so they fit only readings made without a name of
// their own.
std::string row1(long line, const std::string &shown)
{
    return "lumigraf ERROR: can't read any data from line number " + std::to_string(line) +
           " (shown below) from file: in\nIs it binary data?\n" + shown + "\n";
}
// The form of the error that shows no line. The strict reader is expected to give it for a first
// line that it can't read, which is why only the test that goes from tolerant to strict reading
// uses it.
std::string row2(long line)
{
    return "lumigraf ERROR: can't read any data from line number " + std::to_string(line) +
           " from file: in\nIs it binary data?\n";
}
// The error for a bad line after the first data line. Lines are numbered from 1 as they stand in
// the input, whatever was made of them: skipped lines, comments, headings and blank lines count
// too. With two lines skipped, "junk, junk, # c, 1 2, bad" gives number 5.
std::string row3(long line)
{
    return "lumigraf ERROR: Error reading data in line number " + std::to_string(line) + " in file: in\n";
}

// What one column must hold after a successful read. The numbers are written out by hand and not
// worked out from the input, so the range is checked on its own and not against the values beside
// it.
struct Field {
    // One value for each row, in the order of the input, with a nan where a blank line broke the
    // line: "1 2", "3 4", a blank line, "5 6" and "7 8" give the first field five values, 1, 3,
    // nan, 5, 7. Dates stand as seconds since 1970 UTC, with their offset taken off:
    // 2024-03-05T14:30:00+01:00 is 13:30 UTC, so 1709596800 + 48600 = 1709645400.
    std::vector<double> values;
    // The range of the finite values alone: 2, nan and 8 give 2 and 8. A field without a number,
    // such as a text field, expects nan for both. The order of the rows plays no part: times of
    // day that pass midnight, 86399, 0, 1, give 0 and 86399.
    double min, max;
};

// One row of the table: an input, the settings it is read with and everything that must come out.
// The rows are initialised by position, so a new member belongs at the end with a default; put
// between the others it would shift the values of the rows. For the same reason a row that sets
// only the last member has to write out the defaults before it, as in: nullptr, ' ', nullptr, {N,
// D}.
struct TolerantCase {
    // Says which rule the case is about; the test's name is made from it, and a failure prints it
    // in place of the whole case.
    const char *what;
    // The bytes as the reader meets them. An input with a NUL in it has to be built from a literal
    // and its length, because the constructor from a plain literal stops at the first NUL. The
    // length must be counted again when such an input changes: "1\t2\n" has 4 bytes, "\t\t\0x\n" 5
    // and "3\t4\n" 4, which makes 13.
    std::string input;
    // FLAG_VERBOSE is what brings the Info lines; without it a successful case expects no output
    // at all, even where heading words don't match the fields. FLAG_LABELS_GIVEN also acts in
    // check_reading, which then puts a label text in place before the read.
    int flags = 0;  // besides FLAG_TOLERANT
    int skip = 0;
    // 0 for a successful read, 1 for a failed one. After a failure only the messages and the
    // labels are compared.
    int status = 0;
    // One entry for each column, in order; their number is the expected dimension of the plot. It
    // is left empty in the cases that fail.
    std::vector<Field> fields;  // on success
    // The complete text, compared as a whole, so an extra, absent or reordered line fails the
    // case. Empty means that the reader must stay silent.
    std::string messages;
    // Null means that the plot must end up without labels. A failed read can still leave some: a
    // heading is taken before a later line turns out bad, so "x y", "1 2", a blank line and "3"
    // fail with the labels "x y". It isn't looked at when FLAG_LABELS_GIVEN is set.
    const char *labels = nullptr;  // label text afterwards
    // Stands between the label words. A space inside a word would look like the separator when
    // that is a space, so it becomes an underscore then: "hour,wind speed" gives "hour wind_speed"
    // with ' ' but "hour,wind speed" with ','.
    char separator = ' ';
    // Null reads without a format. ISO dates are expected to work with or without one, also side
    // by side with dates of the format in the same line.
    const char *date_format = nullptr;  // --date-format
    // Checked from field 0 on for as many entries as are listed; an empty list checks none. A case
    // that is about text, dates or times should fill it, since a text field and a field of missing
    // values both read as nan and differ only in the mark.
    std::vector<FieldKind> kinds = {};  // the fields' marks, when given
};

// 2024-03-05 and 2024-03-06 at midnight UTC, in seconds since 1970.
constexpr double MAR5 = 1709596800, MAR6 = 1709683200;
// 2003-02-27 at midnight and 2027-01-04 20:32:25 UTC.
constexpr double FEB27 = 1046304000, JAN4 = 1799094745;
// Steps from one calendar day to the next in the expected dates. UTC days have the same length
// here, so sums hold across months: 2003 is no leap year, and FEB27 + 2 * DAY is 2003-03-01.
constexpr double DAY = 86400;

// One letter for each kind keeps the lists in the table short; {T, C, N} reads as the columns do
// in "cpu0", "12:00:00", "3". The first data line settles the kind: a field that starts with 1 and
// goes on with 12:00:00 stays N, though the time is read as 43200. A --date-format that takes the
// token comes before the clock, so 12:00:02 is D under "%H:%M:%S" and C without it.
constexpr FieldKind N = FieldKind::NUMBER, D = FieldKind::DATE, T = FieldKind::TEXT, C = FieldKind::CLOCK;

// Times of day in seconds since midnight.
constexpr double T231040 = 23 * 3600 + 10 * 60 + 40, NOON = 12 * 3600;

// The -v line that sums up what was passed over. The five counts are plain ints in a row, so a
// swapped pair compiles: keep to the order of the parameters. Breaks are those blank lines that
// gave a row, so they can't outnumber the blanks. For "# c", "x,y", "1,2", blank, "3,", "4,5",
// blank, the counts are 1, 1, 2, 1, 1: the last blank line has no data after it and breaks
// nothing. The nans of a break row don't count as missing, nor do a written "-nan" or "nan(12)".
std::string report(int comments, int headings, int blanks, int breaks, int missing)
{
    return "lumigraf Info: passed over " + std::to_string(comments) + " comment line(s), " + std::to_string(headings) +
           " heading line(s) and " + std::to_string(blanks) + " blank line(s), broke the line at " +
           std::to_string(breaks) + " of them (a row of nan each) and read " + std::to_string(missing) +
           " missing value(s) as nan in file: in\n";
}
// The lines are the rows stored, with the nan rows of blank lines among them, not the lines of the
// input: "1\t2", a blank line and "3\t4" are 3 lines x 2 values = 6 values. Headings, comments and
// the tail don't count.
std::string read_in(int lines, int fields)
{
    return "lumigraf Info: read in (" + std::to_string(lines) + " lines) x (" + std::to_string(fields) +
           " values/line) = (" + std::to_string(lines * fields) + " values) from file: in\n";
}
// Takes the labels as they end up, after surplus words are dropped and fields without a word are
// filled in: "a b c" over two fields is reported as <a b>, and "x y" over three fields that start
// with text as <field-0 x y>. It comes before the read_in line.
std::string labels_read(const std::string &labels)
{
    return "lumigraf Info: read in labels <" + labels + "> from file: in\n";
}
// One such line is expected for each text field, after the report and in the order of the fields,
// which are numbered from 0. A case with text in the first and third of three columns therefore
// ends with text_field(0) + text_field(2).
std::string text_field(int field)
{
    return "lumigraf Info: field " + std::to_string(field) + " holds text, read as nan, in file: in\n";
}
// Expected for a field that the format of --date-format reads. A format without a date counts from
// the first day of 1970, so 12:00:02 under "%H:%M:%S" gives 43202, the same number as a time of
// day, but with this message and not the one of clock_field.
std::string date_field(int field)
{
    return "lumigraf Info: field " + std::to_string(field) +
           " holds dates of the format given, read as seconds since 1970 UTC, in file: in\n";
}
// Expected for a field whose first token is a full time of day when no format is set. It shares
// its place after the report with the text and date notes: a time in field 0 and text in field 1
// give clock_field(0) + text_field(1).
std::string clock_field(int field)
{
    return "lumigraf Info: field " + std::to_string(field) +
           " holds times of day, read as seconds since midnight, in file: in\n";
}
// Takes the number of words as they stood in the heading, before labels are dropped or filled in,
// so it can differ from the labels reported: "a;b" over data split at commas is one word against
// three fields, though three labels are listed. Its place is after the report and before the notes
// on single fields.
std::string words_differ(int words, int fields)
{
    return "lumigraf Info: the heading has " + std::to_string(words) + " word(s) but the data " +
           std::to_string(fields) + " field(s) (a decimal comma, or another separator?) in file: in\n";
}

std::string above_data(long line, const char *what)
{
    return "lumigraf Info: passed over line number " + std::to_string(line) + ", " + what +
           " above the data, in file: in\n";
}
// The tail runs from the first line that can't be read to the end of the input, and each line in
// it counts, blank, comment and heading lines too; they are then left out of the report. "Total =
// 5", a blank line, "Elapsed 6 s", "# end", "x y" and "Stack = 0 bytes." make 6. A blank line
// before the tail's first line belongs to the report instead.
std::string tail_of(int lines)
{
    return "lumigraf Info: passed over the last " + std::to_string(lines) +
           " line(s), which hold no data, in file: in\n";
}

// Each row is run by both table tests, so what it expects must hold for files and streams and
// wherever a block ends. To work one out: take off skipped lines, comments and lines above the
// data, let the first data line settle separator, field count and kinds, then judge later lines by
// it. A later line with another count or a token that doesn't fit fails with its number, unless it
// repeats a heading or begins the tail. A tail must start with a word where a value belongs, and
// no data line may follow: "Total 5" at the end is passed over, "5 x" is an error.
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
     "field-0 x"},
    {"a heading one word short names the fields after field 0",
     "x y\na 1 2\nb 3 4\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     labels_read("field-0 x y") + read_in(2, 3) + report(0, 1, 0, 0, 0) + words_differ(2, 3) + text_field(0),
     "field-0 x y"},
    {"a heading one word short over lines that end with a separator names fields from 0",
     "x\ty\n1\t2\t\n3\t4\t\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}, {{NaN, NaN}, NaN, NaN}},
     "",
     "x y field-2"},
    {"a comma heading one word short, as a table with row names is written",
     "\"x\",\"y\"\n\"r1\",1,2\n\"r2\",3,4\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "field-0 x y"},
    // A title line above the heading or the data decides nothing.
    {"a title line with tabs above a heading split at blanks",
     "Linux 6.1-x (vm) \t01/04/27 \t_x86_64_\t(2 CPU)\n\nt CPU v\n1 all 2\n3 all 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{NaN, NaN}, NaN, NaN}, {{2, 4}, 2, 4}},
     "",
     "t CPU v"},
    {"a title line with a number inside its first field",
     "Linux 6.1 (vm) \t01/04/27 \t_x86_64_\t(15 CPU)\n\n12:00:01 CPU %user\n12:00:02 all 41.19\n12:00:03 all 32.00\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{NOON + 2, NOON + 3}, NOON + 2, NOON + 3}, {{NaN, NaN}, NaN, NaN}, {{41.19, 32}, 32, 41.19}},
     above_data(3, "a heading") + labels_read("field-0 CPU %user") + read_in(2, 3) + report(0, 2, 1, 0, 0) +
         clock_field(0) + text_field(1),
     "field-0 CPU %user"},
    {"a heading of words with numbers in them",
     "Sample 1,Sample 2\n1,2\n3,4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "Sample_1 Sample_2"},
    {"a first line of text fields and a number is data",
     "a b,1\nc d,2\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}},
     ""},
    {"a title line with tabs above data split at blanks",
     "run\tof today\tlog\n1 a 2\n3 b 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{NaN, NaN}, NaN, NaN}, {{2, 4}, 2, 4}},
     "",
     "run of today"},
    {"a heading with tabs over data with tabs decides",
     "Title here\nt\tv w\n1\ta b\n3\tc d\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{NaN, NaN}, NaN, NaN}},
     "",
     "t v_w"},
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
    {"with -R the label line is taken as it stands, and a line without values passed over",
     "x,y\nu v\n1,2\n3,4\n",
     FLAG_READ_LABELS,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x,y"},
    {"a second heading line is passed over",
     "x y\nunits m\n1 2\n3 4\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "lumigraf Info: read in labels <x y> from file: in\n"
     "lumigraf Info: read in (2 lines) x (2 values/line) = (4 values) from file: in\n"
     "lumigraf Info: passed over 0 comment line(s), 2 heading line(s) and 0 blank line(s), broke the line at 0 of "
     "them (a row of nan each) and read 0 missing value(s) as nan in file: in\n",
     "x y"},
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
    {"a line of a form feed is a blank line",
     "1 2\n3 4\n\f\n5 6\n \f\v\t\n7 8\n",
     0,
     0,
     0,
     {{{1, 3, NaN, 5, NaN, 7}, 1, 7}, {{2, 4, NaN, 6, NaN, 8}, 2, 8}},
     ""},
    {"form feeds between pages, each under its heading again",
     "\f\nt v\n1 2\n\f\nt v\n3 4\n\f",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, NaN, 3}, 1, 3}, {{2, NaN, 4}, 2, 4}},
     labels_read("t v") + read_in(3, 2) + report(0, 2, 3, 1, 0),
     "t v"},
    {"a form feed inside a line is no blank", "1 2\n3\f4\n5 6\n", 0, 0, 1, {}, row3(2)},
    {"lines of tabs cut by a NUL, after a carriage return or not, are blank lines in a file of tabs",
     std::string("\t5\n\t\t\0x\n3\t4\n\t\t\r\0y\n5\t6\n", 22),
     FLAG_VERBOSE,
     0,
     0,
     {{{NaN, NaN, 3, NaN, 5}, 3, 5}, {{5, NaN, 4, NaN, 6}, 4, 6}},
     read_in(5, 2) + report(0, 0, 2, 2, 1)},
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
     "them (a row of nan each) and read 0 missing value(s) as nan in file: in\n"
     "lumigraf Info: the heading has 2 word(s) but the data 1 field(s) (a decimal comma, or another separator?) "
     "in file: in\n",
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
    {"a carriage return inside a line stays", "1 2\n3\r4\n5 6\n", 0, 0, 1, {}, row3(2)},
    // The first data line as any other: one carriage return dropped, before
    // the line feed or before a NUL.
    {"a carriage return before a NUL in the first data line",
     std::string("1,2024-03-05\r\0x\n3,2024-03-06\n", 29),
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{MAR5, MAR6}, MAR5, MAR6}},
     "",
     nullptr,
     ' ',
     nullptr,
     {N, D}},
    {"two carriage returns before the line feeds, one dropped",
     "1 2 \r\r\n3 4 \r\r\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}, {{NaN, NaN}, NaN, NaN}},
     "",
     nullptr,
     ' ',
     nullptr,
     {N, N, T}},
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
    {"text after a date is a bad line", "2024-03-05 1\n2024-03-05x 2\n2024-03-06 3\n", 0, 0, 1, {}, row3(2)},
    {"a date and a time two spaces apart are a date and a text",
     "2024-03-05  14:30 1\n2024-03-06  15:00 2\n",
     0,
     0,
     0,
     {{{MAR5, MAR6}, MAR5, MAR6}, {{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}},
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
     {{{1, 4}, 1, 4}, {{NaN, NaN}, NaN, NaN}},
     "",
     "a b"},
    {"semicolons and CRLF", "x;y\r\n1;2\r\n3;4\r\n", 0, 0, 0, {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}}, "", "x y"},
    // Bad lines and their numbers.
    {"a bad line after comments", "# a\n1 2\n# b\n# c\n3 x\n", 0, 0, 1, {}, row3(5)},
    {"a bad line after a heading and a blank line", "x y\n1 2\n\n3\n", 0, 0, 1, {}, row3(4), "x y"},
    {"too few fields once the comment is off", "1,2,3\n4,5 # ,6\n", 0, 0, 1, {}, row3(2)},
    {"a word in the first data line after a heading makes a text field",
     "x y\n1 z\n2 3\n",
     0,
     0,
     0,
     {{{1, 2}, 1, 2}, {{NaN, NaN}, NaN, NaN}},
     "",
     "x y"},
    {"a bad date in the first data line",
     "1 2024-02-30\n2 3\n",
     0,
     0,
     1,
     {},
     "lumigraf ERROR: can't read the date \"2024-02-30\" in line number 1 from file: in\n"},
    {"skipped lines count in line numbers", "junk\njunk\n# c\n1 2\nbad\n3 4\n", 0, 2, 1, {}, row3(5)},
    {"a word that is no missing value", "1 2\nn/a 3\n4 5\n", 0, 0, 1, {}, row3(2)},
    {"quoted numbers are text",
     "x,y\n\"1\",2\n\"3\",4\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{2, 4}, 2, 4}},
     "",
     "x y"},
    {"a heading alone", "x y\n", 0, 0, 1, {}, row1(2, "")},
    {"an empty input", "", 0, 0, 1, {}, row1(1, "")},
    {"text after a number makes a bad line", "1 2\n5e2abc 7\n8 9\n", 0, 0, 1, {}, row3(2)},
    {"text after a number in the first data line makes a text field",
     "1 7kg\n2 8kg\n",
     0,
     0,
     0,
     {{{1, 2}, 1, 2}, {{NaN, NaN}, NaN, NaN}},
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
    // Text fields.
    {"a text column",
     "Berlin 52.5\nParis 48.9\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{52.5, 48.9}, 48.9, 52.5}},
     "",
     nullptr,
     ' ',
     nullptr,
     {T, N}},
    {"text with spaces between commas",
     "city,lat\nNew York,40.7\nSan Jose,37.3\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{40.7, 37.3}, 37.3, 40.7}},
     "",
     "city lat",
     ' ',
     nullptr,
     {T, N}},
    {"quoted text with a comma and a doubled quote",
     "name,v\n\"Korea, Republic of\",1\n\"a \"\"b\"\"\",2\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}},
     "",
     "name v",
     ' ',
     nullptr,
     {T, N}},
    {"partly numeric tokens are text",
     "48:50N 2024-W10-2 1\n49:00N 2024-W11-2 2\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     nullptr,
     {T, T, N}},
    {"a later text token in a numeric field is a bad line", "1 a\n2 b\nx c\n3 d\n", 0, 0, 1, {}, row3(3)},
    {"a later number in a text field is nan",
     "a 1\nb 2\n3 4\n",
     0,
     0,
     0,
     {{{NaN, NaN, NaN}, NaN, NaN}, {{1, 2, 4}, 1, 4}},
     ""},
    {"an empty field in a text field, and a comment after text",
     "1,a,2\n3,,4 # note\n5,b c,6 # x\n",
     0,
     0,
     0,
     {{{1, 3, 5}, 1, 5}, {{NaN, NaN, NaN}, NaN, NaN}, {{2, 4, 6}, 2, 6}},
     "",
     nullptr,
     ' ',
     nullptr,
     {N, T, N}},
    {"text fields are named with -v",
     "name,v,site\nx,1,a\ny,2,b\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}, {{NaN, NaN}, NaN, NaN}},
     labels_read("name v site") + read_in(2, 3) + report(0, 1, 0, 0, 0) + text_field(0) + text_field(2),
     "name v site"},
    {"a line of text alone before the data is a heading",
     "a b\nc d\n1 2\n3 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "a b"},
    // Headings again.
    {"a heading repeated among the data",
     "x y\n1 2\nx y\n3 4\nx y\n5 6\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}},
     labels_read("x y") + read_in(3, 2) + report(0, 3, 0, 0, 0),
     "x y"},
    {"a heading line twice before the data and once among it",
     "x y\nx y \n1 2\nx y\n3 4\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     labels_read("x y") + read_in(2, 2) + report(0, 3, 0, 0, 0),
     "x y"},
    {"two heading lines repeated, as vmstat writes them",
     "procs memory\n r b free\n 1 0 100\nprocs memory\n r b free\n 2 0 90\n",
     0,
     0,
     0,
     {{{1, 2}, 1, 2}, {{0, 0}, 0, 0}, {{100, 90}, 90, 100}},
     "",
     "r b free"},
    {"a heading repeated with CRLF and blanks",
     "x,y\r\n1,2\r\nx,y\r\n3,4\r\nx,y  \r\n5,6\r\nx,y \n7,8\n",
     0,
     0,
     0,
     {{{1, 3, 5, 7}, 1, 7}, {{2, 4, 6, 8}, 2, 8}},
     "",
     "x y"},
    {"a heading, blanks after a carriage return", "x,y\n1,2\nx,y\r \n3,4\n", 0, 0, 1, {}, row3(3), "x y"},
    {"a heading repeated as the last line without a line feed",
     "x y\n1 2\n3 4\nx y",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x y"},
    {"a heading again with a NUL after it, which ends the line",
     std::string("x y\n1 2\nx y\0z\n3 4\nx y\r\0\n5 6\n", 28),
     0,
     0,
     0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}},
     "",
     "x y"},
    {"headings again in a file of semicolons, also as comments",
     "# t;x\n# t;x\na;b\n0;1\na;b\n# t;x\n1;3\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}},
     labels_read("a b") + read_in(2, 2) + report(3, 2, 0, 0, 0),
     "a b"},
    {"a comment heading again in a file of semicolons",
     "# t;x\n0;1\n# t;x\n1;3\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}},
     labels_read("t x") + read_in(2, 2) + report(0, 2, 0, 0, 0),
     "t x"},
    {"a heading again where every field is text",
     "h\nx;1\nh\ny;2\nh\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}},
     labels_read("h") + read_in(2, 1) + report(0, 3, 0, 0, 0) + text_field(0),
     "h",
     ' ',
     nullptr,
     {T}},
    {"line numbers count repeated headings", "x y\n1 2\nx y\n3 z\n", 0, 0, 1, {}, row3(4), "x y"},
    {"a line that only begins as the heading is a bad line", "x y\n1 2\nx y z\n3 4\n", 0, 0, 1, {}, row3(3), "x y"},
    // Comment headings.
    {"a comment heading",
     "# t x v\n0 1 2\n1 3 4\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     labels_read("t x v") + read_in(2, 3) + report(0, 1, 0, 0, 0),
     "t x v"},
    {"the last comment whose words match the fields",
     "# t x v\n# generated by sim\n#t,x,v\n# one two\n0,1,2\n1,3,4\n",
     0,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "t x v"},
    {"a comment is split as the data is",
     "# t, x, v\n# one, two\n0 1 2\n1 3 4\n",
     0,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "t x v"},
    {"a sentence with a comma in a comment names no fields",
     "# runs of a heater, one a day\n0 1\n1 3\n",
     0,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}},
     ""},
    {"a comment with a value in it names no fields",
     "# run 1\n0 1\n1 3\n",
     0,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}},
     ""},
    {"no comment matches: no labels",
     "# t x\n0 1 2\n1 3 4\n",
     0,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     ""},
    {"a heading line wins over a comment",
     "# a b\nx y\n1 2\n3 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x y"},
    {"labels given win over a comment heading",
     "# t x\n0 1\n1 3\n",
     FLAG_LABELS_GIVEN,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}},
     ""},
    {"-R wins over a comment heading",
     "a b\n# t x\n0 1\n1 3\n",
     FLAG_READ_LABELS,
     0,
     0,
     {{{0, 1}, 0, 1}, {{1, 3}, 1, 3}},
     "",
     "a b"},
    {"a comment heading repeated counts as a heading",
     "# t x\n0 1\n# t x\n1 3\n# other\n2 5\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{0, 1, 2}, 0, 2}, {{1, 3, 5}, 1, 5}},
     labels_read("t x") + read_in(3, 2) + report(1, 2, 0, 0, 0),
     "t x"},
    {"sadf's comment heading, text and dates with a zone word",
     "# hostname;interval;timestamp;CPU;%user\nhost1;600;2027-01-04 20:32:25 UTC;-1;1.5\n"
     "host1;600;2027-01-04 20:42:25 UTC;-1;2.5\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN},
      {{600, 600}, 600, 600},
      {{JAN4, JAN4 + 600}, JAN4, JAN4 + 600},
      {{-1, -1}, -1, -1},
      {{1.5, 2.5}, 1.5, 2.5}},
     "",
     "hostname interval timestamp CPU %user",
     ' ',
     nullptr,
     {T, N, D, N, N}},
    // Zone words.
    {"date-times with a zone word after a space",
     "2027-01-04 20:32:25 UTC 1\n2027-01-04 20:32:26 GMT 2\n2027-01-04T20:32:27 Z 3\n",
     0,
     0,
     0,
     {{{JAN4, JAN4 + 1, JAN4 + 2}, JAN4, JAN4 + 2}, {{1, 2, 3}, 1, 3}},
     "",
     nullptr,
     ' ',
     nullptr,
     {D, N}},
    {"another zone word is a token of its own",
     "2027-01-04 20:32:25 CET 1\n2027-01-04 20:32:26 CET 2\n",
     0,
     0,
     0,
     {{{JAN4, JAN4 + 1}, JAN4, JAN4 + 1}, {{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}},
     ""},
    {"a zone word after a date alone",
     "t,v\n2024-03-05 UTC,1\n2024-03-06 UTC,2\n",
     0,
     0,
     0,
     {{{MAR5, MAR6}, MAR5, MAR6}, {{1, 2}, 1, 2}},
     "",
     "t v"},
    // Times of day.
    {"times of day",
     "23:10:40 1\n23:10:40.125 2\n00:00:00 3\n23:59:59.5 4\n23:59:60 5\n23:10:41Z 6\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{T231040, T231040 + 0.125, 0, 86399.5, 86400, T231040 + 1}, 0, 86400}, {{1, 2, 3, 4, 5, 6}, 1, 6}},
     read_in(6, 2) + report(0, 0, 0, 0, 0) + clock_field(0),
     nullptr,
     ' ',
     nullptr,
     {C, N}},
    {"times of day in a heading's fields, through commas and tabs",
     "t,v\n00:00:01,5\n00:00:02,\n",
     0,
     0,
     0,
     {{{1, 2}, 1, 2}, {{5, NaN}, 5, 5}},
     "",
     "t v",
     ' ',
     nullptr,
     {C, N}},
    {"times of day in a field after text, through tabs",
     "cpu0\t12:00:00\t3\ncpu1\t12:00:01\t4\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{NOON, NOON + 1}, NOON, NOON + 1}, {{3, 4}, 3, 4}},
     "",
     nullptr,
     ' ',
     nullptr,
     {T, C, N}},
    {"a time of day needs its seconds, and hours, minutes and seconds of two digits in range",
     "12:34 24:00:00 23:60:00 12:00:61 1:02:03 12:34:56. 123:00:00 12:34:56+01:00 1\n"
     "12:35 24:00:00 23:60:00 12:00:61 1:02:03 12:34:56. 123:00:00 12:34:56+01:00 2\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN},
      {{NaN, NaN}, NaN, NaN},
      {{NaN, NaN}, NaN, NaN},
      {{NaN, NaN}, NaN, NaN},
      {{NaN, NaN}, NaN, NaN},
      {{NaN, NaN}, NaN, NaN},
      {{NaN, NaN}, NaN, NaN},
      {{NaN, NaN}, NaN, NaN},
      {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     nullptr,
     {T, T, T, T, T, T, T, T, N}},
    {"a time of day out of range after the first data line is a bad line",
     "12:00:00 1\n24:00:00 2\n12:00:02 3\n",
     0,
     0,
     1,
     {},
     row3(2)},
    {"text after a time of day is a bad line", "12:00:00 1\n12:00:01x 2\n12:00:02 3\n", 0, 0, 1, {}, row3(2)},
    {"a time of day in a numeric field is its seconds",
     "1 2\n12:00:00 3\n",
     0,
     0,
     0,
     {{{1, NOON}, 1, NOON}, {{2, 3}, 2, 3}},
     "",
     nullptr,
     ' ',
     nullptr,
     {N, N}},
    {"numbers and missing values in a time of day field",
     "12:00:00 1\n5 2\nNA 3\n",
     0,
     0,
     0,
     {{{NOON, 5, NaN}, 5, NOON}, {{1, 2, 3}, 1, 3}},
     "",
     nullptr,
     ' ',
     nullptr,
     {C, N}},
    {"times of day past midnight go down",
     "23:59:59 1\n00:00:00 2\n00:00:01 3\n",
     0,
     0,
     0,
     {{{86399, 0, 1}, 0, 86399}, {{1, 2, 3}, 1, 3}},
     "",
     nullptr,
     ' ',
     nullptr,
     {C, N}},
    {"a time of day with a zone word after a space",
     "23:10:40 UTC 1\n23:10:41 GMT 2\n23:10:42 Z 3\n",
     0,
     0,
     0,
     {{{T231040, T231040 + 1, T231040 + 2}, T231040, T231040 + 2}, {{1, 2, 3}, 1, 3}},
     "",
     nullptr,
     ' ',
     nullptr,
     {C, N}},
    {"a time of day with a zone word between commas",
     "t,v\n23:10:40 UTC,1\n23:10:41 UTC,2\n",
     0,
     0,
     0,
     {{{T231040, T231040 + 1}, T231040, T231040 + 1}, {{1, 2}, 1, 2}},
     "",
     "t v",
     ' ',
     nullptr,
     {C, N}},
    {"a time of a 12-hour clock is text, and so is its AM or PM",
     "11:10:40 PM all 1\n11:10:41 pm all 2\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{NaN, NaN}, NaN, NaN}, {{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     nullptr,
     {T, T, T, N}},
    {"a later time of a 12-hour clock in a time of day field is a bad line",
     "11:10:40 1\n11:10:41 PM 2\n11:10:42 3\n",
     0,
     0,
     1,
     {},
     row3(2)},
    {"a time of day with a decimal comma",
     "23:10:40,5;1\n23:10:41,25;2\n",
     FLAG_DECIMAL_COMMA,
     0,
     0,
     {{{T231040 + 0.5, T231040 + 1.25}, T231040 + 0.5, T231040 + 1.25}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     nullptr,
     {C, N}},
    {"a date and a time of day two spaces apart are a date and a time of day",
     "2024-03-05  14:30:00 1\n2024-03-06  15:00:00 2\n",
     0,
     0,
     0,
     {{{MAR5, MAR6}, MAR5, MAR6}, {{14.5 * 3600, 15 * 3600}, 14.5 * 3600, 15 * 3600}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     nullptr,
     {D, C, N}},
    {"sar's report: a title, a heading that begins with a time, and a row of averages",
     "Linux 6.1 (vm) \t01/04/27 \t_x86_64_\t(15 CPU)\n\n12:00:01 CPU %user\n12:00:02 all 41.19\n"
     "12:00:03 all 32.00\nAverage: all 36.60\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{NOON + 2, NOON + 3}, NOON + 2, NOON + 3}, {{NaN, NaN}, NaN, NaN}, {{41.19, 32}, 32, 41.19}},
     above_data(3, "a heading") + labels_read("field-0 CPU %user") + read_in(2, 3) + report(0, 2, 1, 0, 0) +
         tail_of(1) + clock_field(0) + text_field(1),
     "field-0 CPU %user",
     ' ',
     nullptr,
     {C, T, N}},
    {"lines of times of day alone before the data are data",
     "12:00:00\n12:00:01\n",
     0,
     0,
     0,
     {{{NOON, NOON + 1}, NOON, NOON + 1}},
     "",
     nullptr,
     ' ',
     nullptr,
     {C}},
    {"a line of a time of day and words before the data is a heading",
     "12:00:00 start\n12:00:01 5\n12:00:02 6\n",
     0,
     0,
     0,
     {{{NOON + 1, NOON + 2}, NOON + 1, NOON + 2}, {{5, 6}, 5, 6}},
     "",
     "field-0 start",
     ' ',
     nullptr,
     {C, N}},
    // --date-format.
    {"month/day/year by a format",
     "d,v\n2/27/2003,5\n2/28/2003,6\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{FEB27, FEB27 + DAY}, FEB27, FEB27 + DAY}, {{5, 6}, 5, 6}},
     labels_read("d v") + read_in(2, 2) + report(0, 1, 0, 0, 0) + date_field(0),
     "d v",
     ' ',
     "%m/%d/%Y",
     {D, N}},
    {"two-digit years",
     "01/06/93 1\n01/07/93 2\n",
     0,
     0,
     0,
     {{{726278400, 726278400 + DAY}, 726278400, 726278400 + DAY}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     "%m/%d/%y"},
    {"year, month and day in one number",
     "19580329 1\n19580330 2\n",
     0,
     0,
     0,
     {{{-371174400, -371174400 + DAY}, -371174400, -371174400 + DAY}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     "%Y%m%d",
     {D, N}},
    {"every field whose first token matches",
     "2/27/2003 3/1/2003 7\n2/28/2003 3/2/2003 8\n",
     0,
     0,
     0,
     {{{FEB27, FEB27 + DAY}, FEB27, FEB27 + DAY},
      {{FEB27 + 2 * DAY, FEB27 + 3 * DAY}, FEB27 + 2 * DAY, FEB27 + 3 * DAY},
      {{7, 8}, 7, 8}},
     "",
     nullptr,
     ' ',
     "%m/%d/%Y",
     {D, D, N}},
    {"a format with spaces in a file of commas",
     "5 Mar 2024,1\n6 Mar 2024 ,2\n",
     0,
     0,
     0,
     {{{MAR5, MAR6}, MAR5, MAR6}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     "%d %b %Y"},
    {"a format with fractions of a second",
     "2024-03-05 14:30:00.25;1\n2024-03-05 14:30:00.75;2\n",
     0,
     0,
     0,
     {{{MAR5 + 52200.25, MAR5 + 52200.75}, MAR5 + 52200.25, MAR5 + 52200.75}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     "%Y-%m-%d %H:%M:%S"},
    {"a later token that does not match the format is a bad line",
     "2/27/2003 1\n2003-02-28 2\n3/1/2003 3\n",
     0,
     0,
     1,
     {},
     row3(2),
     nullptr,
     ' ',
     "%m/%d/%Y"},
    {"a missing value in a field of the format",
     "2/27/2003 1\nNA 2\n",
     0,
     0,
     0,
     {{{FEB27, NaN}, FEB27, FEB27}, {{1, 2}, 1, 2}},
     "",
     nullptr,
     ' ',
     "%m/%d/%Y"},
    {"a date of the format that does not exist",
     "2/27/2003 1\n2/30/2003 2\n",
     0,
     0,
     1,
     {},
     row3(2),
     nullptr,
     ' ',
     "%m/%d/%Y"},
    {"ISO dates still read beside a format",
     "2024-03-05 2/27/2003\n2024-03-06 2/28/2003\n",
     0,
     0,
     0,
     {{{MAR5, MAR6}, MAR5, MAR6}, {{FEB27, FEB27 + DAY}, FEB27, FEB27 + DAY}},
     "",
     nullptr,
     ' ',
     "%m/%d/%Y",
     {D, D}},
    {"numbers that the format does not take stay numbers",
     "2/27/2003 12\n2/28/2003 13\n",
     0,
     0,
     0,
     {{{FEB27, FEB27 + DAY}, FEB27, FEB27 + DAY}, {{12, 13}, 12, 13}},
     "",
     nullptr,
     ' ',
     "%m/%d/%Y",
     {D, N}},
    // --decimal-comma.
    {"decimal commas and semicolons",
     "0,5;1,25\n1,5;2,25\n",
     FLAG_DECIMAL_COMMA,
     0,
     0,
     {{{0.5, 1.5}, 0.5, 1.5}, {{1.25, 2.25}, 1.25, 2.25}},
     ""},
    {"decimal commas and tabs",
     "0,5\t1,25\n1,5\t2,25\n",
     FLAG_DECIMAL_COMMA,
     0,
     0,
     {{{0.5, 1.5}, 0.5, 1.5}, {{1.25, 2.25}, 1.25, 2.25}},
     ""},
    {"decimal commas, tabs and an empty field",
     "a\tb\tc\n0,5\t1,25\t3\n1,5\t\t4\n",
     FLAG_DECIMAL_COMMA,
     0,
     0,
     {{{0.5, 1.5}, 0.5, 1.5}, {{1.25, NaN}, 1.25, 1.25}, {{3, 4}, 3, 4}},
     "",
     "a b c"},
    {"decimal commas and spaces",
     "0,5 1,25\n-1,5 2\n",
     FLAG_DECIMAL_COMMA,
     0,
     0,
     {{{0.5, -1.5}, -1.5, 0.5}, {{1.25, 2}, 1.25, 2}},
     ""},
    {"a heading with decimal commas",
     "Zeit;Wert\n0,5;1\n1,5;2\n",
     FLAG_DECIMAL_COMMA,
     0,
     0,
     {{{0.5, 1.5}, 0.5, 1.5}, {{1, 2}, 1, 2}},
     "",
     "Zeit Wert"},
    {"a comma not between digits is text",
     "1,5;a,b\n2,5;c\n",
     FLAG_DECIMAL_COMMA,
     0,
     0,
     {{{1.5, 2.5}, 1.5, 2.5}, {{NaN, NaN}, NaN, NaN}},
     "",
     nullptr,
     ' ',
     nullptr,
     {N, T}},
    {"without --decimal-comma: the data line splits at commas, a note with -v",
     "a;b\n0,5;1,25\n1,5;2,25\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{0, 1}, 0, 1}, {{NaN, NaN}, NaN, NaN}, {{25, 25}, 25, 25}},
     labels_read("a;b field-1 field-2") + read_in(2, 3) + report(0, 1, 0, 0, 0) + words_differ(1, 3) + text_field(1),
     "a;b field-1 field-2"},
    // Byte-order marks.
    {"a byte-order mark before the first row",
     "\xef\xbb\xbf"
     "1,2\n3,4\n5,6\n7,8\n",
     0,
     0,
     0,
     {{{1, 3, 5, 7}, 1, 7}, {{2, 4, 6, 8}, 2, 8}},
     ""},
    {"a byte-order mark before a heading",
     "\xef\xbb\xbf"
     "x,y\n1,2\n3,4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x y"},
    {"a byte-order mark before the label line of -R",
     "\xef\xbb\xbf"
     "x y\n1 2\n3 4\n",
     FLAG_READ_LABELS,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x y"},
    {"a byte-order mark on a later line stays",
     "1 2\n\xef\xbb\xbf"
     "3 4\n5 6\n",
     0,
     0,
     1,
     {},
     row3(2)},
    {"a heading again that two heading lines match is one line",
     "a b\na b\r\r\n1 2\na b\r\n3 4\n5 6\n",
     0,
     0,
     0,
     {{{1, 3, 5}, 1, 5}, {{2, 4, 6}, 2, 6}},
     "",
     "a b"},
    // Lines above the data, judged by the line after them.
    {"a title of counts and class names above the data",
     "2,3,setosa,versicolor\n5.1,3.5,1.4,0\n4.9,3.0,1.4,1\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{5.1, 4.9}, 4.9, 5.1}, {{3.5, 3.0}, 3.0, 3.5}, {{1.4, 1.4}, 1.4, 1.4}, {{0, 1}, 0, 1}},
     above_data(1, "a title") + read_in(2, 4) + report(0, 1, 0, 0, 0),
     nullptr,
     ' ',
     nullptr,
     {N, N, N, N}},
    {"a title after skipped lines is numbered as they count",
     "junk\n2,3,setosa\n5.1,3.5,0\n4.9,3.0,1\n",
     FLAG_VERBOSE,
     1,
     0,
     {{{5.1, 4.9}, 4.9, 5.1}, {{3.5, 3.0}, 3.0, 3.5}, {{0, 1}, 0, 1}},
     "lumigraf Info: skipped the first 1 line(s) in reading in file: in\n" + above_data(2, "a title") + read_in(2, 3) +
         report(0, 1, 0, 0, 0)},
    {"a title of numbers and empty fields above a heading",
     "2,2,,\n\"A\",\"B\",\"C\",\"D\"\n1,2,3,4\n5,6,7,8\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 5}, 1, 5}, {{2, 6}, 2, 6}, {{3, 7}, 3, 7}, {{4, 8}, 4, 8}},
     above_data(1, "a title") + labels_read("A B C D") + read_in(2, 4) + report(0, 2, 0, 0, 0),
     "A B C D"},
    {"a title with numbers in its words above a heading",
     "Run 3 at 25 C\nt v\n1 2\n3 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "t v"},
    {"a title above a title",
     "2,2,a\n3,1,4,c\n1,2,3,4\n5,6,7,8\n",
     0,
     0,
     0,
     {{{1, 5}, 1, 5}, {{2, 6}, 2, 6}, {{3, 7}, 3, 7}, {{4, 8}, 4, 8}},
     ""},
    {"a title and a single row", "2,3,setosa\n5.1,3.5,0\n", 0, 0, 1, {}, SINGLE},
    {"a text field holds text in the line after too",
     "Paris,3\nLyon,4\n",
     0,
     0,
     0,
     {{{NaN, NaN}, NaN, NaN}, {{3, 4}, 3, 4}},
     "",
     nullptr,
     ' ',
     nullptr,
     {T, N}},
    {"a word over an empty field is data",
     "a,1\n,2\nb,3\n",
     0,
     0,
     0,
     {{{NaN, NaN, NaN}, NaN, NaN}, {{1, 2, 3}, 1, 3}},
     ""},
    {"a word over a missing value is data", "a 1\nNA 2\n", 0, 0, 0, {{{NaN, NaN}, NaN, NaN}, {{1, 2}, 1, 2}}, ""},
    {"a word over a number under a heading is data",
     "x y\n1 z\n2 3\n",
     0,
     0,
     0,
     {{{1, 2}, 1, 2}, {{NaN, NaN}, NaN, NaN}},
     "",
     "x y"},
    {"a text field's token ends at the separators of the data, not at the line after's",
     "5;a;b\n7 -x e\n1;7;4\n",
     0,
     0,
     1,
     {},
     row3(2)},
    {"a data line over a heading of as many words is data", "1 2\na b\n3 4\n", 0, 0, 1, {}, row3(2)},
    {"a data line over a heading again is data",
     "x y\n1 2\nx y\n3 4\n",
     0,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "x y"},
    {"a data line over a comment and a blank line is data",
     "1 2\n# c\n\n3 4\n",
     0,
     0,
     0,
     {{{1, NaN, 3}, 1, 3}, {{2, NaN, 4}, 2, 4}},
     ""},
    {"a heading with a time before its words labels the fields after it",
     "Linux 6.18.44-fc (vm)\n\n12:00:01 CPU %user\n12:00:02 all 41.19\n12:00:03 all 32.00\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{43202, 43203}, 43202, 43203}, {{NaN, NaN}, NaN, NaN}, {{41.19, 32.00}, 32.00, 41.19}},
     above_data(3, "a heading") + labels_read("field-0 CPU %user") + read_in(2, 3) + report(0, 2, 1, 0, 0) +
         date_field(0) + text_field(1),
     "field-0 CPU %user",
     ' ',
     "%H:%M:%S",
     {D, T, N}},
    {"a heading with a date before its words, split at commas",
     "2024-03-05,speed,mass\n2024-03-05,1,2\n2024-03-06,3,4\n",
     0,
     0,
     0,
     {{{MAR5, MAR6}, MAR5, MAR6}, {{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     "",
     "field-0 speed mass"},
    // The input's tail: lines after the data that hold none.
    {"a summary after the data and a blank line",
     "t v\n1 2\n2 3\n\nTotal analysis time (seconds) = 0.001\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 2}, 1, 2}, {{2, 3}, 2, 3}},
     labels_read("t v") + read_in(2, 2) + report(0, 1, 1, 0, 0) + tail_of(1),
     "t v"},
    {"a tail of several lines: blank, comment, heading and bad lines",
     "x y\n1 2\n3 4\nTotal = 5\n\nElapsed 6 s\n# end\nx y\nStack = 0 bytes.\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     labels_read("x y") + read_in(2, 2) + report(0, 1, 0, 0, 0) + tail_of(6),
     "x y"},
    {"a tail without a line feed at the end",
     "1 2\n3 4\nTotal 5",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     read_in(2, 2) + report(0, 0, 0, 0, 0) + tail_of(1)},
    {"an average after times",
     "12:00:01 CPU %user\n12:00:02 all 41.19\n12:00:03 all 32.00\nAverage: all 36.00\n",
     0,
     0,
     0,
     {{{43202, 43203}, 43202, 43203}, {{NaN, NaN}, NaN, NaN}, {{41.19, 32.00}, 32.00, 41.19}},
     "",
     "field-0 CPU %user",
     ' ',
     "%H:%M:%S"},
    {"a data line after the tail's first line makes it a bad line", "1 2\n3 4\nTotal 5\n\n6 7\n", 0, 0, 1, {}, row3(3)},
    {"a data line far after the tail's first line makes it a bad line",
     "1 2\n3 4\nTotal 5\n" + std::string(200, '\n') + "more\n6 7\nend\n",
     0,
     0,
     1,
     {},
     row3(3)},
    {"a bad line whose first token is a value is a bad line at the end", "1 2\n3 4\n5 x\n", 0, 0, 1, {}, row3(3)},
    {"a bad line in a text field is a bad line at the end", "a 1\nb 2\nTotal x\n", 0, 0, 1, {}, row3(3)},
    {"a date that does not exist is a bad line at the end",
     "2024-03-05 1\n2024-03-06 2\n2024-02-30 3\n",
     0,
     0,
     1,
     {},
     row3(3)},
    {"the tail after the first data line", "1 2\nTotal 5\n", 0, 0, 1, {}, SINGLE},
    {"a comment heading with a NUL in it comes again as a C string",
     std::string("# t x\0junk\n1 2\n# t x\0other\n3 4\n", 31),
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     labels_read("t x") + read_in(2, 2) + report(0, 2, 0, 0, 0),
     "t x"},
    {"a line of tabs ended by a NUL is a blank line",
     std::string("1\t2\n\t\t\0x\n3\t4\n", 13),
     FLAG_VERBOSE,
     0,
     0,
     {{{1, NaN, 3}, 1, 3}, {{2, NaN, 4}, 2, 4}},
     read_in(3, 2) + report(0, 0, 1, 1, 0)},
    {"a line of tabs ended by a NUL in the tail is no data line",
     std::string("1\t2\n3\t4\nTotal\n\t\t\0x\n", 19),
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     read_in(2, 2) + report(0, 0, 0, 0, 0) + tail_of(2)},
    // The words of a heading against the fields.
    {"a heading with more words than fields, with -v",
     "a b c\n1 2\n3 4\n",
     FLAG_VERBOSE,
     0,
     0,
     {{{1, 3}, 1, 3}, {{2, 4}, 2, 4}},
     labels_read("a b") + read_in(2, 2) + report(0, 1, 0, 0, 0) + words_differ(3, 2),
     "a b"},
};

// GoogleTest finds this overload by the type of its argument, so it has to stay in the namespace
// of TolerantCase. Without it a failure would print the case as a dump of its bytes.
void PrintTo(const TolerantCase &c, std::ostream *os)
{
    *os << c.what;
}

// Holds no state of its own: everything a reading needs is set up in check_reading, so the same
// case can be read many times within one test.
class TolerantTable : public testing::TestWithParam<TolerantCase> {};

// Reads the case's input once, with whatever block and thread setting the caller has in force, and
// compares all that comes out. It returns void because the ASSERT_ macros leave the function with
// a plain return; they end this reading only, and the caller goes on with its next way to read.
void check_reading(const TolerantCase &c, bool from_file)
{
    // A new plot for each reading. The reader adds its fields after those already in a plot, as
    // the test with four inputs shows, so a plot used again would change the dimension, the field
    // numbers and the labels.
    TestPlot box;
    Plot &plot = box.plot;
    // The flags, the lines to skip, the date format, the label separator and any given labels must
    // all be in place before read_with is called.
    plot.flags = FLAG_TOLERANT | c.flags;
    plot.skip_lines = c.skip;
    // The marks of the fields are kept outside the plot, so a new plot doesn't clear them; marks
    // left by another reading could otherwise be taken for those of this one.
    reset_field_kinds();
    std::string error;
    if (c.date_format) {
        // The format is set for the whole process and not for this plot. A format that is refused
        // stops the reading here with its reason, since the comparisons below would only fail in
        // ways that hide the cause.
        ASSERT_TRUE(set_input_date_format(c.date_format, &error)) << error;
    }
    // A guard whose destructor puts the shared state back however the function is left below this
    // point, be it by a failed ASSERT_, by the early return of a failing case or at the end.
    // Without it a format such as "%m/%d/%Y" would still be set for the next case and change how
    // its fields are read.
    struct Forget {
        ~Forget()
        {
            reset_input_date_format();
            // Clears the marks this reading has set, after the comparison at the end of the
            // function has used them. The tests further down don't reset them on their own.
            reset_field_kinds();
        }
    } forget;
    plot.label_separator = c.separator;
    // Stands for labels that the user gave: they are there before the read, and the reader must
    // leave them alone even when the input has a heading line or a comment that could name the
    // fields.
    if (c.flags & FLAG_LABELS_GIVEN)
        plot.labels = strdup("given");
    // No name is passed for the input, so the messages call it "in", for files and streams alike;
    // one expected text serves both.
    const Reading r = read_with(read_ascii_file, &plot, c.input, from_file);
    // Expectations that let the function go on, so that a wrong status is reported together with
    // the messages, which mostly tell why.
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.messages);
    // With labels given, the text put in before the read is what must still be there, whatever the
    // case has in its labels member.
    const char *labels = (c.flags & FLAG_LABELS_GIVEN) ? "given" : c.labels;
    // Without an expected text the pointer itself must be null; an empty string wouldn't do.
    if (labels)
        EXPECT_STREQ(plot.labels, labels);
    else
        EXPECT_EQ(plot.labels, nullptr);
    // Either status is enough to stop. If the case is meant to fail there are no fields to
    // compare, and if the read failed against expectation that has been reported above and the
    // plot may hold no complete data.
    if (c.status != 0 || r.status != 0)
        return;
    // Must be an ASSERT_: the loop runs to plot.dim and indexes the expected fields with the same
    // number, so a plot with more fields than expected would read past the end of the list.
    ASSERT_EQ(plot.dim, static_cast<int>(c.fields.size()));
    for (int i = 0; i < plot.dim; ++i) {
        const Field &f = c.fields[static_cast<size_t>(i)];
        // Checked for each field before its values, again as an ASSERT_, because the value loop
        // uses one index for both lists. Rows that stand for a blank line are included in the
        // count.
        ASSERT_EQ(plot.num_points[i], f.values.size()) << "field " << i;
        const std::vector<double> got = field_values(plot, i);
        // same_bits lets a nan match a nan, which == would not, and leaves no tolerance for
        // rounding. Expected values written as sums are therefore ones that a double holds
        // exactly, such as T231040 + 0.125 = 83440.125.
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(same_bits(got[k], f.values[k]))
                << "field " << i << " value " << k << ": " << got[k] << " != " << f.values[k];
        // Goes through same_bits as well, since the range of a field without numbers is nan and
        // nan.
        EXPECT_TRUE(same_bits(plot.min[i], f.min)) << "min of field " << i << ": " << plot.min[i];
        EXPECT_TRUE(same_bits(plot.max[i], f.max)) << "max of field " << i << ": " << plot.max[i];
    }
    // Runs over the kinds that the case lists and not over the fields, so a case without a list
    // checks nothing here. It has to come before the guard above is destroyed, which clears the
    // marks.
    for (size_t i = 0; i < c.kinds.size(); ++i)
        EXPECT_EQ(field_kind(static_cast<int>(i)), c.kinds[i]) << "kind of field " << i;
}

// Reads with the default setting, as no ReadSetting is made here. When a case fails here as well
// as in the test with small blocks, the rule itself is the place to look; when it fails only
// there, the handling of the blocks' edges is.
TEST_P(TolerantTable, InOnePiece)
{
    for (const bool from_file : {true, false}) {
        // Lives until the end of the loop's turn and adds the way of reading to each failure
        // reported inside check_reading, which doesn't print it itself.
        SCOPED_TRACE(from_file ? "from a file" : "from a stream");
        check_reading(GetParam(), from_file);
    }
}

// Holds each case to the same expectations as the reading in one piece, so a result that depends
// on where a block ends or on which thread gets it shows up as a difference. Headings that come
// again, the tail and line numbers are the likely ones to suffer, as they depend on lines in other
// blocks.
TEST_P(TolerantTable, InBlocksOfAFewBytesOnSeveralThreads)
{
    for (const ReadWay &way : read_ways()) {
        // Has to be made before check_reading and to stay alive while it runs; a new one is made
        // for each way, with its number of workers and its block size.
        ReadSetting setting(way.workers, way.block);
        SCOPED_TRACE(describe(way));
        check_reading(GetParam(), way.from_file);
    }
}

// Turns each row of the table into a pair of tests, one for each TEST_P above, so a new rule needs
// just a new row.
INSTANTIATE_TEST_SUITE_P(Inputs, TolerantTable, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<TolerantCase> &info) {
                             // GoogleTest takes only letters, digits and underscores in such a
                             // name, while the descriptions have spaces, commas and signs like %.
                             // The names must also differ from each other, so two rows may not
                             // share a description.
                             return case_name_of(info.param.what);
                         });

// The label words of several inputs line up with their fields, also when an
// earlier input has no heading.
TEST(TolerantInputs, LabelsOfLaterInputsFollowTheirFields)
{
    // One plot takes all four inputs, so fields and labels add up: fields 0 and 1 come from the
    // first input, 2 to 4 from the second, 5 from the third and 6 from the fourth.
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT;
    // Has no heading and so gives no label words. Its two fields need names only once a later
    // input brings labels; each step is an ASSERT_ because the later ones build on its fields.
    ASSERT_EQ(read_with(read_ascii_file, &plot, "1 2\n3 4\n", false, "a").status, 0);
    ASSERT_EQ(read_with(read_ascii_file, &plot, "c,d,e\n1,2,3\n4,5,6\n", true, "b").status, 0);
    // The comment has two words but the data one field, so it isn't taken as a heading and field 5
    // stays without a name for now.
    ASSERT_EQ(read_with(read_ascii_file, &plot, "# no heading\n1\n2\n", false, "c").status, 0);
    ASSERT_EQ(read_with(read_ascii_file, &plot, "f\n1\n2\n", false, "d").status, 0);
    // 2 + 3 + 1 + 1 fields from the four inputs.
    EXPECT_EQ(plot.dim, 7);
    // The fields without a heading are filled in with their number in the whole plot, not in their
    // own input: the third input's only field is field-5. Without these fillers "c" would name
    // field 0 and "f" field 3.
    EXPECT_STREQ(plot.labels, "field-0 field-1 c d e field-5 f");
}

TEST(TolerantInputs, AStrictInputAfterATolerantOneIsReadStrictly)
{
    // The same plot and the same text are used twice and only the flag changes, so a difference
    // can come only from the flag or from something that the tolerant read left behind.
    TestPlot box;
    Plot &plot = box.plot;
    plot.flags = FLAG_TOLERANT;
    ASSERT_EQ(read_with(read_ascii_file, &plot, "# c\n1 2\n3 4\n", false).status, 0);
    // Assigned and not masked, so that no other flag remains either.
    plot.flags = 0;
    EXPECT_EQ(read_with(read_ascii_file, &plot, "# c\n1 2\n3 4\n", false).err, row2(1));
}

// A thread that counts another's chunk from its block alone counts the rows
// that the chunk gives, at every block size: comment lines, also those whose
// blanks run past the block, and the last line of the file.
TEST(TolerantInputs, RowsCountedFromABlockAloneAreTheRowsOfTheChunk)
{
    // Two lines begin with long runs of blanks. The 300 before a comment are longer than any block
    // tried below, so a block can hold nothing but blanks while the # that decides the line comes
    // blocks later. The 40 before "7 8" do the same at the smaller sizes, but there the line turns
    // out to be data. The text ends without a line feed.
    const std::string text = "1 2\n# c\n      # after blanks\n3 4 # tail\n\n\t#\n" + std::string(300, ' ') +
                             "# long blanks\n5 6\n" + std::string(40, ' ') + "7 8\n   # last, no line feed";
    // Three endings: a last comment without a line feed, the same with one, and the text less 22
    // bytes. The last line has 23 bytes, so the cut leaves a single blank after the line feed that
    // follows "7 8": a last line that is blank and not ended.
    for (const std::string &input : {text, text + "\n", text.substr(0, text.size() - 22)}) {
        FILE *file = file_of(input);
        TestPlot box;
        // No heading lines are passed to this grammar, so here only comments, blank lines and data
        // lines are told apart.
        TolerantGrammar tolerant(&box.plot);
        // Sizes from 1 to 79 move the edges over the text, so that an edge falls at each place in
        // a line at one size or another; at size 1 each byte is a block of its own.
        for (size_t block = 1; block < 80; ++block) {
            FileChunks chunks{fileno(file), 0, block, {}};
            // Two buffers, so that count_rows has its own room to work in and doesn't write over
            // the text that was read through buf for rows_of.
            TextBuffer buf, scratch;
            // Covers each block that starts inside the input, the short last one included: 100
            // bytes in blocks of 30 give i = 0 to 3, since 3 * 30 = 90 is below 100 and 120 is
            // not. Both sides are signed longs to keep the comparison free of mixed signs.
            for (long i = 0; i * static_cast<long>(block) < static_cast<long>(input.size()); ++i) {
                ChunkText c;
                bool last;
                // Made without taking the mutex, because of std::defer_lock, and handed to
                // chunks.read, which can lock through it. It is made anew for each chunk, so a
                // lock taken for one chunk is released before the next is read.
                std::unique_lock<std::mutex> hold(chunks.long_line, std::defer_lock);
                chunks.read(i, buf, &c, &last, &hold);
                // Two ways to the same number: on the left the count from the block, on the right
                // the count over the chunk's text as read. If they differed for one chunk, a
                // thread that relies on the left one would place the rows of the chunks after it
                // wrongly.
                EXPECT_EQ(tolerant.count_rows(chunks, i, scratch), tolerant.rows_of(c))
                    << "block " << block << ", chunk " << i;
            }
        }
        // Only after the last block size, since the chunks read through the descriptor of this
        // file.
        fclose(file);
    }
}

// The same with heading lines before the data, which come again among it:
// with blanks and a carriage return after them, cut by a NUL, across the
// blocks' edges and as the last line without a line feed.
TEST(TolerantInputs, RowsCountedFromABlockAloneLeaveOutTheHeadingsAgain)
{
    // Pairs the heading lines that a grammar has to know with a text in which they come again.
    struct Head {
        std::vector<std::string> lines;  // passed over
        std::string data;                // after the first data line
    };
    // The first set has two heading lines, and its data brings back both, one of them with blanks
    // and a carriage return after it. A grammar that remembered only the last heading would count
    // "procs mem" as a row.
    const Head heads[] = {
        {{"procs mem", " r b"},
         "1 2\nprocs mem\n r b  \r\n3 4\n r b\0junk\n r bx\n" + std::string(30, ' ') + "5 6\nprocs mem \n r b"},
        {{"\"\t", "0Z01",
          "0Z01\xff\xff"
          "4\r"},
         std::string(";\x01\x03\x05"
                     "4ks\x12ipped\n\"\t\n0Z01\n0Z01\xff\xff"
                     "4\r0Z20\xca\xe0\x05"
                     "4\r\n5;Nprocs "
                     "memoryA\r\n5;Np\0\x02\x08rocs meromyA\r\n",
                     79)},
    };
    // The same three endings as in the test before: the data as it stands, with a line feed added
    // and with 3 bytes cut off. In the first set the cut turns the last line, " r b", from a
    // heading that comes again into a single blank.
    for (const Head &h : heads)
        for (const std::string &input : {h.data, h.data + "\n", h.data.substr(0, h.data.size() - 3)}) {
            FILE *file = file_of(input);
            TestPlot box;
            box.plot.flags = FLAG_TOLERANT;
            // A new grammar for each input, so that it knows the headings of this set only.
            TolerantGrammar tolerant(&box.plot);
            LineTally head;
            // A copy of each line, because passes_over takes a pointer to characters that it may
            // change, and the set's own lines are needed again for the next ending.
            for (std::string line : h.lines) {
                // A variable of its own, as passes_over takes its address and can shorten the line
                // through it.
                size_t length = line.size();
                // Makes the line known to the grammar as a heading, and so has to come before any
                // counting. It is an ASSERT_ because a line that isn't passed over here wouldn't
                // be recognised in the data either, and the counts below would then agree without
                // testing the repeated headings.
                ASSERT_TRUE(tolerant.passes_over(line.data(), &length, false, &head)) << line;
            }
            for (size_t block = 1; block < 80; ++block) {
                // Made anew for each size, since the block size is fixed when the chunks are made;
                // the grammar with its headings is kept over all sizes.
                FileChunks chunks{fileno(file), 0, block, {}};
                TextBuffer buf, scratch;
                for (long i = 0; i * static_cast<long>(block) < static_cast<long>(input.size()); ++i) {
                    ChunkText c;
                    bool last;
                    std::unique_lock<std::mutex> hold(chunks.long_line, std::defer_lock);
                    chunks.read(i, buf, &c, &last, &hold);
                    // Both counts come from the one grammar that knows the headings, so both must
                    // leave the repeated lines out. The hard chunks are those in which a heading
                    // starts near the block's end: whether it is a heading or a longer line that
                    // only begins like one is decided by bytes after the edge.
                    EXPECT_EQ(tolerant.count_rows(chunks, i, scratch), tolerant.rows_of(c))
                        << "block " << block << ", chunk " << i;
                }
            }
            fclose(file);
        }
}

}  // namespace
