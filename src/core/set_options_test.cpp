// The division of the command line between the X toolkit and lumigraf by the
// table of toolkit option prefixes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "set_options.h"

namespace {

using Strings = std::vector<std::string>;

// One command line and the two lists expected from it. The program name is left out of all three
// and checked apart.
struct SplitCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    Strings args;    // after the program name
    Strings xt;      // toolkit list after the program name
    Strings lg;      // program list after the program name
};

// GoogleTest finds this through the argument's namespace and shows the case's name instead of the
// raw bytes of the struct.
void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

// The rows follow from prefix matching. "-data.txt" begins with "-d" and so takes "x" along as its
// value, while "-s" is shorter than "-se" and "-sy" and stays with the program. No prefix begins
// with two dashes, so "--title" is never the toolkit's.
const SplitCase split_cases[] = {
    {"NoArguments", {}, {}, {}},
    {"DisplayAndProgramOptions", {"-display", ":0", "-v", "file"}, {"-display", ":0"}, {"-v", "file"}},
    {"PrefixAloneMatches", {"-d", ":1", "-g", "10x10"}, {"-d", ":1", "-g", "10x10"}, {}},
    {"IconicTakesNoValue", {"-iconic", "file"}, {"-iconic"}, {"file"}},
    {"ReverseVideoTakesNoValue", {"-rv", "a", "+rv", "b", "-reverse", "c"}, {"-rv", "+rv", "-reverse"}, {"a", "b", "c"}},
    {"SynchronousTakesNoValue", {"-synchronous", "-s", "+synchronous", "-v"}, {"-synchronous", "+synchronous"}, {"-s", "-v"}},
    {"GroupedBAGoesToToolkitWithNext", {"-ba", "file", "-s"}, {"-ba", "file"}, {"-s"}},
    {"GroupedNAGoesToToolkitWithNext", {"-na", "-s", "file"}, {"-na", "-s"}, {"file"}},
    {"ValueThatLooksLikeOptionIsTaken", {"-l", "-title", "T", "x"}, {"-title", "T"}, {"-l", "x"}},
    {"ValueStartingWithDash", {"-fg", "-v", "-bg", "--help"}, {"-fg", "-v", "-bg", "--help"}, {}},
    {"ValueMissingAtEnd", {"-geometry"}, {"-geometry"}, {}},
    {"ValueMissingAtEndAfterProgramOption", {"-s", "-xrm"}, {"-xrm"}, {"-s"}},
    {"FileNameStartingWithPrefix", {"-data.txt", "x", "ok"}, {"-data.txt", "x"}, {"ok"}},
    {"LongOptionsNeverMatch", {"--display", "--title", "--geometry=1x1"}, {}, {"--display", "--title", "--geometry=1x1"}},
    {"TolerantIsTheProgramsOwn", {"--tolerant", "-t", "T", "--t"}, {"-t", "T"}, {"--tolerant", "--t"}},
    {"CaseSensitive", {"-D", "-G", "-T", "-I"}, {}, {"-D", "-G", "-T", "-I"}},
    {"ShorterThanPrefixDoesNotMatch", {"-f", "1 0", "-b", "-n", "-s", "-x"}, {}, {"-f", "1 0", "-b", "-n", "-s", "-x"}},
    {"EveryValueTakingPrefix",
     {"-background", "a", "-bg", "b", "-font", "c", "-foreground", "d", "-fg", "e", "-bd", "f", "-bordercolor", "g",
      "-borderwidth", "h", "-bw", "i", "-fn", "j", "-name", "k", "-selectionTimeout", "l", "-title", "m",
      "-xnllanguage", "n", "-xrm", "o", "-xtsessionID", "p"},
     {"-background", "a", "-bg", "b", "-font", "c", "-foreground", "d", "-fg", "e", "-bd", "f", "-bordercolor", "g",
      "-borderwidth", "h", "-bw", "i", "-fn", "j", "-name", "k", "-selectionTimeout", "l", "-title", "m",
      "-xnllanguage", "n", "-xrm", "o", "-xtsessionID", "p"},
     {}},
    {"OrderKeptInBothLists", {"a", "-g", "1x1", "b", "-i", "c", "-t", "T", "d"}, {"-g", "1x1", "-i", "-t", "T"}, {"a", "b", "c", "d"}},
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

// The strings of a list, which must be null-terminated at count and null up
// to the end of its argc+1 entries.
Strings list_of(char **list, int count, int argc)
{
    Strings s;
    // Starts at 1 because entry 0 is the program name, which the callers check themselves.
    for (int i = 1; i < count; ++i)
        s.emplace_back(list[i]);
    // With argc 3 and count 2, entries 2 and 3 must be null. EXPECT_EQ is used since the ASSERT
    // forms cannot stand in a function that returns a value.
    for (int i = count; i <= argc; ++i)
        EXPECT_EQ(list[i], nullptr) << "entry " << i;
    return s;
}

TEST_P(SplitTest, DividesArguments)
{
    const SplitCase &c = GetParam();
    // Has to outlive both lists, which point into its strings.
    Args args(c.args);
    int xt_argc = 0, lg_argc = 0;
    char **xt = nullptr, **lg = nullptr;
    set_options(&xt_argc, &xt, &lg_argc, &lg, args.argc(), args.argv());

    // The counts include the program name, hence the 1 added to each.
    EXPECT_EQ(xt_argc, static_cast<int>(c.xt.size()) + 1);
    EXPECT_EQ(lg_argc, static_cast<int>(c.lg.size()) + 1);
    // Both lists point at the process's own strings, program name first.
    EXPECT_EQ(xt[0], args.argv()[0]);
    // On char pointers EXPECT_EQ compares addresses, not text, so a copy with equal text would
    // fail.
    EXPECT_EQ(lg[0], args.argv()[0]);
    EXPECT_EQ(list_of(xt, xt_argc, args.argc()), c.xt);
    EXPECT_EQ(list_of(lg, lg_argc, args.argc()), c.lg);
    // A set of addresses: an argument with the right text but in other memory is not found in it.
    const std::set<char *> own(args.argv(), args.argv() + args.argc());
    for (int i = 1; i < xt_argc; ++i)
        EXPECT_TRUE(own.count(xt[i])) << "toolkit entry " << i << " is a copy";
    for (int i = 1; i < lg_argc; ++i)
        EXPECT_TRUE(own.count(lg[i])) << "program entry " << i << " is a copy";
    // Only the two arrays were allocated by set_options; the strings in them belong to args.
    std::free(xt);
    std::free(lg);
}

// The generator puts the case's name in place of an index, as in
// Cases/SplitTest.DividesArguments/NoArguments.
INSTANTIATE_TEST_SUITE_P(Cases, SplitTest, testing::ValuesIn(split_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SetOptions, NoArgumentVectorAtAll)
{
    char *argv[] = {nullptr};
    int xt_argc = 0, lg_argc = 0;
    char **xt = nullptr, **lg = nullptr;
    // An argc of 0 is raised to 1, so each list gets two entries: argv[0], which is null here, and
    // the terminator. That is why both counts are 1 although no argument exists.
    set_options(&xt_argc, &xt, &lg_argc, &lg, 0, argv);
    EXPECT_EQ(xt_argc, 1);
    EXPECT_EQ(lg_argc, 1);
    EXPECT_EQ(xt[0], nullptr);
    // Entry 1 is the terminator and the last entry allocated.
    EXPECT_EQ(lg[1], nullptr);
    std::free(xt);
    std::free(lg);
}

}  // namespace
