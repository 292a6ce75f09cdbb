// Plot-list parsing: pairs "A B" become plots with x field B and y field A;
// commas between pairs, odd counts, negative numbers, decimal fractions and
// empty lists; and the tokenizer that blanks what has been read.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "add_plots_list.h"
#include "command_line.h"
#include "test_plot.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

struct ListCase {
    const char *name;
    const char *text;
    bool after_earlier_list;  // one plot (x 5, y 6) was added by an earlier list
    // The expected return value. A result of 1 can go with added plots, since pairs accepted
    // before the failure stay.
    int result;
    Pairs added;  // (x field, y field) of the plots this list added
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

// Reading and blanking split the text differently, which explains the odd rows. In "1 0.5" the
// scan reads 1 and 0, then the whole token "0.5" is blanked. In "1\n0 2 1" the scan accepts the
// newline as white space and reads 1 and 0, but for blanking "1\n0" is one token, so the 2 goes as
// well and a lone 1 remains: result 1. In "1 0\n2 1 3 0" the same effect leaves "1 3 0", which
// gives the plot (3, 1) and then a lone 0.
const ListCase list_cases[] = {
    {"TwoPairs", "1 0 2 1", false, 0, {{0, 1}, {1, 2}}},
    {"Tabs", "\t1\t0\t2\t1\t", false, 0, {{0, 1}, {1, 2}}},
    {"CommaBetweenPairs", "1 0,2 1", false, 0, {{0, 1}, {1, 2}}},
    {"CommaAndSpaceBetweenPairs", "1 0, 2 1", false, 0, {{0, 1}, {1, 2}}},
    {"SpaceAndCommaBetweenPairs", "1 0 ,2 1,", false, 0, {{0, 1}, {1, 2}}},
    {"CommaInsidePair", "1,0", false, 1, {}},
    {"CommaInsideSecondPair", "1 0 2,1", false, 1, {{0, 1}}},
    {"OddCount", "1 0 2", false, 1, {{0, 1}}},
    {"SingleNumber", "3", false, 1, {}},
    {"NegativeFirst", "-1 0", false, 1, {}},
    {"NegativeSecond", "1 -2", false, 1, {}},
    {"NegativeAfterGoodPair", "1 0 2 -1 3 0", false, 1, {{0, 1}}},
    {"NegativeZeroIsZero", "-0 1", false, 0, {{1, 0}}},
    {"PlusSign", "+1 +0", false, 0, {{0, 1}}},
    {"EmptyFirstList", "", false, 1, {}},
    {"BlankFirstList", "  \t ", false, 1, {}},
    {"EmptyAfterEarlierList", "", true, 0, {}},
    {"OddCountAfterEarlierList", "4", true, 1, {}},
    {"PairThenWord", "1 0 abc", false, 0, {{0, 1}}},
    {"WordOnlyFirstList", "abc", false, 1, {}},
    {"FractionInFirstNumber", "1.5 0", false, 1, {}},
    {"FractionInSecondNumberDropped", "1 0.5", false, 0, {{0, 1}}},
    {"FractionDroppedThenNextPair", "2 1.75 3 0", false, 0, {{1, 2}, {0, 3}}},
    {"BeyondLoadedFieldsAccepted", "100 99", false, 0, {{99, 100}}},
    {"SameFieldTwice", "0 0", false, 0, {{0, 0}}},
    {"HugeNumberClamped", "99999999999 0", false, 0, {{0, 2147483647}}},
    {"HugeNegativeRefused", "-99999999999 0", false, 1, {}},
    {"NewlineInsidePair", "1\n0 2 1", false, 1, {{0, 1}}},
    {"NewlineBetweenPairs", "1 0\n2 1 3 0", false, 1, {{0, 1}, {3, 1}}},
    {"TextAfterSecondNumberDropped", "1 0 2 1x 3 0", false, 0, {{0, 1}, {1, 2}, {0, 3}}},
    {"TextAfterFirstNumberEnds", "1 0 2x 1 3 0", false, 1, {{0, 1}}},
    {"LoneSignEnds", "1 0 - 2 1", false, 0, {{0, 1}}},
    {"LeadingZeros", "00000000000000000000000000001 0", false, 0, {{0, 1}}},
};

class ListTest : public testing::TestWithParam<ListCase> {};

TEST_P(ListTest, AddsPlots)
{
    const ListCase &c = GetParam();
    TestPlot r;
    Pairs expected;
    if (c.after_earlier_list) {
        // The earlier plot has option word 0, unlike the list under test, so the option check
        // further down starts behind it.
        ASSERT_EQ(add_plots_list(&r.plot, "6 5", 0), 0);
        expected.emplace_back(5, 6);
    }
    const std::string before = c.text;
    EXPECT_EQ(add_plots_list(&r.plot, c.text, PLOT_PHASE), c.result);
    // The parser blanks what it has read, which must happen in its own copy and not in the
    // caller's text.
    EXPECT_EQ(std::string(c.text), before) << "the list text was changed";
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    // Compares the whole list of plots, so an earlier plot that was lost or moved shows up as
    // well.
    EXPECT_EQ(plot_pairs(r.plot), expected);
    std::vector<int> options = plot_options(r.plot);
    for (size_t i = c.after_earlier_list ? 1 : 0; i < options.size(); ++i)
        EXPECT_EQ(options[i], PLOT_PHASE) << "plot " << i;
}

// The case names become part of the test names, so they must be unique and hold just letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ListTest, testing::ValuesIn(list_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AddPlotsList, OptionWordKeptPerPlot)
{
    TestPlot r;
    ASSERT_EQ(add_plots_list(&r.plot, "1 0", 0), 0);
    ASSERT_EQ(add_plots_list(&r.plot, "2 0 3 0", PLOT_PHASE), 0);
    ASSERT_EQ(add_plots_list(&r.plot, "0 1", FLAG_NO_LINES | FLAG_VERBOSE), 0);
    // The second list holds two pairs, and both get its option word; later calls must not change
    // the words stored before.
    EXPECT_EQ(plot_options(r.plot), (std::vector<int>{0, PLOT_PHASE, PLOT_PHASE, FLAG_NO_LINES | FLAG_VERBOSE}));
    EXPECT_EQ(plot_pairs(r.plot), (Pairs{{0, 1}, {0, 2}, {0, 3}, {1, 0}}));
}

// A list of many pairs: every pair is read, in order, and each is scanned
// from where the one before it ended.
TEST(AddPlotsList, LongList)
{
    constexpr int pairs = 30000;
    std::string text;
    Pairs expected;
    for (int i = 0; i < pairs; ++i) {
        // The y field cycles through 1 to 7 while the x field counts up, and the separators vary:
        // i = 0 gives "1\t0 ", i = 1 gives "2 1 , ". A pair that is skipped, repeated or split
        // wrongly shifts the result.
        text += std::to_string(i % 7 + 1) + (i % 3 ? " " : "\t") + std::to_string(i) + (i % 2 ? " , " : " ");
        expected.emplace_back(i, i % 7 + 1);
    }
    TestPlot r;
    // The text ends in separators, so the last scan finds no number at all, which counts as a
    // normal end and not as an odd count.
    EXPECT_EQ(add_plots_list(&r.plot, text.c_str(), 0), 0);
    EXPECT_EQ(plot_pairs(r.plot), expected);
}

struct StripCase {
    const char *name;
    const char *text;
    int n;
    const char *expected;
};

void PrintTo(const StripCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each expected text is as long as its input, because characters are replaced and not removed.
// With n = 2, "1 0 2 1" loses two tokens and the separator behind each, four characters, and "2 1"
// stays in place. A newline is no separator here, so "1\n0" goes as one token. With n = 0 the
// leading separators are still blanked.
const StripCase strip_cases[] = {
    {"TwoTokens", "1 0 2 1", 2, "    2 1"},
    {"LeadingSeparators", ", \t1 0 2", 2, "       2"},
    {"CommaAfterPair", "1 0, 2 1", 2, "     2 1"},
    {"CommaInsidePairIsSeparator", "1,0 2", 2, "    2"},
    {"FractionIsPartOfToken", "1.5\t0,x", 2, "      x"},
    {"ZeroTokensBlanksLeadingSeparatorsOnly", ",,a b", 0, "  a b"},
    {"MoreTokensThanText", "a b", 5, "   "},
    {"Empty", "", 2, ""},
    {"OnlySeparators", " ,\t", 1, "   "},
    {"OtherWhiteSpaceIsPartOfToken", "1\n0 2 3", 1, "    2 3"},
};

class StripTest : public testing::TestWithParam<StripCase> {};

TEST_P(StripTest, BlanksTokens)
{
    const StripCase &c = GetParam();
    // The text is changed in place, and a string literal must not be written to, so the test works
    // on a copy. data() ends in a NUL, where the blanking stops.
    std::string text = c.text;
    strip_strings(text.data(), c.n);
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StripTest, testing::ValuesIn(strip_cases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
