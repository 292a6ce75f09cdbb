// The X side of the tests' Plot record (test_plot.h), for tests that build
// the windows and draw in-process: how such a record is made, a Win that
// lasts, and the start-up steps from the windows to the first drawing.
#pragma once

#include "records.h"
#include "test_plot.h"

#include <string>
#include <utility>
#include <vector>

// A record for the windows: as the data input and the plot checks leave it,
// and lasting, since the windows keep pointers into it. start_windows
// allocates its scale store and colours as start-up does.
inline PlotSetup for_windows(int flags = 0, std::vector<int> options = {}, std::vector<std::string> files = {})
{
    return {.flags = flags, .options = std::move(options), .files = std::move(files), .checked = true, .lasting = true};
}

// A Win that lives to the end of the test process, as main's does, so that
// what the program allocates for it stays reachable.
Win &lasting_win();

// Steps 10 to 14 of start-up: the windows, the scale store, the colours, the
// rubber-band GC and the first drawing. args are toolkit arguments after the
// program name.
void start_windows(Win *win, Plot *plot, const std::vector<std::string> &args = {});

// Handles the events that have reached the program's connection, after a
// round trip that makes sure all events caused so far have arrived.
void pump_events(Win *win, Plot *plot);
