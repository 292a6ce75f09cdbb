// The start-up of the program as the benchmarks run it in-process: loading
// the data as main does (or a synthetic function plot built in memory), and
// the steps from the windows to the first drawing.
#pragma once

#include "records.h"

// Loads the data named by the command line as main does, up to the plot
// checks. The toolkit's share of the arguments is left in *xt_argc and
// *xt_argv for start_program_windows. With "--synthetic N" in place of the
// options and files, builds a function plot of N points in memory instead
// (x the count, y a sine with noise) and leaves no toolkit arguments.
void load_as_main(Plot *plot, int argc, char **argv, int *xt_argc, char ***xt_argv);

// The windows, the scale store, the colours and the rubber-band GC, without
// the first drawing.
void start_program_windows(Win *win, Plot *plot, int xt_argc, char **xt_argv);

// Reads and drops every event that has reached the connection, after a round
// trip, so that a timed drawing meets no event of an earlier step.
void drop_all_events(Win *win);
