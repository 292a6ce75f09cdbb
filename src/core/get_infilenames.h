// Collects the input file names: every element of the program list that is
// neither an option nor an option's argument, in command-line order. The
// scan recognises options by itself from the option tables, and an unknown
// option ends the process here.
#pragma once

#include "core_records.h"

// Appends copies of the file names of the program list to infiles, which
// always exists afterwards (null-terminated).
void get_infilenames(int argc, char **argv, Plot *plot);

// The next file name of the program list (its own string), or null when the
// list is used up. Advances the scan position that get_infilenames resets.
char *find_filename(int argc, char **argv);
