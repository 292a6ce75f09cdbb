// Placeholder: this module is written with its issue.
#include "check_plots.h"

void check_plots(Plot */*plot*/) {}
