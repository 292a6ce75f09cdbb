// The one Plot record of the tests, free of X: a record in its start-up
// state, or filled with fields and plots as the data input leaves them
// (plot_records.h), with the steps of start-up a test asks for, and released
// again with everything the program allocated in it when the test ends. How
// the records of the in-process windows and of the read-out tests are made
// is in plot_fixture.h (for_windows) and readouts.h (for_readouts).
#pragma once

#include "core_records.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The values of each field, and the plots as (x field, y field) pairs.
using TestFields = std::vector<std::vector<double>>;
using TestPairs = std::vector<std::pair<int, int>>;

// How a filled record is made beyond its fields and plots.
struct PlotSetup {
    int flags = 0;                        // Plot::flags
    std::vector<int> options = {};        // the option word of each plot (0 where it is shorter)
    std::vector<std::string> files = {};  // the input file names (none: infiles stays null)
    // As the plot checks leave it: with one plot FLAG_SAME_SCALE is set, and
    // FLAG_NO_LINES in flags goes into every plot's option word.
    bool checked = false;
    // The scale and zoom store as start-up allocates it, every factor 0
    // until a test sets it.
    bool scale_store = false;
    // A pixel of a true-colour screen for the points and the lines of each
    // plot, one colour a plot.
    bool colours = false;
    // The record lives to the end of the process and is never released, as
    // main's does: for windows that keep pointers into it.
    bool lasting = false;
};

class TestPlot {
public:
    // A record as initialize_Plot_struct leaves it.
    TestPlot();
    // Field k holds fields[k], the plots are the pairs (see fill_plot).
    TestPlot(const TestFields &fields, const TestPairs &plots, const PlotSetup &setup = {});
    ~TestPlot();
    TestPlot(const TestPlot &) = delete;
    TestPlot &operator=(const TestPlot &) = delete;

    // The factors the window scaling gives a W x H window, each plot on its
    // own ranges (or common ones with FLAG_SAME_SCALE), level 0 with its
    // 2.5 % margins. Needs the scale store.
    void scale_for(unsigned W, unsigned H);

    // Record j of field f.
    Data *record(int f, size_t j) const { return &plot.data[f][j]; }
    // Window coordinates of a data pair of plot i at the current zoom level.
    double X(int i, double x) const;
    double Y(int i, double y) const;

    Plot &plot;

private:
    Plot own_{};
    bool lasting_ = false;
};
