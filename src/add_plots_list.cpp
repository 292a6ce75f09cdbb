// Placeholder: this module is written with its issue.
#include "add_plots_list.h"

int add_plots_list(Plot */*plot*/, const char */*list*/, int /*option_word*/) { return 0; }

void strip_strings(char */*text*/, int /*n*/) {}
