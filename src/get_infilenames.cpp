// Placeholder: this module is written with its issue.
#include "get_infilenames.h"

void get_infilenames(int /*argc*/, char **/*argv*/, Plot */*plot*/) {}

char *find_filename(int /*argc*/, char **/*argv*/) { return nullptr; }
