// Reads the number of lines to skip at the start of every input (-S): one
// decimal integer at the start of the text, leading white space and a sign
// allowed, anything after it ignored ("4x" is 4).
#pragma once

#include "core_records.h"

// Stores the number in skip_lines and returns 0 when it is 0 or more; sets
// skip_lines to 0 and returns 1 when there is no number or it is negative.
int get_num_lines_to_skip(Plot *plot, const char *text);
