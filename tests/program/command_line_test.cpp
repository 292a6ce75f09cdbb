// Runs the built program on command lines that end it during start-up:
// -h, -V, the refused arguments of -f, -p, -L and -S, and the unknown
// options of the file-name scan. Standard output, standard error and the
// exit status are compared exactly. The program is invoked as "./lg", so
// the texts show where the invoked name is used and where "lumigraf" is.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"
#include "usage_text.h"

namespace {

const std::string name = "./lg";
// Namespace-scope objects in one file are initialized in the order they are written, so this must
// stay below name, which it reads.
const std::string usage_text = expected_usage_text(name);

// Expected text for a refused -f or -p list. The two options differ only in the letter, and the
// usage text follows the message, unlike with the refusals of -S and -L.
std::string list_refused(char option, const std::string &list)
{
    // The explicit std::string matters: adding a char to a bare string literal would offset the
    // pointer instead of appending the letter.
    return std::string("lumigraf ERROR: invalid OPTION -") + option + " \"" + list + "\"\n" +
           "  there must be an even number of non-negitive integers\n"
           " seperated by space in this option argument\n\n" +
           usage_text;
}

// The argument is quoted without its option spelling, so "-S x" and "-Sx" both expect "x", and
// "--skip-lines=-3" expects "-3".
std::string skip_refused(const std::string &arg)
{
    return "lumigraf ERROR: invalid OPTION -S \"" + arg + "\"\n"
           "  this option arguement must be a positive integer\n";
}

// Here the quoted value follows -L with no space between, as in -L"ab", also when the long option
// was used.
std::string separator_refused(const std::string &arg)
{
    return "lumigraf ERROR: invalid OPTION -L\"" + arg + "\": The label seperator must be one charactor long\n";
}

// The caller passes the argument with its dash, and a group stays whole: "-xs" is reported as
// "-xs", not as the single letter x.
std::string unknown(const std::string &rest) { return name + " ERROR: unknown option " + rest + "\n"; }
// Takes the text after the two dashes, including a value such as "bogus=1". The two spaces after
// "ERROR:" set this message apart from the one above and are compared too.
std::string unknown_long(const std::string &text) { return name + " ERROR:  unknown option --" + text + "\n"; }

// getopt_long's own diagnostics.
std::string invalid_letter(char c) { return name + ": invalid option -- '" + c + "'\n"; }
std::string unrecognized(const std::string &e) { return name + ": unrecognized option '" + e + "'\n"; }

struct EndCase {
    const char *name;
    std::vector<std::string> args;
    // Passes POSIXLY_CORRECT as "1", under which getopt_long stops at the first argument that is
    // no option. For "file -x" it therefore never complains about x, and only the scan's own
    // message is expected.
    bool posixly_correct;
    std::string out;
    std::string err;
    int status;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of EndCase;
// failures then show the row's name.
void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

// The table is built on the first call, which must come after name and usage_text are initialized
// because the rows copy their text.
const std::vector<EndCase> &end_cases()
{
    // Rows with two messages fix their order. For "-x -f 3" getopt_long complains about x first,
    // then the refused list ends the run, so no "unknown option -x" follows. "--verb" shows the
    // reverse: getopt_long accepts the abbreviation silently, and the later scan refuses it.
    static const std::vector<EndCase> cases = {
        {"Help", {"-h"}, false, "", usage_text, 1},
        {"HelpLong", {"--help"}, false, "", usage_text, 1},
        {"HelpAbbreviated", {"--he"}, false, "", usage_text, 1},
        {"HelpAfterVerbose", {"-v", "-h"}, false, "", usage_text, 1},
        {"HelpAfterFileName", {"file", "-h"}, false, "", usage_text, 1},
        {"FunctionOddCount", {"-f", "1"}, false, "", list_refused('f', "1"), 1},
        {"FunctionCommaInsidePair", {"-f", "1,0"}, false, "", list_refused('f', "1,0"), 1},
        {"FunctionNegativeLong", {"--function-plot=1 0 -1 0"}, false, "", list_refused('f', "1 0 -1 0"), 1},
        {"FunctionEmptyFirstList", {"-f", ""}, false, "", list_refused('f', ""), 1},
        {"FunctionFraction", {"-f1.5 0"}, false, "", list_refused('f', "1.5 0"), 1},
        {"PhaseOddCount", {"-p", "0 1 2"}, false, "", list_refused('p', "0 1 2"), 1},
        {"PhaseNegative", {"--phase-plot", "-2 1"}, false, "", list_refused('p', "-2 1"), 1},
        {"RefusedListBeforeVersion", {"-f", "1", "-V"}, false, "", list_refused('f', "1"), 1},
        {"DiagnosticThenRefusedList", {"-x", "-f", "3"}, false, "", invalid_letter('x') + list_refused('f', "3"), 1},
        {"SeparatorTooLong", {"-L", "ab"}, false, "", separator_refused("ab"), 1},
        {"SeparatorTooLongLong", {"--label-seperator=::"}, false, "", separator_refused("::"), 1},
        {"SkipNegative", {"-S", "-1"}, false, "", skip_refused("-1"), 1},
        {"SkipWord", {"-S", "x"}, false, "", skip_refused("x"), 1},
        {"SkipAttachedWord", {"-Sx"}, false, "", skip_refused("x"), 1},
        {"SkipLong", {"--skip-lines=-3"}, false, "", skip_refused("-3"), 1},
        {"SkipEmpty", {"-S", ""}, false, "", skip_refused(""), 1},
        {"DashAlone", {"-"}, false, "", unknown("-"), 1},
        {"DashAloneAmongNames", {"a", "-", "b"}, false, "", unknown("-"), 1},
        {"UnknownLetter", {"-x"}, false, "", invalid_letter('x') + unknown("-x"), 1},
        {"UnknownLetterGrouped", {"-xs"}, false, "", invalid_letter('x') + unknown("-xs"), 1},
        {"ColonIsNoOption", {"-:"}, false, "", invalid_letter(':') + unknown("-:"), 1},
        {"UnknownLong", {"--bogus"}, false, "", unrecognized("--bogus") + unknown_long("bogus"), 1},
        {"UnknownLongWithValue", {"--bogus=1"}, false, "", unrecognized("--bogus=1") + unknown_long("bogus=1"), 1},
        {"AbbreviationAcceptedThenRefused", {"--verb"}, false, "", unknown_long("verb"), 1},
        {"AmbiguousLabel", {"--label=x"}, false, "",
         name + ": option '--label=x' is ambiguous; possibilities: '--labels' '--label-seperator'\n" +
             unknown_long("label=x"),
         1},
        {"OptionAfterDoubleDash", {"--", "-x"}, false, "", unknown("-x"), 1},
        {"UnknownAfterFileName", {"file", "-x"}, false, "", invalid_letter('x') + unknown("-x"), 1},
        {"PosixlyCorrectStopsAtFileName", {"file", "-x"}, true, "", unknown("-x"), 1},
        {"PosixlyCorrectOptionsBeforeName", {"-x", "file"}, true, "", invalid_letter('x') + unknown("-x"), 1},
        {"PosixlyCorrectHelpAfterName", {"file", "-h", "-"}, true, "", unknown("-"), 1},
    };
    return cases;
}

class EndTest : public testing::TestWithParam<EndCase> {};

TEST_P(EndTest, ExactOutput)
{
    const EndCase &c = GetParam();
    RunOptions o;
    o.args = c.args;
    // Goes in front because after a file name under POSIXLY_CORRECT, or after "--", it would no
    // longer be parsed as an option.
    o.args.insert(o.args.begin(), "-N");
    o.argv0 = name;
    o.env = {{"POSIXLY_CORRECT", c.posixly_correct ? "1" : ""}};
    RunResult r = run_lumigraf(o);
    // These are EXPECT checks so that one failing run reports all three differences.
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EndTest, testing::ValuesIn(end_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Holds no expected text, since the output names the build's user and host; the test parses it
// instead.
struct VersionCase {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.name; }

class VersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, PrintsVersionAndExitsWithZero)
{
    RunOptions o;
    o.args = GetParam().args;
    o.argv0 = name;
    RunResult r = run_lumigraf(o);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    VersionText v;
    // Stops here on a mismatch, since the fields of v are only worth comparing after a successful
    // parse.
    ASSERT_TRUE(parse_version_text(r.out, &v)) << r.out;
    EXPECT_EQ(v.user, LUMIGRAF_EXPECTED_BUILD_USER);
    EXPECT_EQ(v.host, LUMIGRAF_EXPECTED_BUILD_HOST);
}

// The last two rows put -V before a bad option and still expect status 0 and no message: the
// mirror of RefusedListBeforeVersion, where the bad list comes first and wins.
INSTANTIATE_TEST_SUITE_P(Cases, VersionTest,
                         testing::Values(VersionCase{"Short", {"-V"}}, VersionCase{"Long", {"--version"}},
                                         VersionCase{"AfterFlags", {"-s", "-v", "-V"}},
                                         VersionCase{"BeforeRefusedList", {"-V", "-f", "1"}},
                                         VersionCase{"BeforeUnknownOption", {"-V", "-x"}}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
