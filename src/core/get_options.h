// The program's own options: the option tables, the option loop that records
// them in the Plot record (flags, skip_lines, labels, label_separator and the
// plot lists of -f and -p), and the default plot list. Option syntax is
// glibc's getopt_long, with its argument permutation, POSIXLY_CORRECT,
// abbreviations of long names and its own diagnostics.
#pragma once

#include "core_records.h"
#include <getopt.h>

extern const char short_options[];
extern const struct option long_options[];

// What getopt_long returns for the long options that have no short letter:
// codes above every character.
inline constexpr int OPTION_TOLERANT = 0x100;
inline constexpr int OPTION_WATCH = 0x101;
inline constexpr int OPTION_GRID = 0x102;
inline constexpr int OPTION_XLOG = 0x103;
inline constexpr int OPTION_YLOG = 0x104;
inline constexpr int OPTION_OUTPUT = 0x105;
inline constexpr int OPTION_XRANGE = 0x106;
inline constexpr int OPTION_YRANGE = 0x107;
inline constexpr int OPTION_DATE_FORMAT = 0x108;
inline constexpr int OPTION_DECIMAL_COMMA = 0x109;

// Acts on every option of the program list in command-line order; -h, -V and
// a refused option argument end the process. getopt_long may reorder argv.
void get_options(int argc, char **argv, Plot *plot);

// One function plot of every field from 1 to dim-1 against field 0.
void make_default_plots_list(Plot *plot);
