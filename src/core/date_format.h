// Dates and times in a form that the user names with a format in the manner
// of strptime (--date-format), read as seconds since 1970-01-01 00:00:00
// UTC, and the calendar arithmetic that every date reading shares. A format
// is compiled once into a list of steps; reading a token then walks the
// steps without looking at the format's text again, as it runs for every
// row of a large file.
//
// The conversions: %Y (four digits), %y (two digits, 69-99 in the 1900s and
// 00-68 in the 2000s), %m, %d, %e, %H, %I, %M (one or two digits), %S (one
// or two digits, with a fraction such as .250 when the format does not go on
// with a '.' itself), %f (the digits of a fraction of a second), %j (the day
// of the year, one to three digits), %b, %B, %h (a month's English name or
// its first three letters, in any case), %a, %A (a weekday's, passed over),
// %p (AM or PM, for %I), %z (Z or an offset +hh:mm, +hhmm, +hh), %Z (UTC,
// GMT or Z), %s (seconds since 1970), %F (%Y-%m-%d), %T (%H:%M:%S), %R
// (%H:%M), %D (%m/%d/%y), %n and %t (blanks) and %%. A space in the format
// matches any run of spaces and tabs, none included, as in strptime; every
// other character matches itself.
#pragma once

#include <string>
#include <vector>

// Whether year y of the proleptic Gregorian calendar has a 29 February.
bool leap_year(int y);

// Days in month m (1 to 12) of year y.
int days_in_month(int y, int m);

// Days from 1970-01-01 to the date y-m-d of the proleptic Gregorian
// calendar (negative before it).
long long days_from_civil(int y, int m, int d);

// The zone words that may follow a date-time after a space (UTC, GMT, Z):
// the end of such a word at s, which must be followed by a character that
// ends a token (`ends` of it), or null when s holds none. Zero offset all.
template <typename Ends>
const char *zone_word_end(const char *s, Ends ends)
{
    const auto is = [&](const char *word, int n) {
        for (int i = 0; i < n; ++i)
            if (s[i] != word[i])
                return false;
        return ends(s[n]);
    };
    if (is("UTC", 3) || is("GMT", 3))
        return s + 3;
    if (is("Z", 1))
        return s + 1;
    return nullptr;
}

class DateFormat {
public:
    // Compiles a format; false for one that holds a conversion not listed
    // above, a lone '%' at its end, or no conversion at all, with *error
    // telling which.
    bool compile(const char *format, std::string *error);

    // Reads a date-time at s in the format: 1 with *value and *after (the
    // character behind it) when s holds one, 0 when it does not match the
    // format, -1 when it matches but names no date or time that exists (a
    // 30 February, an hour 25). A match never reads past a NUL or a line
    // feed.
    int read(const char *s, double *value, const char **after) const;

    // Whether a format has been compiled.
    bool compiled() const { return !steps_.empty(); }

private:
    enum class Step : unsigned char {
        LITERAL,   // the character c
        BLANKS,    // any run of spaces and tabs
        YEAR4,     // %Y
        YEAR2,     // %y
        MONTH,     // %m
        DAY,       // %d, %e
        HOUR,      // %H
        HOUR12,    // %I
        MINUTE,    // %M
        SECOND,    // %S, with its fraction when `c` is set
        FRACTION,  // %f
        YEAR_DAY,  // %j
        MONTH_NAME,
        WEEKDAY_NAME,
        AM_PM,
        OFFSET,     // %z
        ZONE_WORD,  // %Z
        EPOCH,      // %s
    };
    struct Op {
        Step step;
        char c;
    };
    bool add(char conversion);
    static bool date_only(Step s)
    {
        // (A name is left out: how far it reads depends on more than the
        // one character after it.)
        return s == Step::LITERAL || s == Step::BLANKS || s == Step::YEAR4 || s == Step::YEAR2 || s == Step::MONTH ||
               s == Step::DAY || s == Step::YEAR_DAY;
    }

    std::vector<Op> steps_;
    size_t date_steps_ = 0;  // the leading steps that read the date alone, when a time follows
    unsigned long id_ = 0;   // tells this compiled format from every other
};

// The format of --date-format for every input of the run, or null without
// one.
const DateFormat *input_date_format();

// Compiles the format of --date-format; false as DateFormat::compile.
bool set_input_date_format(const char *format, std::string *error);

// Forgets the format (for tests).
void reset_input_date_format();
