// The strict line rules of the ASCII format: lines of numbers separated by
// runs of spaces, tabs and commas, every data line starting with as many
// numbers as the first data line has tokens, each read the way sscanf "%lf"
// reads it; a final line without tokens ends the data, any other line that
// gives too few numbers is bad. Nothing before the first data line is passed
// over.
#pragma once

#include <cstdio>
#include <memory>

#include "line_grammar.h"

// The strict rules as a line grammar.
std::unique_ptr<LineGrammar> strict_grammar();

// Converts the first `fields` tokens of one line (a C string) into values:
// returns fields when they are all numbers, -1 when the line has no token and
// the stream is at its end, -2 otherwise. The line may be changed. Kept for
// the interface of the ASCII reader as it was given: the readers convert
// lines with convert_data_line and plain_line, and nothing calls this one.
int readin_data_line(FILE *stream, char *line, double *values, int fields);

// The conversion of readin_data_line, for a line whose stored text ends at
// `end`, which must point at a NUL (the line as a C string may end earlier);
// at_end tells whether the input is exhausted. The line is left unchanged.
int convert_data_line(char *line, const char *end, bool at_end, double *values, int fields);

// Number of tokens of a line (a C string).
int count_tokens(const char *line);
