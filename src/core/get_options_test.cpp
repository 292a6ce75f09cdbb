// The effect of each program option on the Plot record, in-process: flags,
// skip_lines, labels and label_separator; the order of plots from several
// lists; POSIXLY_CORRECT; the reset of the record and the default plot list.
// Options that end the process are tested by running the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "data_input.h"
#include "date_format.h"
#include "field_kinds.h"
#include "get_options.h"
#include "initialize_Plot_struct.h"
#include "test_plot.h"

namespace {

// Stands in the field tables below for text and missing values. NaN is unequal to everything,
// itself included, so it serves here as input and never as an expected value.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using Strings = std::vector<std::string>;

// One command line and the state of the record it must leave. The rows are matched in full, so a
// side effect on another member listed here fails the case too.
struct OptionCase {
    const char *name;
    Strings args;
    // The whole flag word, not a mask: a bit set beyond these fails the case.
    int flags;
    int skip_lines;
    const char *labels;    // null: no labels
    // A space is the value the reset of the record leaves, so a space here means that no -L acted.
    char separator;
    bool diagnostic;       // getopt_long prints a diagnostic of its own
};

// GoogleTest finds this through the namespace of its argument, so it must stay beside the type.
// Without it a failure would show the row as raw bytes.
void PrintTo(const OptionCase &c, std::ostream *os) { *os << c.name; }

// The first member becomes part of a test name, so it must be unique and hold only letters, digits
// and underscores. Some rows fix edge cases: 99999999999 lines to skip become 2147483647, the
// largest int; two -l options, "a b" and "c", join to "a bc" with nothing put between them; and
// --d fits both --date-format and --decimal-comma, so it is refused with a diagnostic while the -v
// after it still acts.
const OptionCase option_cases[] = {
    {"None", {}, 0, 0, nullptr, ' ', false},
    {"OnlyFileNames", {"a", "b"}, 0, 0, nullptr, ' ', false},
    {"NoAxes", {"-a"}, FLAG_NO_AXES, 0, nullptr, ' ', false},
    {"NoAxesLong", {"--no-axes"}, FLAG_NO_AXES, 0, nullptr, ' ', false},
    {"Binary", {"-b"}, FLAG_BINARY, 0, nullptr, ' ', false},
    {"BinaryLong", {"--binary"}, FLAG_BINARY, 0, nullptr, ' ', false},
    {"NoLines", {"-n"}, FLAG_NO_LINES, 0, nullptr, ' ', false},
    {"NoLinesLong", {"--no-lines"}, FLAG_NO_LINES, 0, nullptr, ' ', false},
    {"SameScale", {"-s"}, FLAG_SAME_SCALE, 0, nullptr, ' ', false},
    {"SameScaleLong", {"--same-scale"}, FLAG_SAME_SCALE, 0, nullptr, ' ', false},
    {"Verbose", {"-v"}, FLAG_VERBOSE, 0, nullptr, ' ', false},
    {"VerboseLong", {"--verbose"}, FLAG_VERBOSE, 0, nullptr, ' ', false},
    {"BlackAndWhite", {"-B"}, FLAG_BLACK_AND_WHITE, 0, nullptr, ' ', false},
    {"BlackAndWhiteLong", {"--black-and-white"}, FLAG_BLACK_AND_WHITE, 0, nullptr, ' ', false},
    {"NoPipe", {"-N"}, FLAG_NO_PIPE, 0, nullptr, ' ', false},
    {"NoPipeLong", {"--no-pipe"}, FLAG_NO_PIPE, 0, nullptr, ' ', false},
    {"Pipe", {"-P"}, FLAG_PIPE, 0, nullptr, ' ', false},
    {"PipeLong", {"--pipe"}, FLAG_PIPE, 0, nullptr, ' ', false},
    {"ReadLabels", {"-R"}, FLAG_READ_LABELS, 0, nullptr, ' ', false},
    {"ReadLabelsLong", {"--read-labels"}, FLAG_READ_LABELS, 0, nullptr, ' ', false},
    {"NoPixmap", {"-X"}, FLAG_NO_PIXMAP, 0, nullptr, ' ', false},
    {"NoPixmapLong", {"--no-pixmap"}, FLAG_NO_PIXMAP, 0, nullptr, ' ', false},
    {"Grouped", {"-svn"}, FLAG_SAME_SCALE | FLAG_VERBOSE | FLAG_NO_LINES, 0, nullptr, ' ', false},
    {"AllFlags", {"-abnsvBNPRX"},
     FLAG_NO_AXES | FLAG_BINARY | FLAG_NO_LINES | FLAG_SAME_SCALE | FLAG_VERBOSE | FLAG_BLACK_AND_WHITE |
         FLAG_NO_PIPE | FLAG_PIPE | FLAG_READ_LABELS | FLAG_NO_PIXMAP,
     0, nullptr, ' ', false},
    {"OptionsAmongFileNames", {"a", "-s", "b", "-v"}, FLAG_SAME_SCALE | FLAG_VERBOSE, 0, nullptr, ' ', false},
    {"UniqueAbbreviation", {"--verb", "--same"}, FLAG_VERBOSE | FLAG_SAME_SCALE, 0, nullptr, ' ', false},
    {"AfterDoubleDashNoEffect", {"-s", "--", "-v"}, FLAG_SAME_SCALE, 0, nullptr, ' ', false},
    {"ArgumentToFlagOption", {"--verbose=1"}, 0, 0, nullptr, ' ', true},
    {"UnknownShortIgnored", {"-x", "-s"}, FLAG_SAME_SCALE, 0, nullptr, ' ', true},
    {"UnknownLongIgnored", {"--bogus", "-s"}, FLAG_SAME_SCALE, 0, nullptr, ' ', true},
    {"AmbiguousLabel", {"--label=x"}, 0, 0, nullptr, ' ', true},
    {"MissingArgumentAtEnd", {"-s", "-S"}, FLAG_SAME_SCALE, 0, nullptr, ' ', true},
    {"SkipDetached", {"-S", "3"}, 0, 3, nullptr, ' ', false},
    {"SkipAttached", {"-S3"}, 0, 3, nullptr, ' ', false},
    {"SkipLongEquals", {"--skip-lines=12"}, 0, 12, nullptr, ' ', false},
    {"SkipLongDetached", {"--skip-lines", "12"}, 0, 12, nullptr, ' ', false},
    {"SkipZero", {"-S", "0"}, 0, 0, nullptr, ' ', false},
    {"SkipTrailingText", {"-S", "4x"}, 0, 4, nullptr, ' ', false},
    {"SkipLeadingSpaceAndSign", {"-S", " +7"}, 0, 7, nullptr, ' ', false},
    {"SkipLastOneWins", {"-S", "2", "-S5"}, 0, 5, nullptr, ' ', false},
    {"SkipHugeClamped", {"-S", "99999999999"}, 0, 2147483647, nullptr, ' ', false},
    {"Labels", {"-l", "a b"}, FLAG_LABELS_GIVEN, 0, "a b", ' ', false},
    {"LabelsLongEquals", {"--labels=x"}, FLAG_LABELS_GIVEN, 0, "x", ' ', false},
    {"LabelsLongDetached", {"--labels", "x"}, FLAG_LABELS_GIVEN, 0, "x", ' ', false},
    {"LabelsJoinedWithoutSeparator", {"-l", "a b", "-l", "c"}, FLAG_LABELS_GIVEN, 0, "a bc", ' ', false},
    {"LabelsJoinedShortAndLong", {"-la", "--labels=b", "-l", "c"}, FLAG_LABELS_GIVEN, 0, "abc", ' ', false},
    {"LabelsEmpty", {"-l", ""}, FLAG_LABELS_GIVEN, 0, "", ' ', false},
    {"LabelsArgumentStartingWithDash", {"-l", "-s"}, FLAG_LABELS_GIVEN, 0, "-s", ' ', false},
    {"SeparatorComma", {"-L", ","}, 0, 0, nullptr, ',', false},
    {"SeparatorAttached", {"-L:"}, 0, 0, nullptr, ':', false},
    {"SeparatorLong", {"--label-seperator=;"}, 0, 0, nullptr, ';', false},
    {"SeparatorEmptyIsCodeZero", {"-L", ""}, 0, 0, nullptr, '\0', false},
    {"SeparatorEmptyLong", {"--label-seperator="}, 0, 0, nullptr, '\0', false},
    {"SeparatorWithLabels", {"-l", "a,b", "-L", ","}, FLAG_LABELS_GIVEN, 0, "a,b", ',', false},
    {"Tolerant", {"--tolerant"}, FLAG_TOLERANT, 0, nullptr, ' ', false},
    {"TolerantAbbreviated", {"--t", "-v"}, FLAG_TOLERANT | FLAG_VERBOSE, 0, nullptr, ' ', false},
    {"TolerantTakesNoArgument", {"--tolerant=yes"}, 0, 0, nullptr, ' ', true},
    {"Watch", {"--watch"}, FLAG_WATCH, 0, nullptr, ' ', false},
    {"WatchAbbreviated", {"--w"}, FLAG_WATCH, 0, nullptr, ' ', false},
    {"WatchAmongOthers", {"-s", "--watch", "-v"}, FLAG_WATCH | FLAG_SAME_SCALE | FLAG_VERBOSE, 0, nullptr, ' ', false},
    {"WatchTakesNoArgument", {"--watch=1"}, 0, 0, nullptr, ' ', true},
    // --decimal-comma and --date-format ask for --tolerant.
    {"DecimalComma", {"--decimal-comma"}, FLAG_DECIMAL_COMMA | FLAG_TOLERANT, 0, nullptr, ' ', false},
    {"DecimalCommaAbbreviated", {"--dec", "--t"}, FLAG_DECIMAL_COMMA | FLAG_TOLERANT, 0, nullptr, ' ', false},
    {"DecimalCommaTakesNoArgument", {"--decimal-comma=1"}, 0, 0, nullptr, ' ', true},
    {"DateFormatSetsOnlyTolerant", {"--date-format=%Y"}, FLAG_TOLERANT, 0, nullptr, ' ', false},
    {"DateFormatDetached", {"--date-format", "%m/%d/%Y", "-v"}, FLAG_VERBOSE | FLAG_TOLERANT, 0, nullptr, ' ', false},
    {"DateFormatWithTolerant", {"--tolerant", "--date-format=%d"}, FLAG_TOLERANT, 0, nullptr, ' ', false},
    {"DateOrDecimalIsAmbiguous", {"--d", "-v"}, FLAG_VERBOSE, 0, nullptr, ' ', true},
    {"Grid", {"--grid"}, FLAG_GRID, 0, nullptr, ' ', false},
    {"GridAbbreviated", {"--g"}, FLAG_GRID, 0, nullptr, ' ', false},
    {"LogAxes", {"--xlog", "--ylog"}, FLAG_XLOG | FLAG_YLOG, 0, nullptr, ' ', false},
    {"LogAxesAbbreviated", {"--xl", "--yl", "--grid"}, FLAG_XLOG | FLAG_YLOG | FLAG_GRID, 0, nullptr, ' ', false},
    {"GridTakesNoArgument", {"--grid=1"}, 0, 0, nullptr, ' ', true},
};

// Adds nothing to the base class but a name of its own, to which TEST_P and the instantiation
// below attach their cases.
class OptionTest : public testing::TestWithParam<OptionCase> {};

// Parses the row's arguments into a fresh record, then compares flags, numbers, labels and the
// text on stderr. A diagnostic of getopt_long does not end the parsing, which is why such rows can
// still expect flags.
TEST_P(OptionTest, SetsRecord)
{
    const OptionCase &c = GetParam();
    TestPlot r;
    Args args(c.args);
    // The capture spans the parsing alone, so the text checked below can come from nowhere else.
    testing::internal::CaptureStderr();
    parse_options(args, &r.plot);
    std::string err = testing::internal::GetCapturedStderr();
    // The compiled format of --date-format is kept outside the record, so a fresh record does not
    // clear it. Without this call it would carry over from the --date-format rows to the next
    // case.
    reset_input_date_format();

    EXPECT_EQ(r.plot.flags, c.flags);
    EXPECT_EQ(r.plot.skip_lines, c.skip_lines);
    // A null pointer and an empty string are different results: without -l the labels stay null,
    // while -l "" must give an empty string and still set FLAG_LABELS_GIVEN.
    if (c.labels)
        EXPECT_STREQ(r.plot.labels, c.labels);
    else
        EXPECT_EQ(r.plot.labels, nullptr);
    EXPECT_EQ(r.plot.label_separator, c.separator);
    // No row has -f or -p, so the list must stay empty: parsing the options does not itself add
    // the default plots.
    EXPECT_EQ(r.plot.num_plots, 0);
    // Only the start is compared, since the wording after the program name is the C library's.
    // Calling rfind with position 0 asks whether the text begins with the prefix, without
    // searching further. Rows that expect no diagnostic demand an empty stderr.
    if (c.diagnostic)
        EXPECT_EQ(err.rfind("lumigraf: ", 0), 0u) << err;
    else
        EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionTest, testing::ValuesIn(option_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// With POSIXLY_CORRECT the options stop at the first file name.
struct PosixCase {
    const char *name;
    Strings args;
    // Whether POSIXLY_CORRECT is in the environment while the row is parsed.
    bool posixly_correct;
    int flags;
};

void PrintTo(const PosixCase &c, std::ostream *os) { *os << c.name; }

// The first two rows have the same arguments and differ only in the variable: permuted, the -s
// after the file name acts; with POSIXLY_CORRECT it does not, and only FLAG_VERBOSE is left.
const PosixCase posix_cases[] = {
    {"PermutedByDefault", {"-v", "file", "-s"}, false, FLAG_VERBOSE | FLAG_SAME_SCALE},
    {"StopsAtFirstName", {"-v", "file", "-s"}, true, FLAG_VERBOSE},
    {"OptionsBeforeNameAct", {"-v", "-s", "file"}, true, FLAG_VERBOSE | FLAG_SAME_SCALE},
    {"NameFirst", {"file", "-v", "-s"}, true, 0},
};

class PosixTest : public testing::TestWithParam<PosixCase> {};

// Goes through parse_command_line rather than parse_options because the input file names are
// checked along with the flags.
TEST_P(PosixTest, ParsesUpTo)
{
    const PosixCase &c = GetParam();
    // getopt_long looks at the variable when it starts a new scan, so it must be set before the
    // parsing. The other branch removes it, in case the test program was itself started with it
    // set.
    if (c.posixly_correct)
        setenv("POSIXLY_CORRECT", "1", 1);
    else
        unsetenv("POSIXLY_CORRECT");
    TestPlot r;
    Args args(c.args);
    parse_command_line(args, &r.plot);
    // The environment belongs to the whole process, so a variable left set would stop the
    // permutation in tests that run later.
    unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(r.plot.flags, c.flags);
    // Holds for each row, also where parsing stopped early: the -s left after the name must not be
    // taken for an input file.
    EXPECT_EQ(infile_names(r.plot), Strings{"file"});
}

INSTANTIATE_TEST_SUITE_P(Cases, PosixTest, testing::ValuesIn(posix_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// The long options of the program as specified; the additions come after
// them in the table.
const char *const specified_long_options[] = {
    "no-axes", "binary", "black-and-white", "function-plot", "help", "labels", "label-seperator", "no-lines",
    "no-pipe", "no-pixmap", "phase-plot", "pipe", "read-labels", "same-scale", "skip-lines", "verbose", "version",
};

// What getopt_long makes of one argument with a table of options: what it
// returns, its argument, where it stops, and its diagnostic.
struct Parsed {
    // The code of the option found, or '?' when getopt_long refuses the argument.
    int result;
    std::string argument;
    // The value of optind afterwards, which tells whether the next word was consumed. The option
    // is argv[1], so --labels takes "value" and gives 3, while --labels=x gives 2.
    int next;
    std::string diagnostic;
    // Compares all four members, so two tables agree only if the diagnostics are the same text as
    // well.
    bool operator==(const Parsed &) const = default;
};

// Runs a single step of getopt_long on a new argument vector, so calls with different tables do
// not influence each other.
Parsed parse_one(const std::string &arg, const struct option *table)
{
    // The second word is there for an option that needs an argument and has none attached; without
    // it such options would be refused as incomplete.
    Args args({arg, "value"});
    Parsed p;
    // In glibc 0 restarts the scan and clears the parser's hidden state. Setting 1 would reset
    // only the index and could leave a position inside an earlier argument vector.
    optind = 0;
    testing::internal::CaptureStderr();
    p.result = getopt_long(args.argc(), args.argv(), short_options, table, nullptr);
    p.diagnostic = testing::internal::GetCapturedStderr();
    // optarg is null when the option has no argument, and a std::string must not be built from a
    // null pointer.
    p.argument = optarg ? optarg : "";
    p.next = optind;
    return p;
}

// Every abbreviation of every specified long option, alone and with an
// argument attached, resolves with the additions as without them.
TEST(GetOptions, AdditionsLeaveEveryAbbreviationAsItWas)
{
    // Filled from the real table, so codes, argument kinds and order are the program's own and the
    // two tables differ only by the additions.
    std::vector<struct option> specified;
    for (const struct option *o = long_options; o->name; ++o)
        if (std::find_if(std::begin(specified_long_options), std::end(specified_long_options),
                         [&](const char *n) { return std::strcmp(n, o->name) == 0; }) !=
            std::end(specified_long_options))
            specified.push_back(*o);
    // A specified option that was renamed or dropped would be missing from this copy too, and the
    // comparison below could not show it. The count is taken before the terminator is added.
    ASSERT_EQ(specified.size(), std::size(specified_long_options));
    // getopt_long has no length to go by: it reads entries until one whose name is null.
    specified.push_back({nullptr, 0, nullptr, 0});
    int tried = 0;
    for (const char *name : specified_long_options)
        for (size_t n = 1; n <= std::strlen(name); ++n)
            for (const char *tail : {"", "=x"}) {
                // For "labels" and n = 5 this gives --label and --label=x, which also fit
                // label-seperator. Such ambiguous prefixes must be refused in the same words with
                // both tables.
                const std::string arg = "--" + std::string(name, n) + tail;
                EXPECT_EQ(parse_one(arg, long_options), parse_one(arg, specified.data())) << arg;
                ++tried;
            }
    // Guards against loops that run too little and pass without testing. The names have 149
    // characters in all, and two tails for each prefix make 298 tries.
    EXPECT_GT(tried, 250);
}

// The specified long options keep their entries in their order at the head
// of the table; each addition has a code above every character and begins
// with a letter that no specified name begins with.
TEST(GetOptions, AdditionsComeAfterTheSpecifiedOptionsWithCodesOfTheirOwn)
{
    // Written out by hand rather than taken from the program's table, so that a changed order,
    // argument kind or code shows up as a difference.
    const struct option in_order[] = {
        {"no-axes", no_argument, nullptr, 'a'},
        {"binary", no_argument, nullptr, 'b'},
        {"function-plot", required_argument, nullptr, 'f'},
        {"help", no_argument, nullptr, 'h'},
        {"labels", required_argument, nullptr, 'l'},
        {"no-lines", no_argument, nullptr, 'n'},
        {"phase-plot", required_argument, nullptr, 'p'},
        {"no-pixmap", no_argument, nullptr, 'X'},
        {"same-scale", no_argument, nullptr, 's'},
        {"verbose", no_argument, nullptr, 'v'},
        {"black-and-white", no_argument, nullptr, 'B'},
        {"label-seperator", required_argument, nullptr, 'L'},
        {"no-pipe", no_argument, nullptr, 'N'},
        {"pipe", no_argument, nullptr, 'P'},
        {"read-labels", no_argument, nullptr, 'R'},
        {"skip-lines", required_argument, nullptr, 'S'},
        {"version", no_argument, nullptr, 'V'},
    };
    for (size_t i = 0; i < std::size(in_order); ++i) {
        // Fatal on purpose: if the table were shorter, the null name of its terminator would fail
        // here and end the test before the loop could read past the end.
        ASSERT_STREQ(long_options[i].name, in_order[i].name);
        EXPECT_EQ(long_options[i].has_arg, in_order[i].has_arg);
        // With a null flag getopt_long returns val; otherwise it would store val through the
        // pointer and return 0.
        EXPECT_EQ(long_options[i].flag, nullptr);
        EXPECT_EQ(long_options[i].val, in_order[i].val);
    }
    // Starts at the first entry after the specified ones and runs to the terminator, so an option
    // added later is checked without a change here.
    for (const struct option *o = long_options + std::size(in_order); o->name; ++o) {
        // A different first letter means that even a one-letter abbreviation such as --v or --l
        // cannot start to match an addition.
        for (const struct option &s : in_order)
            EXPECT_NE(o->name[0], s.name[0]) << o->name << " and " << s.name;
        // Codes up to 0xff could equal a short option's letter, and the option loop could not tell
        // the two apart.
        EXPECT_GT(o->val, 0xff) << o->name << " has no short letter";
    }
}

// --date-format compiles its format for every input; a format it cannot
// read ends the process with status 1.
TEST(GetOptions, DateFormatIsCompiledOrRefused)
{
    {
        TestPlot r;
        Args args({"--date-format=%d.%m.%Y"});
        parse_options(args, &r.plot);
        // Fatal, since the pointer is dereferenced just below.
        ASSERT_NE(input_date_format(), nullptr);
        double v;
        const char *after;
        EXPECT_EQ(input_date_format()->read("05.03.2024", &v, &after), 1);
        // 5 March 2024 at 00:00 UTC: 19787 days after 1970-01-01, times 86400. Taken month first,
        // the same text would be 3 May, so the value also proves the order of the fields.
        EXPECT_EQ(v, 1709596800);
        reset_input_date_format();
    }
    const struct {
        const char *format, *message;
    } refused[] = {
        {"%Q", "lumigraf ERROR: invalid OPTION --date-format \"%Q\": %Q is not a conversion it knows\n"},
        {"day", "lumigraf ERROR: invalid OPTION --date-format \"day\": it has no conversion\n"},
        {"%Y%", "lumigraf ERROR: invalid OPTION --date-format \"%Y%\": it ends in a lone %\n"},
    };
    // EXPECT_EXIT parses in a child process, so the exit does not end the test program. Eq
    // compares all of stderr: unlike a refused plot list, a refused format is not followed by the
    // usage text.
    for (const auto &c : refused)
        EXPECT_EXIT(
            {
                TestPlot r;
                Args args({std::string("--date-format=") + c.format});
                parse_options(args, &r.plot);
            },
            testing::ExitedWithCode(1), testing::Eq(std::string(c.message)))
            << c.format;
}

// Mixes short and long forms of both list options, to show that the plots are stored in the order
// given and not grouped by kind.
TEST(GetOptions, PlotListsInCommandLineOrder)
{
    TestPlot r;
    Args args({"-f", "1 0", "-p", "2 0", "--function-plot=3 2", "--phase-plot", "0 3"});
    parse_options(args, &r.plot);
    using P = std::pair<int, int>;
    // In a list the first number is y and the second x, while these pairs are (x, y): "3 2"
    // becomes {2, 3} and "0 3" becomes {3, 0}.
    EXPECT_EQ(plot_pairs(r.plot), (std::vector<P>{{0, 1}, {0, 2}, {2, 3}, {3, 0}}));
    // Each plot keeps the kind of the option it came from, 0 for -f and PLOT_PHASE for -p.
    EXPECT_EQ(plot_options(r.plot), (std::vector<int>{0, PLOT_PHASE, 0, PLOT_PHASE}));
}

// The word n of a plot list is read wherever on the command line the option
// that asks for --tolerant stands, also after the list; without one, or
// with one that is no option (an argument, a file name), the list is read
// and refused as ever, with the message of -f.
struct RowListCase {
    const char *what;
    Strings args;
    std::vector<std::pair<int, int>> pairs;  // (x, y); x -1: the row number
    const char *refusal;                     // null: accepted
};

// Shared by the rows in which no option asks for --tolerant. It is only the beginning of the
// output and is compared as a prefix.
constexpr const char *strict_refusal = "lumigraf ERROR: invalid OPTION -f \"n 3\"\n"
                                       "  there must be an even number of non-negitive integers\n"
                                       " seperated by space in this option argument\n\n";

// The row number is x on either side of the pair: "n 3" and "3 n" both give {-1, 3}. In two of the
// refused rows the word --tolerant is present but is no option, once as the argument of -l and
// once after "--", so a plain search for the word would wrongly accept them. The last row is read
// tolerantly and still refused, since n needs a field beside it, and its message has an extra
// line.
const RowListCase row_list_cases[] = {
    {"tolerant before", {"--tolerant", "-f", "n 3"}, {{-1, 3}}, nullptr},
    {"tolerant after", {"-f", "n 3", "--tolerant"}, {{-1, 3}}, nullptr},
    {"tolerant abbreviated after a phase list", {"-p", "3 n", "--tol"}, {{-1, 3}}, nullptr},
    {"decimal comma asks for it", {"-f", "n 3", "--decimal-comma"}, {{-1, 3}}, nullptr},
    {"date format asks for it", {"-f", "n 3", "--date-format=%Y"}, {{-1, 3}}, nullptr},
    {"without tolerant", {"-f", "n 3"}, {}, strict_refusal},
    {"tolerant as the argument of -l", {"-l", "--tolerant", "-f", "n 3"}, {}, strict_refusal},
    {"tolerant after the options end", {"-f", "n 3", "--", "--tolerant"}, {}, strict_refusal},
    {"tolerant, n beside no field",
     {"--tolerant", "-f", "n n"},
     {},
     "lumigraf ERROR: invalid OPTION -f \"n n\"\n"
     "  there must be an even number of non-negitive integers\n"
     " seperated by space in this option argument\n\n"
     "  (with --tolerant the word n names the row number, beside a field: \"3 n\")\n\n"},
};

class RowListOption : public testing::TestWithParam<RowListCase> {};

// Refused rows are checked by exit status and message in a child process, accepted rows by the
// record in this one.
TEST_P(RowListOption, ReadOrRefused)
{
    const RowListCase &c = GetParam();
    if (c.refusal) {
        // The usage text follows the message.
        EXPECT_EXIT(
            {
                TestPlot r;
                Args args(c.args);
                parse_options(args, &r.plot);
            },
            testing::ExitedWithCode(1), testing::StartsWith(std::string(c.refusal)));
        // The record of a refused row existed only in the child, so nothing is left to compare
        // here.
        return;
    }
    TestPlot r;
    Args args(c.args);
    parse_options(args, &r.plot);
    // Needed for the row with --date-format, whose compiled format would otherwise outlast the
    // test.
    reset_input_date_format();
    EXPECT_EQ(plot_pairs(r.plot), c.pairs);
    // Also covers the rows that give only --decimal-comma or --date-format, which must set this
    // flag themselves.
    EXPECT_TRUE(r.plot.flags & FLAG_TOLERANT);
}

// The descriptions contain spaces and commas, which a test name may not, so case_name_of supplies
// the name.
INSTANTIATE_TEST_SUITE_P(Cases, RowListOption, testing::ValuesIn(row_list_cases),
                         [](const testing::TestParamInfo<RowListCase> &i) { return case_name_of(i.param.what); });

// A missing argument is reported by getopt_long itself and, unlike a list that is refused, does
// not end the process: the -s before it keeps its effect and no plot is added.
TEST(GetOptions, FunctionPlotWithoutArgumentAddsNothing)
{
    TestPlot r;
    Args args({"-s", "-f"});
    testing::internal::CaptureStderr();
    parse_options(args, &r.plot);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lumigraf: option requires an argument -- 'f'\n");
    EXPECT_EQ(r.plot.num_plots, 0);
    EXPECT_EQ(r.plot.flags, FLAG_SAME_SCALE);
}

// Calls get_options directly, so that optind still holds the value set just before. The 7 is
// arbitrary; it only has to be a value that getopt_long would not leave behind.
TEST(GetOptions, ProgramNameAloneNeverStartsParser)
{
    // getopt_long would step optind to 1 on its first call.
    TestPlot r;
    Args args({});
    optind = 7;
    get_options(args.argc(), args.argv(), &r.plot);
    EXPECT_EQ(optind, 7);
    EXPECT_EQ(r.plot.flags, 0);
}

// Checks the fields one by one against the state that option parsing starts from.
TEST(InitializePlotStruct, ClearsEveryField)
{
    Plot plot;
    // Fills the record with nonzero bytes first. Fresh memory may happen to be zero, and a field
    // that the reset missed would then go unnoticed.
    std::memset(&plot, 0xA5, sizeof plot);
    initialize_Plot_struct(&plot);
    // Copied into one array of long so that a single loop can check them all. A number added to
    // Plot is not tested until it is listed here.
    const long numbers[] = {plot.flags, plot.dim, plot.skip_lines, plot.num_plots, plot.zoom_level, plot.num_zoom};
    for (long n : numbers)
        EXPECT_EQ(n, 0);
    const void *pointers[] = {plot.infiles, plot.num_points, plot.max,        plot.min,   plot.data,
                              plot.labels,  plot.label,      plot.plot_opt,   plot.point_color,
                              plot.line_color, plot.list,    plot.scale,      plot.shift, plot.start,
                              plot.end,     plot.z_scale,    plot.z_shift};
    // The loop has no field names to print, so a failure gives the position in the array above,
    // counted from 0.
    for (size_t i = 0; i < std::size(pointers); ++i)
        EXPECT_EQ(pointers[i], nullptr) << "pointer " << i;
    EXPECT_EQ(plot.label_separator, ' ');
}

// A number of fields and the (x, y) pairs expected from it.
struct DefaultListCase {
    int dim;
    std::vector<std::pair<int, int>> plots;
};

void PrintTo(const DefaultListCase &c, std::ostream *os) { *os << "dim " << c.dim; }

class DefaultListTest : public testing::TestWithParam<DefaultListCase> {};

// Covers the list made without --tolerant. With one field there is nothing to plot against field
// 0, so dim 1 must give an empty list.
TEST_P(DefaultListTest, OneFunctionPlotPerFieldAgainstFieldZero)
{
    TestPlot r;
    // Only the number of fields is set and no data are supplied: without --tolerant the list
    // depends on the count alone.
    r.plot.dim = GetParam().dim;
    make_default_plots_list(&r.plot);
    EXPECT_EQ(plot_pairs(r.plot), GetParam().plots);
    // Checks the length as well as the zeros: there must be one option entry for each plot, each
    // meaning a function plot.
    EXPECT_EQ(plot_options(r.plot), std::vector<int>(GetParam().plots.size(), 0));
}

// Without a name function these cases are numbered from 0; the text from PrintTo tells which dim
// failed.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultListTest,
                         testing::Values(DefaultListCase{1, {}}, DefaultListCase{2, {{0, 1}}},
                                         DefaultListCase{3, {{0, 1}, {0, 2}}},
                                         DefaultListCase{5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}}));

// With --tolerant, the default plots of data whose field 0 does not
// increase are phase plots of the same pairs, and -v says so; text fields
// are left out of the default plots while two fields or more are left.
struct TolerantDefaultCase {
    const char *what;
    // One inner list for each field, not for each row of input: {{0, 1, 2}, {5, 4, 3}} is two
    // fields of three values.
    TestFields fields;
    // Indices of the fields to be marked as text. The rows give such fields NaN as values, so the
    // mark is what tells text from missing numbers.
    std::vector<int> text_fields;
    int flags;
    std::vector<std::pair<int, int>> plots;  // (x, y)
    int option;                              // of every plot
    // Expected only in the run with FLAG_VERBOSE; the run without it must print nothing.
    std::string message;                     // with -v
    // The default lets rows without dates end at the message. A row that names only clock_fields
    // must still write {} here, since the members are filled in order.
    std::vector<int> date_fields = {};
    std::vector<int> clock_fields = {};
};

// Value numbers count from 0: {3, 1, 2} first fails to increase at value 1, {1, 2, 2} at value 2.
// When field 0 is text, a date or time field is preferred as x even over an earlier numeric one.
// When field 0 is numeric, another field replaces it only if field 0 does not increase and a date
// or time field does. The y fields keep their order, so x = 2 among four fields with field 0 text
// gives {2, 1} and {2, 3}.
const TolerantDefaultCase tolerant_default_cases[] = {
    {"increasing field 0: function plots", {{0, 1, 2}, {5, 4, 3}}, {}, FLAG_TOLERANT, {{0, 1}}, 0, ""},
    {"a scatter: phase plots",
     {{3, 1, 2}, {5, 4, 3}, {1, 1, 1}},
     {},
     FLAG_TOLERANT,
     {{0, 1}, {0, 2}},
     PLOT_PHASE,
     "lumigraf Info: field 0 does not increase (value number 1), so the default plots are phase plots\n"},
    {"equal values do not increase",
     {{1, 2, 2}, {5, 4, 3}},
     {},
     FLAG_TOLERANT,
     {{0, 1}},
     PLOT_PHASE,
     "lumigraf Info: field 0 does not increase (value number 2), so the default plots are phase plots\n"},
    {"missing values in field 0 are passed over",
     {{0, NaN, 1, NaN, 2}, {1, 2, 3, 4, 5}},
     {},
     FLAG_TOLERANT,
     {{0, 1}},
     0,
     ""},
    {"strict reading: function plots whatever field 0 holds", {{3, 1, 2}, {5, 4, 3}}, {}, 0, {{0, 1}}, 0, ""},
    {"binary input: function plots", {{3, 1, 2}, {5, 4, 3}}, {}, FLAG_TOLERANT | FLAG_BINARY, {{0, 1}}, 0, ""},
    {"a text field 0: the first other field is x",
     {{NaN, NaN, NaN}, {0, 1, 2}, {5, 4, 3}},
     {0},
     FLAG_TOLERANT,
     {{1, 2}},
     0,
     "lumigraf Info: field 0 holds text, so the default plots take field 1 as x\n"},
    {"a text field 0 and an x that does not increase: both are said",
     {{NaN, NaN, NaN}, {2, 1, 0}, {5, 4, 3}},
     {0},
     FLAG_TOLERANT,
     {{1, 2}},
     PLOT_PHASE,
     "lumigraf Info: field 0 holds text, so the default plots take field 1 as x\n"
     "lumigraf Info: field 1 does not increase (value number 1), so the default plots are phase plots\n"},
    {"text fields among others are left out",
     {{2, 1, 0}, {NaN, NaN, NaN}, {5, 4, 3}, {NaN, NaN, NaN}, {7, 7, 7}},
     {1, 3},
     FLAG_TOLERANT,
     {{0, 2}, {0, 4}},
     PLOT_PHASE,
     "lumigraf Info: field 0 does not increase (value number 1), so the default plots are phase plots\n"},
    {"a text field 0 and a date field: the date field is x",
     {{NaN, NaN, NaN}, {600, 600, 600}, {10, 20, 30}, {5, 4, 3}},
     {0},
     FLAG_TOLERANT,
     {{2, 1}, {2, 3}},
     0,
     "lumigraf Info: field 0 holds text, so the default plots take field 2 as x\n",
     {2}},
    {"a text field 0 and a field of times of day: the times of day are x",
     {{NaN, NaN, NaN}, {NaN, NaN, NaN}, {41.19, 32, 29.08}, {83440, 83441, 83442}},
     {0, 1},
     FLAG_TOLERANT,
     {{3, 2}},
     0,
     "lumigraf Info: field 0 holds text, so the default plots take field 3 as x\n",
     {},
     {3}},
    {"times of day past midnight go down: phase plots",
     {{86399, 0, 1}, {5, 4, 3}},
     {},
     FLAG_TOLERANT,
     {{0, 1}},
     PLOT_PHASE,
     "lumigraf Info: field 0 does not increase (value number 1), so the default plots are phase plots\n",
     {},
     {0}},
    {"a date field after a numeric field 0 is not x",
     {{0, 1, 2}, {10, 20, 30}},
     {},
     FLAG_TOLERANT,
     {{0, 1}},
     0,
     "",
     {1}},
    {"a field 0 that does not increase and a date field that does: the date field is x",
     {{3, 1, 2}, {5, 4, 3}, {10, 20, 30}},
     {},
     FLAG_TOLERANT,
     {{2, 0}, {2, 1}},
     0,
     "lumigraf Info: field 0 does not increase (value number 1), so the default plots take field 2, of dates or times, as x\n",
     {2}},
    {"a field 0 that does not increase and a time of day field that does: the time field is x",
     {{3, 1, 2}, {5, 4, 3}, {10, 20, 30}},
     {},
     FLAG_TOLERANT,
     {{2, 0}, {2, 1}},
     0,
     "lumigraf Info: field 0 does not increase (value number 1), so the default plots take field 2, of dates or "
     "times, as x\n",
     {},
     {2}},
    {"the first date field that increases is x, past one that does not",
     {{3, 1, 2}, {30, 20, 10}, {NaN, NaN, NaN}, {10, 20, 30}},
     {2},
     FLAG_TOLERANT,
     {{3, 0}, {3, 1}},
     0,
     "lumigraf Info: field 0 does not increase (value number 1), so the default plots take field 3, of dates or times, as x\n",
     {1, 3}},
    {"no date field increases: phase plots against field 0",
     {{3, 1, 2}, {30, 20, 10}},
     {},
     FLAG_TOLERANT,
     {{0, 1}},
     PLOT_PHASE,
     "lumigraf Info: field 0 does not increase (value number 1), so the default plots are phase plots\n",
     {1}},
    {"one field left beside the text fields: every field against field 0",
     {{NaN, NaN}, {1, 2}, {NaN, NaN}},
     {0, 2},
     FLAG_TOLERANT,
     {{0, 1}, {0, 2}},
     0,
     ""},
};

class TolerantDefaultList : public testing::TestWithParam<TolerantDefaultCase> {};

// Builds a record from the row's values, marks the kinds of its fields and compares the plots,
// their kind and the message.
TEST_P(TolerantDefaultList, PhasePlotsWhenFieldZeroDoesNotIncrease)
{
    const TolerantDefaultCase &c = GetParam();
    // The row runs twice, quiet and verbose, with the same plots expected: FLAG_VERBOSE may change
    // what is printed but not what is chosen.
    for (int verbose : {0, FLAG_VERBOSE}) {
        TestPlot r(c.fields, {}, {.flags = c.flags | verbose});
        // The kinds are kept outside the record, so they are cleared before this run sets its own.
        reset_field_kinds();
        for (int f : c.text_fields)
            set_field_kind(f, FieldKind::TEXT);
        for (int f : c.date_fields)
            set_field_kind(f, FieldKind::DATE);
        for (int f : c.clock_fields)
            set_field_kind(f, FieldKind::CLOCK);
        for (int f : c.clock_fields)
            set_field_kind(f, FieldKind::CLOCK);
        // Starts after the set-up, so the exact comparison below sees only what
        // make_default_plots_list prints.
        testing::internal::CaptureStderr();
        make_default_plots_list(&r.plot);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), verbose ? c.message : "");
        EXPECT_EQ(plot_pairs(r.plot), c.plots);
        // One kind for the whole list: the default plots are either all function plots or all
        // phase plots.
        EXPECT_EQ(plot_options(r.plot), std::vector<int>(c.plots.size(), c.option));
        // Clears the kinds again, so that later tests in this process do not find text or date
        // fields they never set.
        reset_field_kinds();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TolerantDefaultList, testing::ValuesIn(tolerant_default_cases),
                         [](const auto &info) { return case_name_of(info.param.what); });

}  // namespace
