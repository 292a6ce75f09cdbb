// ISO 8601 dates and date-times, read as seconds since 1970-01-01 UTC: the
// calendar arithmetic (the proleptic Gregorian calendar), the time of day and
// the time zone. The tolerant line rules read a token as a date with it.
#pragma once

#include "ascii_number.h"

// Whether the text at s begins with four digits and a '-', as a date does;
// it reads no further than the first character that does not fit.
inline bool begins_as_date(const char *s)
{
    using ascii_number::is_digit;
    return is_digit(s[0]) && is_digit(s[1]) && is_digit(s[2]) && is_digit(s[3]) && s[4] == '-';
}

// Reads ISO 8601 dates and date-times (2024-03-05, 2024-03-05T14:30:00,
// 2024-03-05 14:30:00.250, with an optional Z (or z) or offset +hh:mm,
// +hhmm or +hh) at s as seconds since 1970-01-01 UTC. Second 60 is taken at
// 23:59:60 alone, a leap second, and reads as the next midnight. 1 and *after behind it when s
// holds one, 0 when s does not begin with four digits, '-', two digits, '-'
// and two digits, -1 when it does but is no valid date or time.
int read_iso_date(const char *s, double *value, const char **after);
