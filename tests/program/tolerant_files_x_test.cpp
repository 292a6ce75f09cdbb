// Files of the kinds that other programs write, each read by the program
// with --tolerant and nothing else done to it (a phase plot where the x
// field starts again in every block), put up the plot window and say with
// --verbose what they held: gnuplot's data files (comments, blocks, a
// surface grid, missing readings, data sets, dates with times) and the CSV
// files of data sets and spreadsheets (quoted headings, ISO dates, empty
// fields, NA, semicolons, CRLF, an unnamed index column, text columns,
// quoted row names, a byte-order mark, decimal commas, other date forms,
// R's table with row names under a heading one word short), system
// monitors' output (vmstat's repeated headings, sadf's comment heading and
// zone words, sar's and iostat's title line with tabs, sar's times of day
// and its row of averages), a simulation's
// comment heading, a circuit simulator's printout, a listing with form
// feeds between its pages, and a table of text and numbers with units,
// which has nothing to draw. The files are in tests/support/tolerant_files.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"
#include "xserver.h"

namespace {

// The path is relative, so it holds only with the source tree as working directory, which the test
// sets. The helpers below append file names directly, hence the slash at the end. They run while
// the table of files is being built, so this string has to be defined above that table.
const std::string DIR = "tests/support/tolerant_files/";

// The text is the column names joined by single blanks, whatever separator the file has. A column
// without a name appears as field-0, as in "field-0 speed torque" for pandas_index.csv.
std::string labels(const std::string &text, const std::string &file)
{
    return "lumigraf Info: read in labels <" + text + "> from file: " + DIR + file + "\n";
}

// The total is worked out here as lines times values: 23 lines of 2 values must be reported as 46
// values.
std::string read_in(int lines, int values, const std::string &file)
{
    return "lumigraf Info: read in (" + std::to_string(lines) + " lines) x (" + std::to_string(values) +
           " values/line) = (" + std::to_string(lines * values) + " values) from file: " + DIR + file + "\n";
}

// Five counts of the same type stand side by side, so the compiler accepts them in a wrong order;
// keep to comments, headings, blanks, breaks, missing. For gnuplot_missing.dat the call with 1, 1,
// 0, 0, 4 means one comment, one heading and four missing values. The line is expected even when
// all five are zero, as for bom_rows.csv.
std::string passed_over(int comments, int headings, int blanks, int breaks, int missing, const std::string &file)
{
    return "lumigraf Info: passed over " + std::to_string(comments) + " comment line(s), " + std::to_string(headings) +
           " heading line(s) and " + std::to_string(blanks) + " blank line(s), broke the line at " +
           std::to_string(breaks) + " of them (a row of nan each) and read " + std::to_string(missing) +
           " missing value(s) as nan in file: " + DIR + file + "\n";
}

// Fields count from 0, and each text field has a line of its own, in rising order. places.dat has
// four of them, for 0, 1, 3 and 4, which leaves field 2 as its only numeric one.
std::string text_field(int field, const std::string &file)
{
    return "lumigraf Info: field " + std::to_string(field) + " holds text, read as nan, in file: " + DIR + file + "\n";
}

// Expected only in the rows that pass --date-format. The ISO dates of dates_gaps.csv are read
// without that option, and their report has no such line.
std::string date_field(int field, const std::string &file)
{
    return "lumigraf Info: field " + std::to_string(field) +
           " holds dates of the format given, read as seconds since 1970 UTC, in file: " + DIR + file + "\n";
}

// The times become seconds since midnight, so the field counts as numeric: sar_cpu.txt has them in
// field 0 and its report names no other field as x.
std::string clock_field(int field, const std::string &file)
{
    return "lumigraf Info: field " + std::to_string(field) +
           " holds times of day, read as seconds since midnight, in file: " + DIR + file + "\n";
}

// The words in what are set between commas, so they need their article: 3 with "a heading" gives
// "line number 3, a heading above the data". In a report this line comes before the labels.
std::string above_data(long line, const char *what, const std::string &file)
{
    return "lumigraf Info: passed over line number " + std::to_string(line) + ", " + what +
           " above the data, in file: " + DIR + file + "\n";
}

// Counts lines at the end of the file. In the report it follows the passed-over counts and comes
// before the lines about single fields.
std::string tail_of(int lines, const std::string &file)
{
    return "lumigraf Info: passed over the last " + std::to_string(lines) +
           " line(s), which hold no data, in file: " + DIR + file + "\n";
}

// Field 0 is fixed in the wording because the message is about field 0 being text; the argument is
// the field taken instead. For sadf_cpu.csv that is field 2, the timestamp. Unlike the messages
// above, it names no file.
std::string x_field(int field)
{
    return "lumigraf Info: field 0 holds text, so the default plots take field " + std::to_string(field) + " as x\n";
}

// For r_row_names.tab the heading has 3 words over 4 fields, and the labels expected with it start
// with field-0 for the column that has no word.
std::string words_differ(int words, int fields, const std::string &file)
{
    return "lumigraf Info: the heading has " + std::to_string(words) + " word(s) but the data " +
           std::to_string(fields) + " field(s) (a decimal comma, or another separator?) in file: " + DIR + file + "\n";
}

// The field is the one used as x, so after a text field 0 it repeats the number given to x_field:
// r_table.csv has 1 in both. The second argument is the value number that the program reports, 3
// for iostat_disk.txt.
std::string phase_plots(int field, int value)
{
    return "lumigraf Info: field " + std::to_string(field) + " does not increase (value number " +
           std::to_string(value) + "), so the default plots are phase plots\n";
}

// One case of the table: how the program is started and the whole of what it must then write to
// standard error.
struct ForeignFile {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    std::vector<std::string> options;  // besides -N -v --tolerant
    // Name without the directory, which is put before it for the argument and the window title.
    // The helpers in report get the name separately, so a changed name has to be changed there
    // too.
    std::string file;
    // Compared as one string, so the messages must be joined in the order in which the program
    // writes them.
    std::string report;
};

const ForeignFile foreign_files[] = {
    {"GnuplotComments",
     {},
     "gnuplot_comments.dat",
     labels("t amplitude envelope", "gnuplot_comments.dat") + read_in(20, 3, "gnuplot_comments.dat") +
         passed_over(4, 1, 0, 0, 0, "gnuplot_comments.dat")},
    {"GnuplotOutlines",
     {"-p", "1 0"},
     "gnuplot_blocks.dat",
     read_in(23, 2, "gnuplot_blocks.dat") + passed_over(4, 0, 3, 2, 0, "gnuplot_blocks.dat")},
    {"GnuplotGrid",
     {"-p", "2 1"},
     "gnuplot_grid.dat",
     read_in(53, 3, "gnuplot_grid.dat") + passed_over(1, 0, 6, 5, 0, "gnuplot_grid.dat")},
    {"GnuplotMissingReadings",
     {},
     "gnuplot_missing.dat",
     labels("hour gauge_a gauge_b", "gnuplot_missing.dat") + read_in(8, 3, "gnuplot_missing.dat") +
         passed_over(1, 1, 0, 0, 4, "gnuplot_missing.dat")},
    {"GnuplotDataSets",
     {},
     "gnuplot_datasets.dat",
     read_in(22, 2, "gnuplot_datasets.dat") + passed_over(4, 0, 6, 4, 0, "gnuplot_datasets.dat")},
    {"GnuplotDatesAndTimes",
     {},
     "gnuplot_timedata.dat",
     read_in(10, 3, "gnuplot_timedata.dat") + passed_over(2, 0, 0, 0, 0, "gnuplot_timedata.dat")},
    {"QuotedHeading",
     {},
     "quoted_heading.csv",
     labels("year volume level", "quoted_heading.csv") + read_in(12, 3, "quoted_heading.csv") +
         passed_over(0, 1, 0, 0, 0, "quoted_heading.csv")},
    {"IsoDatesAndEmptyFields",
     {},
     "dates_gaps.csv",
     labels("date co2", "dates_gaps.csv") + read_in(14, 2, "dates_gaps.csv") +
         passed_over(0, 1, 0, 0, 3, "dates_gaps.csv")},
    {"NotAvailable",
     {},
     "na_values.csv",
     labels("time count rate", "na_values.csv") + read_in(10, 3, "na_values.csv") +
         passed_over(0, 1, 0, 0, 3, "na_values.csv")},
    {"Semicolons",
     {},
     "semicolons.csv",
     labels("Minute Flow Pressure Valve", "semicolons.csv") + read_in(9, 4, "semicolons.csv") +
         passed_over(0, 1, 0, 0, 0, "semicolons.csv")},
    {"WindowsLineEnds",
     {},
     "crlf_export.csv",
     labels("Timestamp Voltage Current", "crlf_export.csv") + read_in(8, 3, "crlf_export.csv") +
         passed_over(0, 1, 1, 0, 2, "crlf_export.csv")},
    {"UnnamedIndexColumn",
     {},
     "pandas_index.csv",
     labels("field-0 speed torque", "pandas_index.csv") + read_in(9, 3, "pandas_index.csv") +
         passed_over(0, 1, 0, 0, 1, "pandas_index.csv")},
    {"DataSetWithATextColumn",
     {},
     "flowers.csv",
     labels("sepal_length sepal_width petal_length petal_width species", "flowers.csv") + read_in(9, 5, "flowers.csv") +
         passed_over(0, 1, 0, 0, 0, "flowers.csv") + text_field(4, "flowers.csv") + phase_plots(0, 1)},
    {"TableWithQuotedRowNames",
     {},
     "r_table.csv",
     labels("field-0 mpg cyl disp hp", "r_table.csv") + read_in(8, 5, "r_table.csv") +
         passed_over(0, 1, 0, 0, 0, "r_table.csv") + text_field(0, "r_table.csv") + x_field(1) + phase_plots(1, 1)},
    {"SystemMonitorWithRepeatedHeadings",
     {},
     "vmstat.txt",
     labels("r b swpd free buff cache si so bi bo in cs us sy id wa st", "vmstat.txt") + read_in(12, 17, "vmstat.txt") +
         passed_over(0, 6, 0, 0, 0, "vmstat.txt") + phase_plots(0, 1)},
    {"SystemMonitorWithACommentHeading",
     {},
     "sadf_cpu.csv",
     labels("hostname interval timestamp CPU %user %nice %system %iowait %steal %idle", "sadf_cpu.csv") +
         read_in(8, 10, "sadf_cpu.csv") + passed_over(0, 1, 0, 0, 0, "sadf_cpu.csv") + text_field(0, "sadf_cpu.csv") +
         x_field(2)},
    {"SystemMonitorUnderATitleWithTabs",
     {},
     "sar_cpu.txt",
     above_data(3, "a heading", "sar_cpu.txt") +
         labels("field-0 CPU %user %nice %system %iowait %steal %idle", "sar_cpu.txt") + read_in(4, 8, "sar_cpu.txt") +
         passed_over(0, 2, 1, 0, 0, "sar_cpu.txt") + tail_of(1, "sar_cpu.txt") + clock_field(0, "sar_cpu.txt") +
         text_field(1, "sar_cpu.txt")},
    {"DiskMonitorUnderATitleWithTabs",
     {},
     "iostat_disk.txt",
     labels("Device tps kB_read/s kB_wrtn/s kB_read kB_wrtn", "iostat_disk.txt") + read_in(7, 6, "iostat_disk.txt") +
         passed_over(0, 4, 6, 4, 0, "iostat_disk.txt") + text_field(0, "iostat_disk.txt") + x_field(1) +
         phase_plots(1, 3)},
    {"TableWithRowNamesAndAShortHeading",
     {},
     "r_row_names.tab",
     labels("field-0 Dose Growth Weight", "r_row_names.tab") + read_in(4, 4, "r_row_names.tab") +
         passed_over(0, 1, 0, 0, 0, "r_row_names.tab") + words_differ(3, 4, "r_row_names.tab")},
    {"ListingWithFormFeeds",
     {},
     "paged_listing.txt",
     labels("time v(out)", "paged_listing.txt") + read_in(8, 2, "paged_listing.txt") +
         passed_over(0, 3, 2, 2, 0, "paged_listing.txt")},
    {"PlacesWithDegreeSignsDrawNothing",
     {},
     "places.dat",
     read_in(3, 5, "places.dat") + passed_over(0, 0, 0, 0, 0, "places.dat") + text_field(0, "places.dat") +
         text_field(1, "places.dat") + text_field(3, "places.dat") + text_field(4, "places.dat") +
         "lumigraf WARNING: no plot has a row where both of its fields are numbers, so nothing can be drawn\n"},
    {"SimulationWithACommentHeading",
     {},
     "simulation.dat",
     labels("t x v", "simulation.dat") + read_in(40, 3, "simulation.dat") +
         passed_over(1, 1, 0, 0, 0, "simulation.dat")},
    {"ByteOrderMarkAndNoHeading",
     {},
     "bom_rows.csv",
     read_in(4, 2, "bom_rows.csv") + passed_over(0, 0, 0, 0, 0, "bom_rows.csv")},
    {"DecimalCommasAndDayMonthYear",
     {"--decimal-comma", "--date-format=%d.%m.%Y"},
     "decimal_comma.csv",
     labels("Datum Temperatur Niederschlag", "decimal_comma.csv") + read_in(10, 3, "decimal_comma.csv") +
         passed_over(0, 1, 0, 0, 0, "decimal_comma.csv") + date_field(0, "decimal_comma.csv")},
    {"MonthDayYear",
     {"--date-format", "%m/%d/%Y"},
     "us_dates.csv",
     labels("Date Open Close Volume", "us_dates.csv") + read_in(10, 4, "us_dates.csv") +
         passed_over(0, 1, 0, 0, 0, "us_dates.csv") + date_field(0, "us_dates.csv")},
    {"CircuitSimulatorPrintout",
     {"-S", "5"},
     "spice_print.txt",
     "lumigraf Info: skipped the first 5 line(s) in reading in file: " + DIR + "spice_print.txt\n" +
         labels("Index time v(out)", "spice_print.txt") + read_in(13, 3, "spice_print.txt") +
         passed_over(0, 6, 1, 1, 0, "spice_print.txt")},
};

// GoogleTest finds this through the namespace of ForeignFile, so it must stay in the same one.
// Without it a failure would show the parameter as raw bytes instead of the case's name.
void PrintTo(const ForeignFile &f, std::ostream *os)
{
    *os << f.name;
}

class ForeignFiles : public testing::TestWithParam<ForeignFile> {};

// Starts the program on one file, waits for the window titled with that file's path, then checks
// that the program still runs and that its messages match the row's report exactly. The checks are
// EXPECT, so a missing window still lets the messages be compared and the connection be closed.
TEST_P(ForeignFiles, ReadAsTheyAreAndShowTheWindow)
{
    const ForeignFile &f = GetParam();
    // Opened before the program starts, so the server is already answering by then.
    Display *dpy = shared_xserver().open();
    RunOptions options;
    options.args = {"-N", "-v", "--tolerant"};
    options.args.insert(options.args.end(), f.options.begin(), f.options.end());
    // The path goes last, after the row's options, and in the same relative form that the title
    // and the messages repeat.
    options.args.push_back(DIR + f.file);
    // Makes the relative path resolve wherever the test itself is run from.
    options.cwd = LUMIGRAF_SOURCE_DIR;
    Program program(options);

    EXPECT_NE(wait_for_window(dpy, "LumiGraf file = " + DIR + f.file), 0u) << program.err();
    // Having shown a window is not enough: a program that ended straight after fails here. This
    // holds for places.dat too, where nothing can be drawn.
    EXPECT_TRUE(program.running());
    // Read once, without polling, so it has to come after the wait for the window. A message too
    // many, one missing or two swapped all fail.
    EXPECT_EQ(program.err(), f.report);
    XCloseDisplay(dpy);
}

// The function names each test after its row, as in
// Kinds/ForeignFiles.ReadAsTheyAreAndShowTheWindow/Semicolons, where the default would be the
// row's index, which shifts when a row is put in above.
INSTANTIATE_TEST_SUITE_P(Kinds, ForeignFiles, testing::ValuesIn(foreign_files),
                         [](const testing::TestParamInfo<ForeignFile> &info) { return std::string(info.param.name); });

}  // namespace
