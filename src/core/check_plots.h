// Validation of the requested plots against the loaded data, before any
// window exists: both fields must exist and hold as many points, and the x
// field of a function plot must increase. The first invalid plot ends the
// process with its message. One plot alone always gets the common scale, and
// -n takes the lines off every plot.
#pragma once

#include "core_records.h"

// Returns only when every plot can be drawn.
void check_plots(Plot *plot);

// The number (from 1) of the first value of a loaded field that is not
// greater than the number before it, as a function plot's x field is
// checked; 0 when the field increases.
unsigned long first_non_increase(const Plot *plot, int field);

// The message of an x field of a function plot that did not increase at
// value number `value` (counted from 0), named by its label and the plot's
// number (from 1).
void report_no_increase(const char *label, int plot_number, long value);
