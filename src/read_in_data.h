// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void read_in_data(Plot *plot, int argc, const char *program_name);
