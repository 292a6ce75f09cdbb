// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void add_count_field(Plot *plot, int length);
