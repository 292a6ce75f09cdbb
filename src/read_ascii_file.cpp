// Placeholder: this module is written with its issue.
#include "read_ascii_file.h"

int read_ascii_file(FILE */*stream*/, const char */*name*/, Plot */*plot*/) { return 0; }
