// The counting field for single-column data: a field holding the record
// numbers 0, 1, 2, ... appended behind the only loaded field, so that the
// data can be plotted against its position.
#pragma once

#include "core_records.h"

// Appends a field of `length` counts 0 .. length - 1, with its min and max.
void add_count_field(Plot *plot, int length);
