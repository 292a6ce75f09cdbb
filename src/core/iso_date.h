// ISO 8601 dates and date-times, read as seconds since 1970-01-01 UTC: the
// calendar arithmetic (the proleptic Gregorian calendar), the time of day and
// the time zone; and ISO 8601 times of day without a date, read as seconds
// since midnight. The tolerant line rules read a token as a date or a time of
// day with it.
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

// Whether the text at s begins with two digits and a ':', as a time of day
// does; it reads no further than the first character that does not fit.
inline bool begins_as_time(const char *s)
{
    using ascii_number::is_digit;
    return is_digit(s[0]) && is_digit(s[1]) && s[2] == ':';
}

// Reads an ISO 8601 extended time of day at s, hh:mm:ss with two digits
// each and an optional fraction of a second (23:10:40, 23:10:40.125), and an
// optional Z (or z) after it, as seconds since midnight. Second 60 is taken
// at 23:59:60 alone, as in a date-time, and reads as the midnight after it
// (86400). True and *after behind it when s holds one; false when it does
// not: hh:mm alone (12:34 is as often minutes and seconds, or a ratio), an
// hour past 23 (24:00:00 among them, as a date-time takes none), a minute or
// a second past 59, or a fraction without digits. An offset after the time
// (+01:00) is not read: *after is then at its sign.
bool read_iso_time(const char *s, double *value, const char **after);
