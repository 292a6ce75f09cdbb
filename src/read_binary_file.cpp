// Placeholder: this module is written with its issue.
#include "read_binary_file.h"

int read_binary_file(FILE */*stream*/, const char */*name*/, Plot */*plot*/) { return 0; }
