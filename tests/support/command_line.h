// Helpers for in-process tests of the command line: a modifiable argument
// list, the command-line steps over it, and what they left in the Plot
// record (a TestPlot, test_plot.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core_records.h"

// A null-terminated argument list, starting with the program name, whose
// pointer array getopt_long may reorder.
class Args {
public:
    explicit Args(std::vector<std::string> args, std::string program = "lumigraf");
    Args(const Args &) = delete;
    Args &operator=(const Args &) = delete;

    int argc() const { return static_cast<int>(ptrs_.size()) - 1; }
    char **argv() { return ptrs_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char *> ptrs_;
};

// get_options over the arguments on a fresh start of getopt_long.
void parse_options(Args &args, Plot *plot);

// get_options, then get_infilenames over the list as it was reordered.
void parse_command_line(Args &args, Plot *plot);

// The plots of the record as (x field, y field) pairs and their option words.
std::vector<std::pair<int, int>> plot_pairs(const Plot &plot);
std::vector<int> plot_options(const Plot &plot);

// The file names collected in infiles.
std::vector<std::string> infile_names(const Plot &plot);
