// Placeholder: this module is written with its issue.
#include "get_options.h"

const char short_options[] = "abf:hl:np:svBL:NPRS:VX";

const struct option long_options[] = {{nullptr, 0, nullptr, 0}};

void get_options(int /*argc*/, char **/*argv*/, Plot */*plot*/) {}

void make_default_plots_list(Plot */*plot*/) {}
