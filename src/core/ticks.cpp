// The ticks of a framed axis: the round steps of each kind of axis, the
// ticks of a step within a range, and the texts of their labels. A tick's
// value is computed from its integer index and the step's integer mantissa
// and power of ten in one rounding, so that 0.3 is the double nearest 0.3
// and not three steps of 0.1 added up.
#include "ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Beyond this an index times a step no longer tells neighbouring ticks apart.
constexpr double INDEX_LIMIT = 4503599627370496.0;  // 2^52

// m times ten to the power e, in one rounding wherever one suffices.
double scaled(double m, int e)
{
    if (e >= 0)
        return m * std::pow(10.0, e);
    if (e >= -308)
        return m / std::pow(10.0, -e);
    return m * 1e-300 / std::pow(10.0, -e - 300);
}

// A round step of a plain axis: mantissa times ten to the power exponent.
struct Step {
    int mantissa, exponent;
};

double tick_of(long long k, Step s)
{
    return scaled(static_cast<double>(k) * s.mantissa, s.exponent);
}

// The indices of the first and last ticks of step s in [lo, hi]; false when
// the indices would not tell the ticks apart.
bool tick_indices(double lo, double hi, Step s, long long *first, long long *last)
{
    const double step = scaled(s.mantissa, s.exponent);
    const double a = lo / step, b = hi / step;
    if (!(std::fabs(a) < INDEX_LIMIT && std::fabs(b) < INDEX_LIMIT) || step == 0)
        return false;
    long long k = static_cast<long long>(std::ceil(a)), j = static_cast<long long>(std::floor(b));
    // The quotients are rounded; the ticks themselves decide.
    while (tick_of(k - 1, s) >= lo)
        --k;
    while (tick_of(k, s) < lo)
        ++k;
    while (tick_of(j + 1, s) <= hi)
        ++j;
    while (tick_of(j, s) > hi)
        --j;
    *first = k;
    *last = j;
    return true;
}

// Whether neighbouring labels keep apart: the distance between two ticks,
// in pixels, is at least half the room of each. pos maps a value to pixels.
bool labels_fit(const std::vector<Tick> &ticks, LabelRoom room, const std::function<double(double)> &pos)
{
    auto need = [&](const Tick &t) { return room.fixed + room.per_char * static_cast<double>(t.label.size()); };
    for (size_t k = 1; k < ticks.size(); ++k)
        if (pos(ticks[k].value) - pos(ticks[k - 1].value) < (need(ticks[k]) + need(ticks[k - 1])) / 2)
            return false;
    return true;
}

// Of candidate tick sets from the finest to the coarsest, each with
// TICKS_MIN to TICKS_MAX ticks: the finest that fits, else the coarsest.
std::vector<Tick> choose(std::vector<std::vector<Tick>> &candidates, LabelRoom room,
                         const std::function<double(double)> &pos)
{
    if (candidates.empty())
        return {};
    for (std::vector<Tick> &c : candidates)
        if (labels_fit(c, room, pos))
            return std::move(c);
    return std::move(candidates.back());
}

// The decimal exponent of v's leading digit, as printf rounds it.
int exponent_of(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.16e", v);
    const char *e = std::strchr(buf, 'e');
    return e ? std::atoi(e + 1) : 0;
}

// Drops the zeros that end the fraction of a number's text, and its point
// when nothing is left after it; an exponent stays.
std::string trim_fraction(const char *text)
{
    std::string s(text);
    const size_t e = s.find('e');
    std::string tail = e == std::string::npos ? "" : s.substr(e);
    std::string head = s.substr(0, e);
    if (head.find('.') != std::string::npos) {
        while (!head.empty() && head.back() == '0')
            head.pop_back();
        if (!head.empty() && head.back() == '.')
            head.pop_back();
    }
    return head + tail;
}

// Fixed-point labels for values below a million whose step keeps to four
// decimals; scientific ones beyond.
bool fixed_point(int step_exponent, double largest)
{
    return step_exponent >= -4 && largest < 1e6;
}

std::string label_with(double value, int step_exponent, bool fixed)
{
    if (value == 0)
        return "0";
    char buf[64];
    if (fixed)
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, -step_exponent), value);
    else
        std::snprintf(buf, sizeof buf, "%.*e", std::max(0, exponent_of(value) - step_exponent), value);
    return trim_fraction(buf);
}

// The ticks of step s in [lo, hi] with plain labels; empty when there are
// fewer than `fewest` or more than TICKS_MAX.
std::vector<Tick> plain_ticks(double lo, double hi, Step s, int fewest)
{
    long long first, last;
    if (!tick_indices(lo, hi, s, &first, &last) || last - first + 1 < fewest || last - first + 1 > TICKS_MAX)
        return {};
    const double largest = std::max(std::fabs(tick_of(first, s)), std::fabs(tick_of(last, s)));
    const bool fixed = fixed_point(s.exponent, largest);
    std::vector<Tick> ticks;
    for (long long k = first; k <= last; ++k) {
        const double v = tick_of(k, s);
        ticks.push_back({v, label_with(v, s.exponent, fixed)});
    }
    return ticks;
}

// The decimal logarithm of hi - lo, also where the difference overflows.
double log_span(double lo, double hi)
{
    const double span = hi - lo;
    return std::isfinite(span) ? std::log10(span) : std::log10(hi / 2 - lo / 2) + std::log10(2.0);
}

// The steps of 1, 2 and 5 times a power of ten, from finer than the range
// needs to coarser than it can take, each with its ticks in [lo, hi] when
// there are TICKS_MIN to TICKS_MAX of them.
std::vector<std::vector<Tick>> plain_candidates(double lo, double hi)
{
    std::vector<std::vector<Tick>> candidates;
    const int e0 = static_cast<int>(std::floor(log_span(lo, hi))) - 2;
    for (int e = e0; e <= e0 + 3; ++e)
        for (int m : {1, 2, 5})
            if (std::vector<Tick> t = plain_ticks(lo, hi, Step{m, e}, TICKS_MIN); !t.empty())
                candidates.push_back(std::move(t));
    return candidates;
}

// The one tick of a range too narrow for round steps: its middle, with all
// the digits a double holds.
std::vector<Tick> middle_tick(double lo, double hi)
{
    const double mid = lo / 2 + hi / 2;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", mid);
    return {{mid, buf}};
}

std::vector<Tick> linear_ticks(double lo, double hi, double pixels, LabelRoom room)
{
    std::vector<std::vector<Tick>> candidates = plain_candidates(lo, hi);
    if (candidates.empty())
        return middle_tick(lo, hi);
    return choose(candidates, room, [&](double v) { return (v - lo) / (hi - lo) * pixels; });
}

// --- Logarithmic axes ---

// 10^n with the label of a power of ten.
Tick power_tick(double m, int n)
{
    const double v = scaled(m, n);
    return {v, label_with(v, n, fixed_point(n, v))};
}

// The ticks at the given multiples of the powers of ten in [lo, hi].
std::vector<Tick> multiples_of_powers(double lo, double hi, std::initializer_list<int> multiples)
{
    std::vector<Tick> ticks;
    for (int n = static_cast<int>(std::floor(std::log10(lo))) - 1; n <= static_cast<int>(std::ceil(std::log10(hi)));
         ++n)
        for (int m : multiples)
            if (Tick t = power_tick(m, n); t.value >= lo && t.value <= hi)
                ticks.push_back(t);
    return ticks;
}

// The ticks at every d-th power of ten in [lo, hi], d = 1, 2, 5, 10, 20, ...
std::vector<std::vector<Tick>> decade_candidates(double lo, double hi)
{
    std::vector<std::vector<Tick>> candidates;
    const int a = static_cast<int>(std::floor(std::log10(lo))) - 1;
    const int b = static_cast<int>(std::ceil(std::log10(hi))) + 1;
    for (int d : {1, 2, 5, 10, 20, 50, 100, 200, 500}) {
        std::vector<Tick> ticks;
        for (int n = a - ((a % d) + d) % d; n <= b; n += d)
            if (Tick t = power_tick(1, n); t.value >= lo && t.value <= hi)
                ticks.push_back(t);
        if (ticks.size() >= static_cast<size_t>(TICKS_MIN) && ticks.size() <= static_cast<size_t>(TICKS_MAX))
            candidates.push_back(std::move(ticks));
    }
    return candidates;
}

std::vector<Tick> log_ticks(double lo, double hi, double pixels, LabelRoom room)
{
    const double u0 = std::log10(lo), u1 = std::log10(hi);
    auto pos = [&](double v) { return (std::log10(v) - u0) / (u1 - u0) * pixels; };
    if (u1 - u0 >= 3) {
        std::vector<std::vector<Tick>> candidates = decade_candidates(lo, hi);
        if (!candidates.empty())
            return choose(candidates, room, pos);
    }
    // Under three decades, or where too few powers of ten fall in view, 2 and
    // 5 times them come in between; where that makes too many, 3 times them;
    // within a decade or two, every digit.
    for (std::initializer_list<int> multiples :
         {std::initializer_list<int>{1, 2, 5}, {1, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        std::vector<Tick> ticks = multiples_of_powers(lo, hi, multiples);
        if (ticks.size() >= static_cast<size_t>(TICKS_MIN) && ticks.size() <= static_cast<size_t>(TICKS_MAX))
            return ticks;
    }
    return linear_ticks(lo, hi, pixels, room);
}

// --- Date axes ---

// A civil date of the proleptic Gregorian calendar.
struct Civil {
    long long year;
    int month, day;  // 1 to 12, 1 to 31
};

// The date of a day counted from 1970-01-01 (days may be negative).
Civil civil_from_days(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// The day, counted from 1970-01-01, of a civil date.
long long days_from_civil(long long y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr double MINUTE = 60, HOUR = 3600, DAY = 86400;

// How much of a date a label shows.
enum class DatePart {
    YEAR,       // 2024
    MONTH,      // Mar, or 2024-Mar where a year begins
    DAY,        // 03-05, or 2024-03-05 where a year begins
    MINUTE,     // 13:30, or 2024-03-05 13:30 where a day begins
    SECOND,     // 13:30:05, likewise
    SUBSECOND,  // 13:30:05.25, likewise
};

const char *const month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The time of day of `sec` seconds after a midnight (MINUTE, SECOND or
// SUBSECOND), hours past 24 counted on, as a time of day axis that goes past
// a day shows them, and a minus sign before a midnight.
std::string clock_text(double sec, DatePart part, int decimals)
{
    const char *sign = sec < 0 ? "-" : "";
    sec = std::fabs(sec);
    const long long h = static_cast<long long>(sec / HOUR);
    const int mi = static_cast<int>((sec - static_cast<double>(h) * HOUR) / MINUTE);
    const double s = sec - static_cast<double>(h) * HOUR - mi * MINUTE;
    char clock[64];
    if (part == DatePart::MINUTE)
        std::snprintf(clock, sizeof clock, "%s%02lld:%02d", sign, h, mi);
    else if (part == DatePart::SECOND)
        std::snprintf(clock, sizeof clock, "%s%02lld:%02d:%02d", sign, h, mi, static_cast<int>(s));
    else
        std::snprintf(clock, sizeof clock, "%s%02lld:%02d:%0*.*f", sign, h, mi, decimals ? decimals + 3 : 2, decimals,
                      s);
    return clock;
}

// The label of the date t; `full` names the year (or the day) too, as the
// first label and one where a year (or a day) begins do.
std::string date_label(double t, DatePart part, bool full, int decimals)
{
    const double day_start = std::floor(t / DAY);
    const Civil c = civil_from_days(static_cast<long long>(day_start));
    const double sec = t - day_start * DAY;
    char buf[80];
    switch (part) {
    case DatePart::YEAR:
        std::snprintf(buf, sizeof buf, "%lld", c.year);
        break;
    case DatePart::MONTH:
        if (full)
            std::snprintf(buf, sizeof buf, "%lld-%s", c.year, month_names[c.month - 1]);
        else
            std::snprintf(buf, sizeof buf, "%s", month_names[c.month - 1]);
        break;
    case DatePart::DAY:
        if (full)
            std::snprintf(buf, sizeof buf, "%lld-%02d-%02d", c.year, c.month, c.day);
        else
            std::snprintf(buf, sizeof buf, "%02d-%02d", c.month, c.day);
        break;
    default: {
        const std::string clock = clock_text(sec, part, decimals);
        if (!full)
            return clock;
        std::snprintf(buf, sizeof buf, "%lld-%02d-%02d %s", c.year, c.month, c.day, clock.c_str());
    }
    }
    return buf;
}

// Labels the ticks at times `at`: the first and those where a new year (for
// months and days) or a new day (for times) begins are full. On a time of
// day axis (clock) every label is a time of day alone.
std::vector<Tick> date_ticks_at(const std::vector<double> &at, DatePart part, int decimals, bool clock)
{
    std::vector<Tick> ticks;
    if (clock) {
        for (const double t : at)
            ticks.push_back({t, clock_text(t, part, decimals)});
        return ticks;
    }
    long long last_key = 0;
    for (size_t k = 0; k < at.size(); ++k) {
        const Civil c = civil_from_days(static_cast<long long>(std::floor(at[k] / DAY)));
        const long long key =
            part == DatePart::MONTH || part == DatePart::DAY ? c.year : static_cast<long long>(std::floor(at[k] / DAY));
        ticks.push_back({at[k], date_label(at[k], part, k == 0 || key != last_key, decimals)});
        last_key = key;
    }
    return ticks;
}

// Times from a to b at a fixed step of seconds counted from 1970 (a day,
// an hour); empty beyond TICKS_MAX.
std::vector<double> fixed_times(double lo, double hi, double step)
{
    std::vector<double> at;
    for (double k = std::ceil(lo / step); k * step <= hi; ++k) {
        if (k * step < lo)
            continue;
        if (at.size() == static_cast<size_t>(TICKS_MAX))
            return {};
        at.push_back(k * step);
    }
    return at;
}

// The first days of every `months`-th month (counted from year 0) in [lo, hi].
std::vector<double> month_times(double lo, double hi, long long months)
{
    const Civil a = civil_from_days(static_cast<long long>(std::floor(lo / DAY)));
    long long index = a.year * 12 + (a.month - 1);
    index -= ((index % months) + months) % months;
    std::vector<double> at;
    for (;; index += months) {
        const long long y = index >= 0 ? index / 12 : -((-index + 11) / 12);
        const int m = static_cast<int>(index - y * 12) + 1;
        const double t = static_cast<double>(days_from_civil(y, m, 1)) * DAY;
        if (t > hi)
            break;
        if (t < lo)
            continue;
        if (at.size() == static_cast<size_t>(TICKS_MAX))
            return {};
        at.push_back(t);
    }
    return at;
}

// Days of the months in [lo, hi] at steps of d days from the first of each
// month, so that 1, 11 and 21 are ticks for d = 10; a day that would stand
// closer than half a step to the next month's first is left out.
std::vector<double> day_times(double lo, double hi, int d)
{
    const Civil a = civil_from_days(static_cast<long long>(std::floor(lo / DAY)));
    long long y = a.year;
    int m = a.month;
    std::vector<double> at;
    for (;;) {
        const long long first = days_from_civil(y, m, 1);
        const long long next = m == 12 ? days_from_civil(y + 1, 1, 1) : days_from_civil(y, m + 1, 1);
        const long long length = next - first;
        for (long long day = 0; day == 0 || day + d / 2 < length; day += d) {
            const double t = static_cast<double>(first + day) * DAY;
            if (t > hi)
                return at;
            if (t < lo)
                continue;
            if (at.size() == static_cast<size_t>(TICKS_MAX))
                return {};
            at.push_back(t);
        }
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
}

// The steps of a date axis, from the finest: seconds, minutes, hours and
// days as fixed numbers of seconds, months and years by the calendar.
struct DateStep {
    double seconds;    // a fixed step, or 0
    long long months;  // a step of months (12 a year), or 0
    DatePart part;
};

const DateStep date_steps[] = {
    {1, 0, DatePart::SECOND},
    {2, 0, DatePart::SECOND},
    {5, 0, DatePart::SECOND},
    {10, 0, DatePart::SECOND},
    {15, 0, DatePart::SECOND},
    {30, 0, DatePart::SECOND},
    {MINUTE, 0, DatePart::MINUTE},
    {2 * MINUTE, 0, DatePart::MINUTE},
    {5 * MINUTE, 0, DatePart::MINUTE},
    {10 * MINUTE, 0, DatePart::MINUTE},
    {15 * MINUTE, 0, DatePart::MINUTE},
    {30 * MINUTE, 0, DatePart::MINUTE},
    {HOUR, 0, DatePart::MINUTE},
    {2 * HOUR, 0, DatePart::MINUTE},
    {3 * HOUR, 0, DatePart::MINUTE},
    {6 * HOUR, 0, DatePart::MINUTE},
    {12 * HOUR, 0, DatePart::MINUTE},
    {DAY, 0, DatePart::DAY},
    {0, 1, DatePart::MONTH},
    {0, 2, DatePart::MONTH},
    {0, 3, DatePart::MONTH},
    {0, 6, DatePart::MONTH},
};

// Dates beyond this many seconds from 1970 (some 30 million years) are
// ticked as plain numbers: their days would not fit the calendar's integers.
constexpr double DATE_LIMIT = 1e15;

// The ticks of a date axis, or with clock of a time of day axis (seconds
// since midnight), which takes the steps of seconds, minutes and hours alone.
std::vector<Tick> date_ticks(double lo, double hi, double pixels, LabelRoom room, bool clock)
{
    if (!(std::fabs(lo) < DATE_LIMIT && std::fabs(hi) < DATE_LIMIT))
        return linear_ticks(lo, hi, pixels, room);
    auto pos = [&](double v) { return (v - lo) / (hi - lo) * pixels; };
    std::vector<std::vector<Tick>> candidates;
    auto add = [&](const std::vector<double> &at, DatePart part, int decimals) {
        if (at.size() >= static_cast<size_t>(TICKS_MIN) && at.size() <= static_cast<size_t>(TICKS_MAX))
            candidates.push_back(date_ticks_at(at, part, decimals, clock));
    };
    // Under a few seconds: steps of 1, 2 or 5 times a power of ten seconds.
    if (hi - lo < TICKS_MIN) {
        for (std::vector<Tick> &t : plain_candidates(lo, hi)) {
            std::vector<double> at;
            for (const Tick &k : t)
                at.push_back(k.value);
            const double step = at.size() > 1 ? at[1] - at[0] : 1;
            if (step < 1)
                add(at, DatePart::SUBSECOND, std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 9));
        }
    }
    // Far beyond a century the step of years grows by 1, 2 and 5 times tens.
    const double years = (hi - lo) / (365.2425 * DAY);
    for (const DateStep &s : date_steps) {
        if (clock && !(s.seconds > 0 && s.seconds < DAY))
            continue;
        if (s.seconds > 0 && (hi - lo) / s.seconds <= 4 * TICKS_MAX)
            add(fixed_times(lo, hi, s.seconds), s.part, 0);
        else if (s.months > 0 && years < 4 * TICKS_MAX)
            add(month_times(lo, hi, s.months), s.part, 0);
        // After the step of a day, those of 2, 5 and 10 days within each month.
        if (s.seconds == DAY && (hi - lo) / DAY < 40 * TICKS_MAX)
            for (int d : {2, 5, 10})
                add(day_times(lo, hi, d), DatePart::DAY, 0);
    }
    for (long long y = 1; !clock && y <= 1000000000; y *= 10)
        for (long long m : {1, 2, 5})
            if (const double n = years / static_cast<double>(m * y); n > TICKS_MIN - 1 && n < TICKS_MAX + 1)
                add(month_times(lo, hi, 12 * m * y), DatePart::YEAR, 0);
    if (candidates.empty())
        return linear_ticks(lo, hi, pixels, room);
    return choose(candidates, room, pos);
}

}  // namespace

std::string number_label(double value, int step_exponent)
{
    return label_with(value, step_exponent, fixed_point(step_exponent, std::fabs(value)));
}

std::vector<Tick> axis_ticks(AxisKind kind, double lo, double hi, double pixels, LabelRoom room)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo <= hi))
        return {};
    if (lo == hi)
        return middle_tick(lo, hi);
    switch (kind) {
    case AxisKind::LOG:
        if (lo > 0)
            return log_ticks(lo, hi, pixels, room);
        return {};
    case AxisKind::DATE:
        return date_ticks(lo, hi, pixels, room, false);
    case AxisKind::CLOCK:
        return date_ticks(lo, hi, pixels, room, true);
    default:
        return linear_ticks(lo, hi, pixels, room);
    }
}
