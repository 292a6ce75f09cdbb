// A Plot record as the data input and the plot checks would leave it
// (plot_records.h), for tests that build the windows and draw in-process; and the
// start-up steps from the windows to the first drawing.
#pragma once

#include "records.h"

#include <string>
#include <utility>
#include <vector>

// A Plot and a Win that live to the end of the test process, as main's do,
// so that what the program allocates for them stays reachable.
Plot &lasting_plot();
Win &lasting_win();

struct WindowPlot {
    Plot &plot = lasting_plot();

    // fields: the values of each field; plots: (x field, y field) pairs;
    // options: the option word of each plot (0 for all when empty). With one
    // plot FLAG_SAME_SCALE is set, and FLAG_NO_LINES in flags goes into every
    // plot's option word, as the plot checks do.
    WindowPlot(const std::vector<std::vector<double>> &fields, const std::vector<std::pair<int, int>> &plots,
               int flags = 0, const std::vector<int> &options = {}, const std::vector<std::string> &files = {});
    WindowPlot(const WindowPlot &) = delete;
    WindowPlot &operator=(const WindowPlot &) = delete;
};

// Steps 10 to 14 of start-up: the windows, the scale store, the colours, the
// rubber-band GC and the first drawing. args are toolkit arguments after the
// program name.
void start_windows(Win *win, Plot *plot, const std::vector<std::string> &args = {});

// Handles the events that have reached the program's connection, after a
// round trip that makes sure all events caused so far have arrived.
void pump_events(Win *win, Plot *plot);
