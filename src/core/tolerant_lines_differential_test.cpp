// The fast path of the tolerant rules (plain_line) against their slow path
// (slow_line): a line that the fast path takes must give, read by the slow
// path, the verdict VALUES with the same values, bit for bit, and the same
// count of missing values. For each kind of first data line (numbers, ISO
// dates, text, dates of a format; commas, tabs, blanks, semicolons) on a
// table of lines, of which the common ones must be taken by the fast path,
// and on many random lines made of the tokens and separators that the rules
// tell apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core_records.h"
#include "data_input.h"
#include "date_format.h"
#include "field_kinds.h"
#include "tolerant_lines.h"

namespace {

// One kind of input: its first data line, which decides the separators and
// the fields' kinds, and the --date-format it is read with.
struct Input {
    const char *what;
    const char *first_line;
    const char *date_format;
    std::vector<const char *> common;  // lines that the fast path must take
    std::vector<const char *> others;  // lines it may take or leave
    bool semicolons = false;           // separated by semicolons, which a chunk's text has as commas
};

const Input inputs[] = {
    {"numbers",
     "0.001,0.5,-1.25,20",
     nullptr,
     {"1,2,3,4", "0.000,0.000020,0.999999,20.841", "-1.5,-.5,.25,7", "1,,3,4", ",2,3,4", "1,2,3,", "1,2,3,4 # note",
      "1e5,2E-3,12345678901234567,4", "2024-03-05,1,2,3", "2024-03-05T14:30:00,1,2,3", "1, 2 ,3 , 4"},
     {"2024-02-30,1,2,3",
      "2024-13-05,1,2,3",
      "2024-03-05 14:30:00 UTC,1,2,3",
      "20240305,1,2,3",
      "2024-,1,2,3",
      "1,2,3",
      "1,2",
      "NaN,2,3,4",
      "-,2,3,4",
      "?,2,3,4",
      "null,2,3,4",
      "+1,2,3,4",
      "inf,2,3,4",
      "0x10,2,3,4",
      "1.5kg,2,3,4",
      "48:50N,2,3,4",
      "\"1\",2,3,4",
      "# comment",
      "",
      "   ",
      "\f",
      " 1,2,3,4",
      "\t1,2,3,4",
      "1,2,3,4,5",
      "1,,,",
      ",,,",
      "1,2,3,4,",
      "1,2,3,4,,",
      "-0,0,-0.0,0.0",
      "1.,2.,3.,4."}},
    {"ISO dates",
     "2024-03-05,1.5,2",
     nullptr,
     {"2024-03-06,2,3", "2024-03-06T00:00:01Z,2,3", "2024-03-06 12:00:00,2,3", "1.5,2,3"},
     {"2024-03-06 12:00:00 GMT,2,3", "2024-03-06+01:00,2,3", "2024-3-6,2,3", "2024-03-06x,2,3", ",2,3"}},
    {"a text field",
     "Berlin-Tegel,1.5,2",
     nullptr,
     {"Hamburg,2,3", "Koeln/Bonn,2,3", "Muenchen Flughafen,2,3", "12,2,3", ",2,3", "x y z , 2 , 3"},
     {"\"quoted, with a comma\",2,3", "'single',2,3", "with#hash,2,3", "#,2,3", "a,b,3", "a,2,x", "a,2"}},
    {"dates of a format and text",
     "01/04/2027 20:32:25,Berlin-Tegel,1.5",
     "%m/%d/%Y %H:%M:%S",
     {"01/04/2027 20:32:26,Hamburg,2", "01/05/2027 00:00:00,Leipzig,-3.5", "1/4/2027 1:2:3,a,4", ",a,4"},
     {"02/30/2027 00:00:00,a,4", "01/04/2027,a,4", "01/04/2027 25:00:00,a,4", "2027-01-04,a,4", "NaN,a,4",
      "01/04/2027 20:32:26 ,a,4", "01/04/2027  20:32:26,a,4"}},
    {"tabs",
     "1\t2\t3",
     nullptr,
     {"4\t5\t6", "4\t\t6", "\t5\t6", "4 \t 5\t6"},
     {"4 5 6", "4,5,6", "4\t5", "4\t5\t6\t7", "\t\t"}},
    {"blanks",
     "1 2 3",
     nullptr,
     {"4 5 6", "4  5   6", "4 5 6 ", "  4 5 6"},
     {"4\t5\t6", "4,5,6", "4 5", "4 5 6 7", "4 5 x"}},
    {"semicolons and a text field",
     "Berlin;1.5;2",
     nullptr,
     {"Hamburg;2;3", ";2;3", "Muenchen Flughafen ; 2 ; 3", "x;2;"},
     {"a,b;2;3", "a;b;3", "a;2", "\"q;u\";2;3", "a#;2;3"},
     true},
};

// The fast path and the slow path on one line: false, with a message, when
// the fast path took the line and the slow path reads it otherwise.
struct Paths {
    bool fast;  // the fast path took the line
    std::string difference;
};

Paths both_paths(const TolerantGrammar &g, const std::string &line, int fields)
{
    std::string fast_text = line + "\n";
    std::vector<double> fast(static_cast<size_t>(fields), -7), slow(static_cast<size_t>(fields), -7);
    unsigned long fast_missing = 0, slow_missing = 0;
    const char *nl =
        g.plain_line_alone(fast_text.data(), fast_text.data() + fast_text.size(), fast.data(), fields, &fast_missing);
    if (!nl)
        return {false, ""};
    if (nl != fast_text.data() + line.size())
        return {true, "the fast path ends the line elsewhere"};
    std::string slow_text = line;
    const LineVerdict v = g.slow_line(slow_text.data(), slow_text.data() + slow_text.size(), false, false, slow.data(),
                                      fields, &slow_missing);
    if (v != LineVerdict::VALUES)
        return {true, "the slow path gives no values"};
    if (fast_missing != slow_missing)
        return {true, "missing values " + std::to_string(fast_missing) + " != " + std::to_string(slow_missing)};
    for (int k = 0; k < fields; ++k)
        if (!same_bits(fast[static_cast<size_t>(k)], slow[static_cast<size_t>(k)]))
            return {true, "field " + std::to_string(k) + ": " + std::to_string(fast[static_cast<size_t>(k)]) +
                              " != " + std::to_string(slow[static_cast<size_t>(k)])};
    return {true, ""};
}

// A grammar that has read the first data line of an input, and the fields
// that line gives.
class Grammar {
public:
    explicit Grammar(const Input &in) : semicolons_(in.semicolons)
    {
        reset_field_kinds();
        if (in.date_format) {
            std::string error;
            EXPECT_TRUE(set_input_date_format(in.date_format, &error)) << error;
        }
        plot_.flags = FLAG_TOLERANT;
        plot_.label_separator = ' ';
        grammar_ = std::make_unique<TolerantGrammar>(&plot_);
        std::string first = in.first_line;
        size_t length = first.size();
        LineTally head;
        EXPECT_FALSE(grammar_->passes_over(first.data(), &length, false, &head));
        fields_ = grammar_->count_fields(first.data());
    }
    ~Grammar()
    {
        reset_input_date_format();
        reset_field_kinds();
    }

    const TolerantGrammar &rules() const { return *grammar_; }
    int fields() const { return fields_; }
    // A line as the chunk's text has it once it is made plain: semicolons
    // that separate are commas.
    std::string plain(std::string line) const
    {
        if (semicolons_)
            std::replace(line.begin(), line.end(), ';', ',');
        return line;
    }

private:
    Plot plot_{};
    std::unique_ptr<TolerantGrammar> grammar_;
    int fields_ = 0;
    bool semicolons_;
};

void PrintTo(const Input &in, std::ostream *os)
{
    *os << in.what;
}

class FastPath : public testing::TestWithParam<Input> {};

TEST_P(FastPath, TakesTheCommonLinesAsTheSlowPathReadsThem)
{
    const Input &in = GetParam();
    Grammar g(in);
    for (const char *line : in.common) {
        const Paths p = both_paths(g.rules(), g.plain(line), g.fields());
        EXPECT_TRUE(p.fast) << "not taken: \"" << line << "\"";
        EXPECT_EQ(p.difference, "") << "\"" << line << "\"";
    }
    for (const char *line : in.others)
        EXPECT_EQ(both_paths(g.rules(), g.plain(line), g.fields()).difference, "") << "\"" << line << "\"";
}

// Random lines of the tokens and separators of the tables, and of pieces
// of them: whatever the fast path takes, it reads as the slow path does.
TEST_P(FastPath, ReadsRandomLinesAsTheSlowPath)
{
    const Input &in = GetParam();
    Grammar g(in);
    static const std::vector<std::string> tokens = {
        "0",          "1",
        "-2",         "0.5",
        "-.25",       "12345678901234567",
        "1e3",        "2E-2",
        "1.",         ".",
        "-",          "?",
        "NaN",        "null",
        "inf",        "+1",
        "x",          "Ham",
        "48:50N",     "a#b",
        "\"q,u\"",    "'s'",
        "2024-03-05", "2024-03-05T14:30:00",
        "2024-",      "2024",
        "T",          "Z",
        " UTC",       "01/04/2027",
        "20:32:25",   "01/04/2027 20:32:25",
        "02/30/",     "12:60",
        "",           "\"",
        "1,5",        "00",
        "-0",         "0x1",
    };
    static const std::vector<std::string> separators = {",", ", ", " ,", " , ", "\t", " ", "  ", ",,", "\t\t", " \t"};
    static const std::vector<std::string> ends = {"", " ", "\t", ",", " # note", "#", "\f"};
    std::mt19937 random(29);
    const auto pick = [&](const std::vector<std::string> &from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    int taken = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string line = std::uniform_int_distribution<int>(0, 7)(random) == 0 ? pick(separators) : "";
        const int count = std::uniform_int_distribution<int>(1, g.fields() + 1)(random);
        for (int k = 0; k < count; ++k)
            line += (k ? pick(separators) : "") + pick(tokens);
        line += pick(ends);
        const Paths p = both_paths(g.rules(), g.plain(line), g.fields());
        taken += p.fast;
        ASSERT_EQ(p.difference, "") << "\"" << line << "\"";
    }
    // Enough lines of each input are taken for the comparison to mean something.
    EXPECT_GT(taken, 100);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FastPath, testing::ValuesIn(inputs),
                         [](const testing::TestParamInfo<Input> &info) { return case_name_of(info.param.what); });

}  // namespace
