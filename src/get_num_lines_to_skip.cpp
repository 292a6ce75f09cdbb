// Placeholder: this module is written with its issue.
#include "get_num_lines_to_skip.h"

int get_num_lines_to_skip(Plot */*plot*/, const char */*text*/) { return 0; }
