// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"
#include <getopt.h>

extern const char short_options[];
extern const struct option long_options[];
void get_options(int argc, char **argv, Plot *plot);
void make_default_plots_list(Plot *plot);
