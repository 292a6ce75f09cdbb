// A Plot record for tests of the interaction tools (plot_records.h), with
// per-plot factors for a window of a given size, a colour per plot and a
// zoom stack of ten levels with the full range.
#pragma once

#include "plot_records.h"
#include "records.h"

#include <array>
#include <string>
#include <vector>

class ReadoutPlot {
public:
    // fields[k] are the values of field k; plots[i] = {x field, y field};
    // opts[i] the option word of plot i (0 when opts is shorter). Without
    // zoom_store the scale and zoom storage and the colours are left to the
    // program's own allocation (and are not released here).
    ReadoutPlot(const std::vector<std::vector<double>> &fields, const std::vector<std::array<int, 2>> &plots,
                const std::vector<int> &opts = {}, bool zoom_store = true);
    ~ReadoutPlot();
    ReadoutPlot(const ReadoutPlot &) = delete;
    ReadoutPlot &operator=(const ReadoutPlot &) = delete;

    // Factors as the window scaling sets them for a W x H window, each plot
    // on its own ranges (or common ones with FLAG_SAME_SCALE), level 0 with
    // its 2.5 % margins.
    void scale_for(unsigned W, unsigned H);
    Data *rec(int field, int index) const { return plot.data[field] + index; }
    // Window coordinate of a data value of plot p along axis k.
    double to_window(int p, int k, double v) const;

    Plot plot = fresh_plot();

private:
    bool own_zoom_store_;
};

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
