// The field labels: defaults, words of the label text, their separator.
#include <gtest/gtest.h>

#include <cstring>

#include "data_input.h"
#include "make_labels.h"
#include "test_plot.h"

namespace {

// One row of the table below: the Plot settings that make_labels reads, and the labels it must
// then produce.
struct LabelCase {
    const char *what;
    int fields;
    int flags;
    const char *labels;
    char separator;
    // Needs at least as many entries as fields, since the loop indexes it by field number; each is
    // padded on the left to the full 14 characters.
    std::vector<std::string> expect;
};

// In ",a,,b" the leading comma and the double comma are skipped as runs, so a and b land in fields
// 0 and 1. In "x   " field 1 finds only separators up to the end and keeps its default.
const LabelCase label_cases[] = {
    {"defaults", 3, 0, nullptr, ' ', {"       field-0", "       field-1", "       field-2"}},
    {"words with a run of separators", 3, FLAG_LABELS_GIVEN, "time  speed", ' ',
     {"          time", "         speed", "       field-2"}},
    {"long word cut to 14 characters", 1, FLAG_LABELS_GIVEN, "abcdefghijklmnopqrst", ' ', {"abcdefghijklmn"}},
    {"other separator", 2, FLAG_LABELS_GIVEN, ",a,,b", ',', {"             a", "             b"}},
    {"words beyond the fields ignored", 1, FLAG_READ_LABELS, "x y z", ' ', {"             x"}},
    {"label text ignored for binary input", 2, FLAG_LABELS_GIVEN | FLAG_BINARY, "x y", ' ',
     {"       field-0", "       field-1"}},
    {"label text unused without its flags", 2, 0, "x y", ' ', {"       field-0", "       field-1"}},
    {"trailing separators keep the default", 2, FLAG_READ_LABELS, "x   ", ' ', {"             x", "       field-1"}},
    {"label lines of two inputs", 4, FLAG_READ_LABELS, "a b c d", ' ',
     {"             a", "             b", "             c", "             d"}},
};

TEST(Labels, Table)
{
    for (const LabelCase &c : label_cases) {
        TestPlot plot_box;
        Plot &plot = plot_box.plot;
        plot.dim = c.fields;
        plot.flags = c.flags;
        // A null stays null because strdup must not be given one.
        plot.labels = c.labels ? strdup(c.labels) : nullptr;
        plot.label_separator = c.separator;
        make_labels(&plot);
        for (int i = 0; i < c.fields; ++i)
            EXPECT_STREQ(plot.label[i], c.expect[static_cast<size_t>(i)].c_str()) << c.what << ", field " << i;
    }
}

TEST(Labels, TwoDigitFieldNumbers)
{
    TestPlot plot_box;
    Plot &plot = plot_box.plot;
    // Field 11 gives the eight characters "field-11", so six blanks pad it, one fewer than for a
    // single digit.
    plot.dim = 12;
    make_labels(&plot);
    EXPECT_STREQ(plot.label[11], "      field-11");
}

}  // namespace
