// Helpers for in-process tests of the data readers: a Plot in its start-up
// state, streams holding given bytes, and capture of standard error.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "records.h"

// A Plot as initialize_Plot_struct leaves it (all zero, separator a space).
Plot fresh_plot();

// Releases everything a Plot holds: the store, labels, file names, plots.
void release_plot(Plot *plot);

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

// A regular file (deleted, open for reading at its start) that holds the
// bytes: the readers read such a file by position.
FILE *file_of(const std::string &bytes);

// The number of reading threads and the block size set for the life of the
// object (0 for the defaults), put back to the defaults when it goes away.
struct ReadSetting {
    ReadSetting(int workers, size_t block_bytes);
    ReadSetting(const ReadSetting &) = delete;
    ReadSetting &operator=(const ReadSetting &) = delete;
    ~ReadSetting();
};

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
