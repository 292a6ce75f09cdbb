// Reading dates by a format. Each step takes the characters of its part
// and sets its part of the date; once every step has matched, the parts are
// checked (a month of 1 to 12, a day that the month has, an hour of 0 to 23,
// a minute of 0 to 59, a second of 0 to 59, or 60 at 23:59 for a leap
// second) and turned into seconds since 1970 by whole days and seconds of
// the day, the fraction added last. Parts the format does not name are those
// of 1970-01-01 00:00:00.
#include "date_format.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads from min to max digits at *s into *v, as many as there are up to
// max; false with fewer than min.
bool read_number(const char **s, int min, int max, int *v)
{
    const char *p = *s;
    int n = 0;
    *v = 0;
    while (n < max && is_digit(p[n])) {
        *v = *v * 10 + (p[n] - '0');
        ++n;
    }
    if (n < min)
        return false;
    *s = p + n;
    return true;
}

// The digits of a fraction at *s, as a fraction of one.
bool read_fraction(const char **s, double *fraction)
{
    const char *p = *s;
    double f = 0, unit = 0.1;
    for (; is_digit(*p); ++p, unit /= 10)
        f += (*p - '0') * unit;
    if (p == *s)
        return false;
    *fraction = f;
    *s = p;
    return true;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The index in names of the name (whole, or its first three letters) at *s,
// in any case, or -1.
int read_name(const char **s, const char *const *names, int count)
{
    for (int i = 0; i < count; ++i) {
        const char *name = names[i];
        int n = 0;
        while (name[n] && lower((*s)[n]) == name[n])
            ++n;
        // A whole name, or its first three letters.
        if (name[n] == '\0' || n >= 3) {
            *s += name[n] == '\0' ? n : 3;
            return i;
        }
    }
    return -1;
}

constexpr const char *MONTHS[] = {"january", "february", "march",     "april",   "may",      "june",
                                  "july",    "august",   "september", "october", "november", "december"};
constexpr const char *WEEKDAYS[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};

// Z, or an offset +hh:mm, +hhmm, +hh (or with '-'): the seconds to add to
// the local time for UTC.
bool read_offset(const char **s, long long *offset)
{
    const char *p = *s;
    if (*p == 'Z') {
        *s = p + 1;
        return true;
    }
    if (*p != '+' && *p != '-')
        return false;
    const char *q = p + 1;
    int hours, minutes = 0;
    if (!read_number(&q, 2, 2, &hours) || hours > 23)
        return false;
    if (*q == ':') {
        ++q;
        if (!read_number(&q, 2, 2, &minutes))
            return false;
    } else {
        const char *r = q;
        if (read_number(&r, 2, 2, &minutes))
            q = r;
    }
    if (minutes > 59)
        return false;
    const long long seconds = hours * 3600LL + minutes * 60LL;
    *offset = *p == '+' ? -seconds : seconds;
    *s = q;
    return true;
}

// The parts of a date-time as the steps find them.
struct Parts {
    int year = 1970, month = 1, day = 1, year_day = 0;
    int hour = 0, minute = 0, second = 0;
    int pm = -1;  // -1 without %p, else 0 for AM and 1 for PM
    bool hour12 = false;
    double fraction = 0;
    long long offset = 0;
    bool epoch = false;
    long long epoch_seconds = 0;
};

}  // namespace

bool leap_year(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// The count of days in whole 400-year eras and in the years, months and
// days of the era, with the year taken to begin in March so that the leap
// day is its last.
long long days_from_civil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int year_of_era = y - era * 400;
    const int day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097LL + day_of_era - 719468;
}

bool DateFormat::add(char conversion)
{
    // The conversions that stand for several.
    const auto expand = [&](const char *steps) {
        for (const char *p = steps; *p; ++p)
            if (*p == '%')
                add(*++p);
            else
                steps_.push_back({Step::LITERAL, *p});
        return true;
    };
    switch (conversion) {
    case 'Y':
        steps_.push_back({Step::YEAR4, 0});
        return true;
    case 'y':
        steps_.push_back({Step::YEAR2, 0});
        return true;
    case 'm':
        steps_.push_back({Step::MONTH, 0});
        return true;
    case 'd':
    case 'e':
        steps_.push_back({Step::DAY, 0});
        return true;
    case 'H':
        steps_.push_back({Step::HOUR, 0});
        return true;
    case 'I':
        steps_.push_back({Step::HOUR12, 0});
        return true;
    case 'M':
        steps_.push_back({Step::MINUTE, 0});
        return true;
    case 'S':
        steps_.push_back({Step::SECOND, 1});
        return true;
    case 'f':
        steps_.push_back({Step::FRACTION, 0});
        return true;
    case 'j':
        steps_.push_back({Step::YEAR_DAY, 0});
        return true;
    case 'b':
    case 'B':
    case 'h':
        steps_.push_back({Step::MONTH_NAME, 0});
        return true;
    case 'a':
    case 'A':
        steps_.push_back({Step::WEEKDAY_NAME, 0});
        return true;
    case 'p':
        steps_.push_back({Step::AM_PM, 0});
        return true;
    case 'z':
        steps_.push_back({Step::OFFSET, 0});
        return true;
    case 'Z':
        steps_.push_back({Step::ZONE_WORD, 0});
        return true;
    case 's':
        steps_.push_back({Step::EPOCH, 0});
        return true;
    case 'n':
    case 't':
        steps_.push_back({Step::BLANKS, 0});
        return true;
    case '%':
        steps_.push_back({Step::LITERAL, '%'});
        return true;
    case 'F':
        return expand("%Y-%m-%d");
    case 'T':
        return expand("%H:%M:%S");
    case 'R':
        return expand("%H:%M");
    case 'D':
        return expand("%m/%d/%y");
    default:
        return false;
    }
}

bool DateFormat::compile(const char *format, std::string *error)
{
    steps_.clear();
    bool converts = false;
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            steps_.push_back({is_blank(*p) ? Step::BLANKS : Step::LITERAL, *p});
            continue;
        }
        if (p[1] == '\0') {
            *error = "it ends in a lone %";
            steps_.clear();
            return false;
        }
        if (!add(p[1])) {
            *error = std::string("%") + p[1] + " is not a conversion it knows";
            steps_.clear();
            return false;
        }
        converts |= p[1] != '%' && p[1] != 'n' && p[1] != 't';
        ++p;
    }
    if (!converts) {
        *error = "it has no conversion";
        steps_.clear();
        return false;
    }
    static std::atomic<unsigned long> compiled_formats{0};
    id_ = ++compiled_formats;
    // The leading steps that read only the date.
    date_steps_ = 0;
    while (date_steps_ < steps_.size() && date_only(steps_[date_steps_].step))
        ++date_steps_;
    if (date_steps_ == steps_.size())
        date_steps_ = 0;
    // %S takes a fraction of its own unless a '.' follows it in the format.
    for (size_t i = 0; i + 1 < steps_.size(); ++i)
        if (steps_[i].step == Step::SECOND && steps_[i + 1].step == Step::LITERAL && steps_[i + 1].c == '.')
            steps_[i].c = 0;
    return true;
}

namespace {

// The date steps that read last on this thread: their text (and the
// character after it, which a greedy number would have taken), and the
// parts they read. Rows of a file mostly share their date with the row
// before, so its steps are read once.
struct LastDate {
    unsigned long format = 0;  // the id of the format
    char text[33];
    size_t length = 0;
    Parts parts;
};

thread_local LastDate last_date;

}  // namespace

int DateFormat::read(const char *s, double *value, const char **after) const
{
    Parts t;
    const char *p = s;
    size_t first = 0;
    LastDate &last = last_date;
    if (last.format == id_ && id_ != 0) {
        size_t i = 0;
        while (i <= last.length && s[i] == last.text[i])
            ++i;
        if (i > last.length) {
            t = last.parts;
            p = s + last.length;
            first = date_steps_;
        }
    }
    for (size_t k = first; k < steps_.size(); ++k) {
        const Op &op = steps_[k];
        // Once the date steps have read, what they read is kept.
        if (k == date_steps_ && first == 0 && date_steps_ > 0 && static_cast<size_t>(p - s) < sizeof last.text) {
            last.format = id_;
            last.length = static_cast<size_t>(p - s);
            memcpy(last.text, s, last.length + 1);
            last.parts = t;
        }
        bool ok = true;
        switch (op.step) {
        case Step::LITERAL:
            ok = *p == op.c && *p != '\0' && (++p, true);
            break;
        case Step::BLANKS:
            while (is_blank(*p))
                ++p;
            break;
        case Step::YEAR4:
            ok = read_number(&p, 4, 4, &t.year);
            break;
        case Step::YEAR2:
            ok = read_number(&p, 2, 2, &t.year);
            t.year += t.year < 69 ? 2000 : 1900;
            break;
        case Step::MONTH:
            ok = read_number(&p, 1, 2, &t.month);
            break;
        case Step::DAY:
            if (is_blank(*p) && is_digit(p[1]))
                ++p;
            ok = read_number(&p, 1, 2, &t.day);
            break;
        case Step::HOUR:
            ok = read_number(&p, 1, 2, &t.hour);
            break;
        case Step::HOUR12:
            ok = read_number(&p, 1, 2, &t.hour);
            t.hour12 = true;
            break;
        case Step::MINUTE:
            ok = read_number(&p, 1, 2, &t.minute);
            break;
        case Step::SECOND:
            ok = read_number(&p, 1, 2, &t.second);
            if (ok && op.c && *p == '.' && is_digit(p[1])) {
                ++p;
                read_fraction(&p, &t.fraction);
            }
            break;
        case Step::FRACTION:
            ok = read_fraction(&p, &t.fraction);
            break;
        case Step::YEAR_DAY:
            ok = read_number(&p, 1, 3, &t.year_day) && t.year_day >= 1;
            break;
        case Step::MONTH_NAME: {
            const int m = read_name(&p, MONTHS, 12);
            ok = m >= 0;
            t.month = m + 1;
            break;
        }
        case Step::WEEKDAY_NAME:
            ok = read_name(&p, WEEKDAYS, 7) >= 0;
            break;
        case Step::AM_PM:
            if ((lower(p[0]) == 'a' || lower(p[0]) == 'p') && lower(p[1]) == 'm') {
                t.pm = lower(p[0]) == 'p';
                p += 2;
            } else {
                ok = false;
            }
            break;
        case Step::OFFSET:
            ok = read_offset(&p, &t.offset);
            break;
        case Step::ZONE_WORD: {
            const char *e = zone_word_end(p, [](char) { return true; });
            ok = e != nullptr;
            p = e ? e : p;
            break;
        }
        case Step::EPOCH: {
            const bool negative = *p == '-';
            const char *q = p + negative;
            long long v = 0;
            int n = 0;
            for (; is_digit(*q) && n < 15; ++q, ++n)
                v = v * 10 + (*q - '0');
            ok = n > 0;
            if (ok) {
                t.epoch = true;
                t.epoch_seconds = negative ? -v : v;
                p = q;
            }
            break;
        }
        }
        if (!ok)
            return 0;
    }
    // The parts read; now whether they name a date and time that exist.
    if (t.hour12) {
        if (t.hour < 1 || t.hour > 12)
            return -1;
        t.hour = t.hour % 12 + (t.pm == 1 ? 12 : 0);
    } else if (t.pm == 1 && t.hour < 12) {
        t.hour += 12;
    }
    if (t.year_day > 0) {
        if (t.year_day > (leap_year(t.year) ? 366 : 365))
            return -1;
        t.month = 1;
        t.day = t.year_day;
        while (t.day > days_in_month(t.year, t.month))
            t.day -= days_in_month(t.year, t.month++);
    }
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 60 || (t.second == 60 && (t.hour != 23 || t.minute != 59)))
        return -1;
    // Rows of a file mostly share their day with the row before.
    thread_local int last_year = 1970, last_month = 1, last_day = 1;
    thread_local long long last_days = 0;
    if (!t.epoch && (t.year != last_year || t.month != last_month || t.day != last_day)) {
        last_days = days_from_civil(t.year, t.month, t.day);
        last_year = t.year, last_month = t.month, last_day = t.day;
    }
    const long long seconds =
        t.epoch ? t.epoch_seconds : last_days * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second + t.offset;
    *value = static_cast<double>(seconds) + t.fraction;
    *after = p;
    return 1;
}

namespace {

DateFormat the_input_format;

}  // namespace

const DateFormat *input_date_format()
{
    return the_input_format.compiled() ? &the_input_format : nullptr;
}

bool set_input_date_format(const char *format, std::string *error)
{
    return the_input_format.compile(format, error);
}

void reset_input_date_format()
{
    the_input_format = DateFormat{};
}
