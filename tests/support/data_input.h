// Helpers for in-process tests of the data readers: streams holding given
// bytes, ways of reading, and capture of standard error. The Plot they read
// into is a TestPlot (test_plot.h).
#pragma once

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "plot_records.h"
#include "core_records.h"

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

// How an input reaches a reader: on how many threads, in blocks of how
// many bytes, from a regular file (read by position) or a stream.
struct ReadWay {
    int workers;
    size_t block;
    bool from_file;
};

// Ways that cut small inputs into many chunks, on one thread and on
// several, from files and from streams.
const std::vector<ReadWay> &read_ways();

// "4 workers, blocks of 3, from a file".
std::string describe(const ReadWay &way);

// The name of a case of a table test made from its description: letters
// and digits kept, every other character '_'.
std::string case_name_of(const char *what);

// A reader's verdict and its messages on standard error.
struct Reading {
    int status = -1;
    std::string err;
};

using Reader = int (*)(FILE *, const char *, Plot *);

// Reads the input into plot with the reader, from a regular file or a
// stream named `name`.
Reading read_with(Reader reader, Plot *plot, const std::string &input, bool from_file, const char *name = "in");

// Reads the input (of two fields) from a file that another thread cuts
// short while several threads read it, in rounds: every read ends with a
// clean verdict and, when it succeeds, whole fields.
void cut_while_reading(const std::string &input, int flags, Reader reader);

// Runs f with standard error going to a temporary file and returns what f
// wrote there.
std::string capture_stderr(const std::function<void()> &f);

// The values of field i, walked by index.
std::vector<double> field_values(const Plot &plot, int i);

// Whether field i is whole: one array, allocated, that holds its
// num_points[i] records (and, as the final cut leaves it, no spare room
// beyond what the allocator rounds up).
bool field_is_whole(const Plot &plot, int i);

// Equality of doubles by their bits, so that NaNs and signed zeros count.
bool same_bits(double a, double b);

// Little-endian bytes of a binary input: the field count, then the values.
std::string binary_input(int fields, const std::vector<double> &values);

// Appends a field holding the values (at least one), as a reader would leave
// it: its records, its count, and the first value as minimum and maximum.
void add_field(Plot *plot, const std::vector<double> &values);
// Sets the plots, given as (x field, y field, option word).
void add_plots(Plot *plot, const std::vector<std::array<int, 3>> &plots);
