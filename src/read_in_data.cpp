// Placeholder: this module is written with its issue.
#include "read_in_data.h"

void read_in_data(Plot */*plot*/, int /*argc*/, const char */*program_name*/) {}
