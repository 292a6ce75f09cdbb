// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void usage(const char *program_name, FILE *stream);
void print_version(FILE *stream);
