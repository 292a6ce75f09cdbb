// What the options --output, --xrange and --yrange ask for: the picture file
// that a run without a window writes, and the view that a drawing starts in,
// as one zoom level of the given ranges. Module state, set once while the
// options are read.
#pragma once

#include "core_records.h"

#include <string>

struct OutputOptions {
    std::string file;                               // --output: the picture file, empty for the window
    bool range[2] = {false, false};                 // --xrange, --yrange given
    double lo[2] = {0.0, 0.0}, hi[2] = {0.0, 0.0};  // their bounds, lo < hi
};

OutputOptions &output_options();

// Reads "LO:HI", two finite numbers with LO below HI. False for anything else.
bool parse_range(const char *text, double *lo, double *hi);
// --xrange (axis 0) or --yrange (axis 1) with its argument; a refused
// argument ends the process with a message and status 1.
void set_range_option(int axis, const char *text);

// When a range was given: makes zoom level 1 the view that shows it, as a
// zoom with the mouse into a box of exactly that range (in plot 0's data)
// makes it, and makes it current; an axis without a range keeps level 0's
// factors. Level 0 must be scaled to the width x height drawing already.
void apply_start_view(Plot *plot, unsigned width, unsigned height);
