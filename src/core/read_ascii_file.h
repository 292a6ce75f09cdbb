// Reader of the ASCII data format: after the skipped lines and, with -R,
// the label line, the first data line fixes the number of fields; every
// later line gives that many values, read by the input's line grammar (the
// strict rules of strict_lines, or with --tolerant those of tolerant_lines).
// The fields are appended to the store.
#pragma once

#include "core_records.h"
#include "strict_lines.h"  // the strict rules' line conversion, which the tests call

// Reads the whole stream and appends its fields; 0 on success, 1 on failure
// after its message.
int read_ascii_file(FILE *stream, const char *name, Plot *plot);

// Appends a label line to the label text of plot, after the label separator
// when there is text already.
void append_labels(Plot *plot, const char *line);
