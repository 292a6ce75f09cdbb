// The file-name scan over the program list after option parsing: options and
// their arguments are passed over, the names are collected in command-line
// order. The scan's refusals end the process and are tested by running the
// program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "get_infilenames.h"
#include "test_plot.h"

namespace {

using Strings = std::vector<std::string>;

struct ScanCase {
    const char *name;
    Strings args;
    Strings files;
};

void PrintTo(const ScanCase &c, std::ostream *os) { *os << c.name; }

const ScanCase scan_cases[] = {
    {"NoNames", {"-s", "-v"}, {}},
    {"NothingAtAll", {}, {}},
    {"NamesAroundOption", {"a", "-s", "b"}, {"a", "b"}},
    {"ShortArgumentDetached", {"-f", "1 0", "file"}, {"file"}},
    {"ShortArgumentAttached", {"-f1 0", "file"}, {"file"}},
    {"LongArgumentDetached", {"--function-plot", "1 0", "file"}, {"file"}},
    {"LongArgumentAttached", {"--function-plot=1 0", "file"}, {"file"}},
    {"EveryArgumentOption", {"-l", "a b", "-L", ",", "-p", "0 1", "-S", "2", "x", "--labels", "c", "y"}, {"x", "y"}},
    {"SkipLinesForms", {"-S3", "a", "--skip-lines=3", "b", "--skip-lines", "3", "c"}, {"a", "b", "c"}},
    {"GroupJudgedByFirstLetter", {"-vf", "1 0", "file"}, {"1 0", "file"}},
    {"GroupWithArgumentLetterFirst", {"-lv", "file"}, {"file"}},
    {"DoubleDashPassedOver", {"a", "--", "b"}, {"a", "b"}},
    {"DoubleDashFirst", {"--", "a"}, {"a"}},
    {"LongNameBeginningMatches", {"--verbosely", "file"}, {"file"}},
    {"LongFlagWithValuePart", {"--verbose=1", "file"}, {"file"}},
    {"NameAfterOptionMovedKeepsOrder", {"c", "-v", "a", "-s", "b"}, {"c", "a", "b"}},
    {"NameThatLooksLikeNumber", {"-s", "0", "1"}, {"0", "1"}},
    {"TolerantPassedOver", {"a", "--tolerant", "b"}, {"a", "b"}},
    {"TolerantTakesNoArgumentElement", {"--tolerant", "a"}, {"a"}},
    // getopt_long moves the name behind the -S that lacks its argument, and
    // the scan then takes the name for that argument.
    {"MissingArgumentAtEndTakesName", {"file", "-S"}, {}},
    {"WatchPassedOver", {"--watch", "a", "-v", "b"}, {"a", "b"}},
    {"WatchBeforeArgumentOption", {"--watch", "-f", "1 0", "a"}, {"a"}},
};

class ScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, CollectsNames)
{
    const ScanCase &c = GetParam();
    TestPlot r;
    Args args(c.args);
    testing::internal::CaptureStderr();  // getopt_long's own diagnostics
    parse_command_line(args, &r.plot);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(r.plot.infiles, nullptr);
    EXPECT_EQ(infile_names(r.plot), c.files);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTest, testing::ValuesIn(scan_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GetInfilenames, NamesAreCopies)
{
    TestPlot r;
    Args args({"data"});
    get_infilenames(args.argc(), args.argv(), &r.plot);
    ASSERT_EQ(infile_names(r.plot), Strings{"data"});
    EXPECT_NE(r.plot.infiles[0], args.argv()[1]);
    EXPECT_EQ(r.plot.infiles[1], nullptr);
}

TEST(GetInfilenames, AppendsToNamesAlreadyThere)
{
    TestPlot r;
    Args first({"a", "b"});
    get_infilenames(first.argc(), first.argv(), &r.plot);
    // A second scan starts again at the beginning of its own list.
    Args second({"c"});
    get_infilenames(second.argc(), second.argv(), &r.plot);
    EXPECT_EQ(infile_names(r.plot), (Strings{"a", "b", "c"}));
}

TEST(FindFilename, ReturnsListStringsThenNull)
{
    TestPlot r;
    Args args({"-s", "x", "-S", "1", "y"});
    get_infilenames(1, args.argv(), &r.plot);  // resets the scan position only
    EXPECT_EQ(find_filename(args.argc(), args.argv()), args.argv()[2]);
    EXPECT_EQ(find_filename(args.argc(), args.argv()), args.argv()[5]);
    EXPECT_EQ(find_filename(args.argc(), args.argv()), nullptr);
    EXPECT_EQ(find_filename(args.argc(), args.argv()), nullptr);
}

}  // namespace
