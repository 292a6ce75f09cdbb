// Display labels of the fields: exactly DATA_LABEL_SIZE characters each,
// right-aligned, "field-%d" by default, or the words of the label text (from
// -l or from label lines) in field order; label text is ignored for binary
// input.
#pragma once

#include "core_records.h"

// Creates label[0 .. dim - 1].
void make_labels(Plot *plot);
