// Helpers of the tests of the interaction tools: how their Plot record
// (test_plot.h) is made, the window column of a data value, and the value
// texts read back.
#pragma once

#include "test_plot.h"

#include <string>
#include <utility>
#include <vector>

// A record for the read-outs: as the data input and the plot checks leave
// it, with the option word of each plot (0 where options is shorter), the
// scale and zoom store and a colour per plot. scale_for gives it the factors
// of a window.
inline PlotSetup for_readouts(std::vector<int> options = {})
{
    return {.options = std::move(options), .checked = true, .scale_store = true, .colours = true};
}

// The window column of data value x at level 0 in a window of the given
// width, for a plot whose x range is [0, span]: 2.5 % margin, then 95 % of
// the width for the range, truncated.
constexpr int column_of(unsigned width, double span, double x)
{
    return static_cast<int>(0.025 * width + 0.95 * width * x / span);
}

// A value text read back: its two numbers and the two labels.
struct ValueText {
    double x, y;
    std::string xlabel, ylabel;
};
// Reads "%15.15g %15.15g = (%s X, %s Y )" back; a text of another form
// fails the test.
ValueText parse_value_text(const std::string &text);
