// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void get_infilenames(int argc, char **argv, Plot *plot);
char *find_filename(int argc, char **argv);
