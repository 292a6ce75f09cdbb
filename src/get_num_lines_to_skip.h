// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

int get_num_lines_to_skip(Plot *plot, const char *text);
