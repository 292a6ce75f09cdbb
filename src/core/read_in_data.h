// The loading driver: reads every named input file in order, then standard
// input when it is asked for or has data waiting, each with the ASCII or the
// binary reader, and ends the process when an input cannot be opened or read
// or when no data at all was loaded.
#pragma once

#include "core_records.h"

// Loads all inputs into plot; returns only when at least one field exists.
// argc counts every word of the command line, program name included.
void read_in_data(Plot *plot, int argc, const char *program_name);
