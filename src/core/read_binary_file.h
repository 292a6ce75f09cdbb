// Reader of the binary data format: a 4-byte field count F in the machine's
// byte order, then records of F doubles, field 0 first, to the end of the
// input; bytes after the last whole record are ignored. The first skip_lines
// records are dropped and every field of the input is appended to the store.
#pragma once

#include "core_records.h"

// Reads the whole stream and appends its fields; 0 on success, 1 on failure
// (after its own message, except when the field count cannot be read).
int read_binary_file(FILE *stream, const char *name, Plot *plot);
