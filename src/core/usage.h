// The usage text (-h, and when there is no input) and the version text (-V).
#pragma once

#include "core_records.h"

// Prints the usage text, naming the program as program_name (argv[0]).
void usage(const char *program_name, FILE *stream);

// Prints the version text with who built the program, the build date
// ("Mmm dd yyyy") and the machine it was built on.
void print_version(FILE *stream);
