// How the ASCII reader reads one number: the character classes of its line
// scanner, and the conversion of a token the way sscanf "%lf" converts the
// remaining text of a line, with the common plain decimal taken without
// sscanf (see read_ascii_file.cpp for why each way gives sscanf's value).
// Shared by the strict reader and the tolerant line rules.
#pragma once

#include <array>
#include <charconv>
#include <cstdio>

namespace ascii_number {

// Character classes of the line scanner.
enum : unsigned char {
    SEPARATOR = 1,  // separates tokens: space, tab, comma
    SPACE = 2,      // white space that sscanf skips before a number
    STOP = 4,       // cannot continue a number: separators, white space, NUL
    LINE_END = 8,   // the NUL that ends the line
};

inline constexpr std::array<unsigned char, 256> char_class = [] {
    std::array<unsigned char, 256> t{};
    t[' '] = t['\t'] = SEPARATOR | SPACE | STOP;
    t[','] = SEPARATOR | STOP;
    t['\n'] = t['\v'] = t['\f'] = t['\r'] = SPACE | STOP;
    t['\0'] = STOP | LINE_END;
    return t;
}();

inline unsigned char class_of(char c)
{
    return char_class[static_cast<unsigned char>(c)];
}

inline bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Powers of ten that a double holds exactly.
inline constexpr std::array<double, 16> exact_power_of_ten = [] {
    std::array<double, 16> t{};
    double p = 1;
    for (double &v : t) {
        v = p;
        p *= 10;
    }
    return t;
}();

// The most common token of all, a '-' or nothing, then at most 15 digits
// with or without a '.' among them and no exponent, up to a character that
// cannot continue a number; false for any other text. Its digits form an
// integer m below 10^15 and so below 2^53, and with k digits after the point
// both m and 10^k are exact doubles: the one rounding of m / 10^k gives the
// correctly rounded value of the token, the value from_chars and strtod give.
inline bool read_short_decimal(const char *s, double *value, const char **after)
{
    const bool negative = *s == '-';
    const char *p = s + negative;
    unsigned long long m = 0;
    const char *first = p;
    for (; is_digit(*p); ++p)
        m = m * 10 + static_cast<unsigned>(*p - '0');
    long digits = p - first, fraction = 0;
    if (*p == '.') {
        const char *point = p;
        for (++p; is_digit(*p); ++p)
            m = m * 10 + static_cast<unsigned>(*p - '0');
        fraction = p - point - 1;
        digits += fraction;
    }
    if (digits == 0 || digits > 15 || !(class_of(*p) & STOP))
        return false;
    const double v = static_cast<double>(m) / exact_power_of_ten[static_cast<size_t>(fraction)];
    *value = negative ? -v : v;
    *after = p;
    return true;
}

// Converts the number at s, which is not white space, as sscanf "%lf" does.
// *whole tells that the number is the whole rest of its token and that *after
// is the character behind it.
inline bool read_number(char *s, const char *end, double *value, bool *whole, char **after)
{
    // A plain decimal number (no '+', inf, nan or hexadecimal) that from_chars
    // takes in full up to a character that cannot continue a number is read
    // by sscanf as the same text, and both round it correctly.
    const char lead = *s == '-' ? s[1] : *s;
    if (is_digit(lead) || lead == '.') {
        const char *short_end;
        if (read_short_decimal(s, value, &short_end)) {
            *whole = true;
            *after = const_cast<char *>(short_end);
            return true;
        }
        const auto [p, ec] = std::from_chars(s, end, *value);
        if (ec == std::errc() && (class_of(*p) & STOP)) {
            *whole = true;
            *after = const_cast<char *>(p);
            return true;
        }
    }
    // sscanf stops at the first character that cannot continue a number, so
    // the text up to the next separator, white space or NUL is all it reads.
    char *e = s;
    while (!(class_of(*e) & STOP))
        ++e;
    const char saved = *e;
    *e = '\0';
    const bool ok = sscanf(s, "%lf", value) == 1;
    *e = saved;
    *whole = false;
    return ok;
}

}  // namespace ascii_number
