// Helpers for in-process tests of the data readers: a Plot in its start-up
// state (plot_records.h), streams holding given bytes, and capture of standard error.
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "plot_records.h"
#include "records.h"

// A fresh Plot that is released when the box goes away.
struct PlotBox {
    Plot plot = fresh_plot();
    PlotBox() = default;
    PlotBox(const PlotBox &) = delete;
    PlotBox &operator=(const PlotBox &) = delete;
    ~PlotBox() { release_plot(&plot); }
};

// A stream that delivers the bytes, like a file opened for reading.
FILE *stream_of(const std::string &bytes);

// Runs f with standard error going to a temporary file and returns what f
// wrote there.
std::string capture_stderr(const std::function<void()> &f);

// The values of field i, walked by index.
std::vector<double> field_values(const Plot &plot, int i);

// Whether field i is one array of num_points[i] records linked in array
// order both ways, with null ends.
bool field_links_ok(const Plot &plot, int i);

// Equality of doubles by their bits, so that NaNs and signed zeros count.
bool same_bits(double a, double b);

// Little-endian bytes of a binary input: the field count, then the values.
std::string binary_input(int fields, const std::vector<double> &values);

// Appends a field holding the values (at least one), as a reader would leave
// it: linked records, its count, and the first value as minimum and maximum.
void add_field(Plot *plot, const std::vector<double> &values);
// Sets the plots, given as (x field, y field, option word).
void add_plots(Plot *plot, const std::vector<std::array<int, 3>> &plots);
