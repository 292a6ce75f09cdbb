// The loading driver: reads every named input file in order, then standard
// input when it is asked for or has data waiting, each with the ASCII or the
// binary reader, and ends the process when an input cannot be opened or read
// or when no data at all was loaded.
#pragma once

#include "core_records.h"

// Loads all inputs into plot; returns only when at least one field exists.
// argc counts every word of the command line, program name included.
void read_in_data(Plot *plot, int argc, const char *program_name);

// The parts of the driver that the live view (--watch) also opens and
// chooses its inputs with.

// The name of standard input in messages.
inline constexpr const char *STDIN_NAME = "PIPE STDIN";
// Whether standard input is read after the named files; prints the usage
// text and the prompt when typed data is asked for.
bool stdin_is_read(const Plot *plot, int argc, const char *program_name, bool named_files);
// Opens a named input for reading, or ends the process with "can't open file".
FILE *open_input_file(const char *name);
// "lumigraf ERROR: Having trouble interpeting file" for the input, status 1.
[[noreturn]] void input_trouble(const char *name);
// "lumigraf ERROR: I've got no data to plot. Where is the data?", status 1.
[[noreturn]] void no_data_to_plot();
