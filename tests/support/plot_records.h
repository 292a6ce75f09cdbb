// The one builder of Plot records for the tests and the fuzzers: a record in
// its start-up state, filled with fields and plots as the data input and the
// plot checks leave them, and released again with everything the program's
// operations allocate in it.
#pragma once

#include "core_records.h"

#include <string>
#include <utility>
#include <vector>

// A Plot as initialize_Plot_struct leaves it (all zero, separator a space).
Plot fresh_plot();

// Releases every array that fill_plot and the program's operations allocate
// in the record (the store, labels, label text, file names, the plot list
// and option words, colours, the scale and zoom store), and resets it.
void release_plot(Plot *plot);

// Fills a fresh record: field k holds the values fields[k], as one block of
// records with its count, minimum and maximum, and the label
// "field-k" right-aligned in DATA_LABEL_SIZE characters; plots are the (x
// field, y field) pairs, options the option word of each plot (0 where it is
// shorter), files the input file names (none: the list stays null). flags
// is taken as it stands. Everything is allocated with malloc, as the program
// does, so that release_plot frees it.
void fill_plot(Plot *plot, const std::vector<std::vector<double>> &fields,
               const std::vector<std::pair<int, int>> &plots, int flags = 0, const std::vector<int> &options = {},
               const std::vector<std::string> &files = {});
