// Reader of the ASCII data format: lines of numbers separated by runs of
// spaces, tabs and commas. After the skipped lines and, with -R, the label
// line, the first data line fixes the number of fields; every later line
// must start with that many numbers, each read the way sscanf "%lf" reads it.
// A final line without tokens ends the data. The fields are appended to the
// store.
#pragma once

#include "core_records.h"

// Reads the whole stream and appends its fields; 0 on success, 1 on failure
// after its message.
int read_ascii_file(FILE *stream, const char *name, Plot *plot);

// Converts the first `fields` tokens of one line (a C string) into values:
// returns fields when they are all numbers, -1 when the line has no token and
// the stream is at its end, -2 otherwise. The line may be changed. Kept for
// the interface of this module as it was given: the reader converts lines
// with convert_data_line and plain_line, and nothing calls this one.
int readin_data_line(FILE *stream, char *line, double *values, int fields);

// The conversion of readin_data_line, for a line whose stored text ends at
// `end`, which must point at a NUL (the line as a C string may end earlier);
// at_end tells whether the input is exhausted. The line is left unchanged.
int convert_data_line(char *line, const char *end, bool at_end, double *values, int fields);

// Number of tokens of a line (a C string).
int count_tokens(const char *line);

// Appends a label line to the label text of plot, after the label separator
// when there is text already.
void append_labels(Plot *plot, const char *line);
