// ISO 8601 dates and date-times as seconds since 1970-01-01 UTC, and times
// of day as seconds since midnight.
//
// A date is counted in days from 1970-01-01 by whole 400-year eras of the
// proleptic Gregorian calendar (date_format's calendar arithmetic); the time of day and the zone's offset are
// added in whole seconds, and a fraction of a second last, so that every
// whole second is exact.
#include "iso_date.h"

#include <charconv>

#include "date_format.h"

namespace {

using ascii_number::is_digit;

// Reads n digits at s into *v; false at a character that is no digit, which
// ends the reading there (so a NUL or a line feed is never read past).
bool read_digits(const char *s, int n, int *v)
{
    *v = 0;
    for (int i = 0; i < n; ++i) {
        if (!is_digit(s[i]))
            return false;
        *v = *v * 10 + (s[i] - '0');
    }
    return true;
}

// A time zone after a time: Z (or z, as RFC 3339 allows), or an offset
// +hh:mm, +hhmm or +hh (or with '-'), whose seconds are added to *seconds;
// false for a bad offset.
bool read_zone(const char **p, long long *seconds)
{
    const char *s = *p;
    if (*s == 'Z' || *s == 'z') {
        *p = s + 1;
        return true;
    }
    if (*s != '+' && *s != '-')
        return true;
    int hours, minutes = 0;
    if (!read_digits(s + 1, 2, &hours) || hours > 23)
        return false;
    s += 3;
    if (*s == ':') {
        if (!read_digits(s + 1, 2, &minutes))
            return false;
        s += 3;
    } else if (read_digits(s, 2, &minutes)) {
        s += 2;
    }
    if (minutes > 59)
        return false;
    const long long offset = hours * 3600LL + minutes * 60LL;
    *seconds += **p == '+' ? -offset : offset;
    *p = s;
    return true;
}

// The time of day hh:mm[:ss[.fraction]] at *p, the seconds needed with
// need_seconds, into *seconds and *fraction; false when it is not one.
bool read_clock(const char **p, bool need_seconds, long long *seconds, double *fraction)
{
    const char *s = *p;
    int hours, minutes, secs = 0;
    if (!read_digits(s, 2, &hours) || s[2] != ':' || !read_digits(s + 3, 2, &minutes) || hours > 23 || minutes > 59)
        return false;
    s += 5;
    if (*s != ':' && need_seconds)
        return false;
    if (*s == ':') {
        // Second 60 is the leap second, which comes only at the end of a
        // day: 23:59:60. It reads as the midnight after it, since a count of
        // seconds since 1970 has no leap seconds, as POSIX time has none.
        if (!read_digits(s + 1, 2, &secs) || secs > 60 || (secs == 60 && (hours != 23 || minutes != 59)))
            return false;
        s += 3;
        if (*s == '.') {
            const char *f = s + 1;
            while (is_digit(*f))
                ++f;
            if (f == s + 1)
                return false;
            std::from_chars(s, f, *fraction);
            s = f;
        }
    }
    *seconds += hours * 3600LL + minutes * 60LL + secs;
    *p = s;
    return true;
}

// The time of day hh:mm[:ss[.fraction]] at s and its zone; false when it is
// not one.
bool read_time(const char **p, long long *seconds, double *fraction)
{
    return read_clock(p, false, seconds, fraction) && read_zone(p, seconds);
}

}  // namespace

int read_iso_date(const char *s, double *value, const char **after)
{
    int y, m, d;
    if (!read_digits(s, 4, &y) || s[4] != '-' || !read_digits(s + 5, 2, &m) || s[7] != '-' ||
        !read_digits(s + 8, 2, &d))
        return 0;
    if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m))
        return -1;
    long long seconds = days_from_civil(y, m, d) * 86400;
    double fraction = 0;
    const char *p = s + 10;
    // A time follows a 'T', or one space when it has the form hh:mm.
    int hours;
    if (*p == 'T' || (*p == ' ' && read_digits(p + 1, 2, &hours) && p[3] == ':')) {
        ++p;
        if (!read_time(&p, &seconds, &fraction))
            return -1;
    }
    *value = static_cast<double>(seconds) + fraction;
    *after = p;
    return 1;
}

bool read_iso_time(const char *s, double *value, const char **after)
{
    long long seconds = 0;
    double fraction = 0;
    const char *p = s;
    if (!read_clock(&p, true, &seconds, &fraction))
        return false;
    if (*p == 'Z' || *p == 'z')
        ++p;
    *value = static_cast<double>(seconds) + fraction;
    *after = p;
    return true;
}
