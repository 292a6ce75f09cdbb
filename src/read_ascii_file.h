// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

int read_ascii_file(FILE *stream, const char *name, Plot *plot);
