// Reader of the binary data format: a 4-byte field count F in the machine's
// byte order, then records of F doubles, field 0 first, to the end of the
// input; bytes after the last whole record are ignored. The first skip_lines
// records are dropped and every field of the input is appended to the store.
#pragma once

#include "core_records.h"

// Reads the whole stream and appends its fields; 0 on success, 1 on failure
// (after its own message, except when the field count cannot be read).
int read_binary_file(FILE *stream, const char *name, Plot *plot);

// The messages of the binary head: the records to skip (with -v), too few
// records to skip, and no record after them.
void report_binary_skip(int skip_lines, const char *name);
void report_short_binary_skip(long skipped, int skip_lines, const char *name);
void report_no_binary_record(int skip_lines, const char *name);
