// Whether data is being piped in: waits up to 2 seconds for standard input
// to become readable, without reading anything.
#pragma once

#include "core_records.h"

// 1 when standard input is readable (end of file included) or the wait
// failed; 0 when 2 seconds passed with nothing to read.
int check_for_stdin();
