// The line rules of --tolerant.
//
// A chunk is first made plain in place: a carriage return before a line feed
// becomes a space and, for an input separated by semicolons, every semicolon
// a comma. Its common line, whose values are plain decimals or dates with
// perhaps empty fields between them and no comment, is then converted
// straight from the buffer with the strict reader's number conversion; every
// other line is split off
// as a C string and read field by field. Between two delimiters (a comma, a
// semicolon for an input separated by them, a tab for one separated by tabs)
// with only blanks between them lies an empty field; so does one before a
// line's first delimiter when no token comes before it, and one after its
// last delimiter when no token follows.
#include "tolerant_lines.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "ascii_number.h"
#include "read_file_utils.h"

namespace {

using ascii_number::is_digit;

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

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

// Whether the text at s begins with four digits and a '-', as a date does;
// it reads no further than the first character that does not fit.
bool begins_as_date(const char *s)
{
    return is_digit(s[0]) && is_digit(s[1]) && is_digit(s[2]) && is_digit(s[3]) && s[4] == '-';
}

bool leap_year(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar: the
// count of days in whole 400-year eras and in the years, months and days of
// the era, with the year taken to begin in March so that the leap day is
// its last.
long long days_from_civil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int year_of_era = y - era * 400;
    const int day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097LL + day_of_era - 719468;
}

// A time zone after a time: Z, or an offset +hh:mm, +hhmm or +hh (or with
// '-'), whose seconds are added to *seconds; false for a bad offset.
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

// The time of day hh:mm[:ss[.fraction]] at s and its zone; false when it is
// not one.
bool read_time(const char **p, long long *seconds, double *fraction)
{
    const char *s = *p;
    int hours, minutes, secs = 0;
    if (!read_digits(s, 2, &hours) || s[2] != ':' || !read_digits(s + 3, 2, &minutes) || hours > 23 || minutes > 59)
        return false;
    s += 5;
    if (*s == ':') {
        if (!read_digits(s + 1, 2, &secs) || secs > 60)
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
    return read_zone(p, seconds);
}

bool equal_ignoring_case(const char *s, size_t n, const char *word)
{
    if (std::strlen(word) != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if ((s[i] | 0x20) != word[i])
            return false;
    return true;
}

// The words that stand for a missing value.
bool is_missing_word(const char *s, size_t n)
{
    if (n == 1)
        return *s == '-' || *s == '?';
    return equal_ignoring_case(s, n, "na") || equal_ignoring_case(s, n, "nan") || equal_ignoring_case(s, n, "null");
}

// Whether a line's first token begins as a value does, which a heading's
// does not: a number, a date, inf or nan, or a missing-value word.
bool begins_as_value(const char *s, size_t n)
{
    if (is_missing_word(s, n))
        return true;
    if (n > 0 && (*s == '+' || *s == '-')) {
        ++s;
        --n;
    }
    if (n > 0 && is_digit(*s))
        return true;
    if (n > 1 && *s == '.' && is_digit(s[1]))
        return true;
    return equal_ignoring_case(s, n, "inf") || equal_ignoring_case(s, n, "infinity") ||
           equal_ignoring_case(s, n, "nan");
}

// The value of the token [p, e), which is no date when date is 0 (a date is
// read before, and 1 or -1 here means a bad one): a missing-value word, or a
// number as the strict reader reads it.
bool token_value(char *p, char *e, int date, double *v)
{
    if (date != 0)
        return false;
    if (is_missing_word(p, static_cast<size_t>(e - p))) {
        *v = NOT_A_NUMBER;
        return true;
    }
    while (p < e && (ascii_number::class_of(*p) & ascii_number::SPACE))
        ++p;
    if (p == e)
        return false;
    const char saved = *e;
    *e = '\0';
    bool whole;
    char *ignored;
    const bool number = ascii_number::read_number(p, e, v, &whole, &ignored);
    *e = saved;
    return number;
}

bool is_quote(char c)
{
    return c == '"' || c == '\'';
}

// Every character that separates a heading's tokens in some input.
bool any_separator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == ';';
}

bool is_heading(const char *line)
{
    const char *p = line;
    while (any_separator(*p))
        ++p;
    if (is_quote(*p))
        return true;
    const char *e = p;
    while (*e && *e != '#' && !any_separator(*e))
        ++e;
    return e > p && !begins_as_value(p, static_cast<size_t>(e - p));
}

// Whether the line at p, of the characters before end, is a comment line.
bool begins_comment(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    return p < end && *p == '#';
}

bool only_blanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

// Comment lines among n bytes of lines, counting only those ended by a line
// feed: a '#' before which its line holds only blanks.
unsigned long comment_lines(const char *text, size_t n)
{
    unsigned long count = 0;
    const char *p = text, *end = text + n;
    while (p < end && (p = static_cast<const char *>(memchr(p, '#', static_cast<size_t>(end - p))))) {
        const char *start = p;
        while (start > text && (start[-1] == ' ' || start[-1] == '\t'))
            --start;
        const char *nl = static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!nl)
            break;
        if (start == text || start[-1] == '\n')
            ++count;
        p = nl + 1;
    }
    return count;
}

// Words of a label text as make_labels splits it: runs of sep between them.
int label_words(const char *text, char sep)
{
    if (!text)
        return 0;
    if (sep == '\0')
        return *text ? 1 : 0;
    int words = 0;
    for (const char *p = text; *p;) {
        while (*p == sep)
            ++p;
        if (!*p)
            break;
        ++words;
        while (*p && *p != sep)
            ++p;
    }
    return words;
}

}  // namespace

void drop_carriage_return(char *line, size_t *length)
{
    if (*length > 0 && line[*length - 1] == '\r')
        line[--*length] = '\0';
}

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

TolerantInput::TolerantInput(Plot *plot) : plot_(plot)
{
    decide_separators("");
}

void TolerantInput::decide_separators(const char *line)
{
    bool commas = false, semicolons = false, tabs = false;
    char quote = 0;
    for (const char *p = line; *p && (quote || *p != '#'); ++p) {
        if (quote) {
            quote = *p == quote ? 0 : quote;
            continue;
        }
        quote = is_quote(*p) ? *p : 0;
        commas |= *p == ',';
        semicolons |= *p == ';';
        tabs |= *p == '\t';
    }
    commas_ = commas;
    semicolons_ = semicolons && !commas;
    tabs_ = tabs && !commas && !semicolons;
    classes_.fill(0);
    classes_[' '] = BLANK_CHAR;
    classes_['\t'] = tabs_ ? DELIMITER : BLANK_CHAR;
    classes_[','] = DELIMITER;
    classes_[';'] = semicolons_ ? DELIMITER : 0;
    classes_['\0'] = LINE_END;
}

char *TolerantInput::first_data_line(LineSource &source, long *lines_before, size_t *length, bool *at_end)
{
    const bool heading_allowed = !(plot_->flags & FLAG_READ_LABELS);
    for (;;) {
        char *line = source.next(length, at_end);
        drop_carriage_return(line, length);
        const char *first = line;
        while (*first == ' ' || *first == '\t')
            ++first;
        const bool comment = *first == '#', blank = *first == '\0';
        // The input's end, after lines that hold no data.
        if (!source.line_feed && *length == 0) {
            decide_separators(heading_.size ? heading_.items : "");
            return line;
        }
        if (!comment && !blank) {
            if (!(heading_allowed && heading_.size == 0 && is_heading(line))) {
                decide_separators(heading_.size ? heading_.items : line);
                return line;
            }
            heading_.reserve(*length + 1);
            memcpy(heading_.items, line, *length + 1);
            heading_.size = *length + 1;
        }
        comments_ += comment;
        blanks_ += blank;
        ++*lines_before;
    }
}

void TolerantInput::append_word(Buffer<char> &text, const char *word, size_t length, int field) const
{
    const char sep = plot_->label_separator;
    if (text.size > 0)
        text.push(sep);
    char name[32];
    if (length == 0) {
        length = static_cast<size_t>(snprintf(name, sizeof name, "field-%d", field));
        word = name;
    }
    // A separator inside a word would split it into two labels.
    for (size_t i = 0; i < length; ++i)
        text.push(word[i] == sep ? '_' : word[i]);
}

const char *TolerantInput::heading_labels(int fields)
{
    if (heading_.size == 0)
        return nullptr;
    labels_.size = 0;
    const int first_field = plot_->dim;
    for (int f = label_words(plot_->labels, plot_->label_separator); f < first_field; ++f)
        append_word(labels_, nullptr, 0, f);
    // The words: split at the delimiters of the input when the heading has
    // them, else at runs of blanks; blanks around a word and quotes around
    // it are taken off. Empty words lie where empty fields would.
    const bool delimited = commas_ || semicolons_ || tabs_;
    const auto ends_word = [&](char c) {
        return c == '\0' || c == '#' || (class_of(c) & DELIMITER) || (!delimited && (class_of(c) & BLANK_CHAR));
    };
    const char *p = heading_.items;
    int k = 0;
    bool fresh = true, after_delimiter = false;
    Buffer<char> word;
    while (k < fields) {
        while (class_of(*p) & BLANK_CHAR)
            ++p;
        if (*p == '\0' || *p == '#') {
            if (after_delimiter)
                append_word(labels_, nullptr, 0, first_field + k++);
            break;
        }
        if (class_of(*p) & DELIMITER) {
            if (fresh)
                append_word(labels_, nullptr, 0, first_field + k++);
            fresh = after_delimiter = true;
            ++p;
            continue;
        }
        word.size = 0;
        if (is_quote(*p)) {
            // A quote written twice stands for itself.
            const char quote = *p++;
            for (; *p && !(*p == quote && p[1] != quote); ++p) {
                word.push(*p);
                p += *p == quote;
            }
            p += *p == quote;
            while (!ends_word(*p))
                ++p;
        } else {
            for (; !ends_word(*p); ++p)
                word.push(*p);
            while (word.size > 0 && (class_of(word[word.size - 1]) & BLANK_CHAR))
                --word.size;
        }
        append_word(labels_, word.items, word.size, first_field + k++);
        fresh = after_delimiter = false;
    }
    for (; k < fields; ++k)
        append_word(labels_, nullptr, 0, first_field + k);
    labels_.push('\0');
    return labels_.items;
}

int TolerantInput::read_fields(char *p, double *values, int fields, unsigned long *missing) const
{
    int k = 0;
    bool fresh = true, after_delimiter = false;
    while (k < fields) {
        while (class_of(*p) & BLANK_CHAR)
            ++p;
        if (*p == '\0') {
            if (after_delimiter) {
                if (values)
                    values[k] = NOT_A_NUMBER, ++*missing;
                ++k;
            }
            return k;
        }
        if (class_of(*p) & DELIMITER) {
            if (fresh) {
                if (values)
                    values[k] = NOT_A_NUMBER, ++*missing;
                ++k;
            }
            fresh = after_delimiter = true;
            ++p;
            continue;
        }
        char *e = p;
        while (!class_of(*e))
            ++e;
        double v = NOT_A_NUMBER;
        const char *after;
        const int date = begins_as_date(p) ? read_iso_date(p, &v, &after) : 0;
        if (date == 1 && class_of(*after))
            e = const_cast<char *>(after);
        else if (values && !token_value(p, e, date, &v))
            return -1;
        if (values) {
            values[k] = v;
            *missing += v != v;
        }
        ++k;
        fresh = after_delimiter = false;
        p = e;
    }
    return k;
}

int TolerantInput::count_fields(char *line) const
{
    char *hash = strchr(line, '#');
    if (hash)
        *hash = '\0';
    const int n = read_fields(line, nullptr, INT_MAX, nullptr);
    if (hash)
        *hash = '#';
    return n;
}

TolerantLine TolerantInput::line_verdict(char *line, double *values, int fields, unsigned long *missing) const
{
    size_t length = strlen(line);
    drop_carriage_return(line, &length);
    if (char *hash = static_cast<char *>(memchr(line, '#', length))) {
        *hash = '\0';
        if (only_blanks(line))
            return TolerantLine::COMMENT;
    }
    if (only_blanks(line))
        return TolerantLine::BLANK;
    unsigned long found = 0;
    if (read_fields(line, values, fields, &found) != fields)
        return TolerantLine::BAD;
    *missing += found;
    return TolerantLine::VALUES;
}

int TolerantInput::convert_first(char *line, double *values, int fields)
{
    nan_row_.size = 0;
    for (int k = 0; k < fields; ++k)
        nan_row_.push(NOT_A_NUMBER);
    return line_verdict(line, values, fields, &missing_) == TolerantLine::VALUES ? fields : -2;
}

unsigned long TolerantInput::rows_of(const ChunkText &c) const
{
    unsigned long rows = count_line_feeds(c.text, c.length) - comment_lines(c.text, c.length);
    if (c.final) {
        const char *nl = c.length ? static_cast<const char *>(memrchr(c.text, '\n', c.length)) : nullptr;
        const char *last = nl ? nl + 1 : c.text;
        rows += !begins_comment(last, c.text + c.length);
    }
    return rows;
}

unsigned long TolerantInput::count_rows(const FileChunks &chunks, long i, TextBuffer &buf) const
{
    bool eof;
    size_t text;
    const size_t have = chunks.read_block(i, buf, &eof, &text);
    if (text == 0)
        return 0;
    const char *b = buf.data.get();
    unsigned long rows = count_line_feeds(b + text, have - text) - comment_lines(b + text, have - text);
    // The last line that begins in the block, when its line feed is not
    // there: it gives a row unless it is a comment, which its first
    // characters tell, read on past the block while they are blanks.
    if (have == chunks.block + 1 && b[chunks.block] == '\n')
        return rows;
    const char *nl = static_cast<const char *>(memrchr(b + text, '\n', have - text));
    const char *p = nl ? nl + 1 : b + text, *end = b + have;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end)
        return rows + (*p != '#');
    off_t at = chunks.start + static_cast<off_t>(i) * static_cast<off_t>(chunks.block) - 1 + static_cast<off_t>(have);
    for (char more[256];;) {
        const size_t n = read_at(chunks.fd, more, sizeof more, at);
        const char *q = more;
        while (q < more + n && (*q == ' ' || *q == '\t'))
            ++q;
        if (q < more + n)
            return rows + (*q != '#');
        if (n < sizeof more)
            return rows + 1;
        at += static_cast<off_t>(n);
    }
}

void TolerantInput::normalize(const ChunkText &c) const
{
    char *const end = c.text + c.length;
    for (char *p = c.text; p < end && (p = static_cast<char *>(memchr(p, '\r', static_cast<size_t>(end - p)))); ++p)
        if (p + 1 < end ? p[1] == '\n' : c.final)
            *p = ' ';
    if (semicolons_)
        for (char *p = c.text; p < end && (p = static_cast<char *>(memchr(p, ';', static_cast<size_t>(end - p)))); ++p)
            *p = ',';
}

const char *TolerantInput::plain_line(const char *p, const char *region_end, double *values, int fields,
                                      unsigned long *missing) const
{
    unsigned long empty = 0;
    bool delimited = false;  // the separators just passed hold a delimiter
    // A comment line or a blank line, where a tab counts as a blank also
    // where it ends a field, is the slow path's to tell.
    const char *first = p;
    while (*first == ' ' || *first == '\t')
        ++first;
    if (*first == '#' || *first == '\n')
        return nullptr;
    while (class_of(*p) & BLANK_CHAR)
        ++p;
    for (int k = 0; k < fields; ++k) {
        // A delimiter right after the separators of the field before, or at
        // the start of the line, ends an empty field.
        if (class_of(*p) & DELIMITER) {
            values[k] = NOT_A_NUMBER;
            ++empty;
            for (++p; class_of(*p) & BLANK_CHAR;)
                ++p;
            delimited = true;
            continue;
        }
        if (*p == '\n') {
            if (!delimited || k + 1 < fields)
                return nullptr;
            values[k] = NOT_A_NUMBER;
            ++empty;
            break;
        }
        const char *q;
        if (!(begins_as_date(p) && read_iso_date(p, &values[k], &q) == 1)) {
            const char lead = *p == '-' ? p[1] : *p;
            if (!is_digit(lead) && lead != '.')
                return nullptr;
            if (!ascii_number::read_short_decimal(p, &values[k], &q)) {
                const auto [e, ec] = std::from_chars(p, region_end, values[k]);
                if (ec != std::errc())
                    return nullptr;
                q = e;
            }
        }
        // Blanks and at most one delimiter up to the next field.
        for (p = q; class_of(*p) & BLANK_CHAR;)
            ++p;
        delimited = class_of(*p) & DELIMITER;
        if (delimited) {
            for (++p; class_of(*p) & BLANK_CHAR;)
                ++p;
        } else if (p == q && *p != '\n') {
            return nullptr;
        }
    }
    *missing += empty;
    return *p == '\n' ? p : static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(region_end - p)));
}

ChunkResult TolerantInput::parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields,
                                       double *values, const FieldStore::Writer &writer, double *min, double *max)
{
    normalize(c);
    ChunkResult r;
    r.first_row = row;
    Tally t;
    t.first_row = row;
    char *p = c.text;
    char *const end = c.text + c.length;
    char *lines_end = end;  // behind the last line feed
    if (c.final) {
        char *nl = static_cast<char *>(memrchr(c.text, '\n', c.length));
        lines_end = nl ? nl + 1 : c.text;
    }
    for (;;) {
        TolerantLine line;
        char *next = nullptr;
        if (p < lines_end) {
            if (const char *nl = plain_line(p, lines_end, values, fields, &t.missing)) {
                line = TolerantLine::VALUES;
                next = const_cast<char *>(nl) + 1;
            } else {
                char *lf = static_cast<char *>(memchr(p, '\n', static_cast<size_t>(lines_end - p)));
                *lf = '\0';
                line = line_verdict(p, values, fields, &t.missing);
                next = lf + 1;
            }
        } else if (c.final) {
            *end = '\0';
            line = line_verdict(p, values, fields, &t.missing);
            if (line == TolerantLine::BLANK || line == TolerantLine::COMMENT)
                line = c.at_end ? TolerantLine::END : TolerantLine::BAD;
        } else {
            break;
        }
        if (line == TolerantLine::COMMENT) {
            ++t.comments;
            p = next;
            continue;
        }
        if (line == TolerantLine::BAD || line == TolerantLine::END) {
            r.end = line == TolerantLine::BAD ? ChunkEnd::BAD_LINE : ChunkEnd::DATA_ENDS;
            break;
        }
        if (r.rows == limit)
            break;  // more rows than counted: the input changed while it was read
        if (line == TolerantLine::BLANK) {
            ++t.blanks;
            writer.write_row(row + r.rows, nan_row_.items);
        } else {
            writer.write_row(row + r.rows, values);
            for (int k = 0; k < fields; ++k)
                move_bounds(values[k], min[k], max[k]);
            t.data_end = row + r.rows + 1;
        }
        ++r.rows;
        if (!next) {
            r.end = ChunkEnd::DATA_ENDS;
            break;
        }
        p = next;
    }
    std::lock_guard lock(mutex_);
    tallies_.push(t);
    return r;
}

long TolerantInput::comments_before(unsigned long rows) const
{
    std::lock_guard lock(mutex_);
    unsigned long n = 0;
    for (const Tally &t : tallies_)
        n += t.first_row <= rows ? t.comments : 0;
    return static_cast<long>(n);
}

int TolerantInput::finish(int fields, unsigned long stored, const char *name)
{
    unsigned long comments = comments_, gaps = 0, missing = missing_, data_end = 1;
    {
        std::lock_guard lock(mutex_);
        for (const Tally &t : tallies_) {
            if (t.first_row > stored)
                continue;
            comments += t.comments;
            gaps += t.blanks;
            missing += t.missing;
            data_end = std::max(data_end, t.data_end);
        }
    }
    // The rows of NaN after the last data row break no line.
    const unsigned long points = std::min(stored, data_end);
    if (finish_input(plot_, fields, points, name))
        return 1;
    if (plot_->flags & FLAG_VERBOSE)
        fprintf(stderr,
                "lumigraf Info: passed over %lu comment line(s), %lu heading line(s) and %lu blank line(s), "
                "broke the line at %lu of them (a row of nan each) and read %lu missing value(s) as nan "
                "in file: %s\n",
                comments, heading_.size ? 1ul : 0ul, blanks_ + gaps, gaps - std::min(gaps, stored - points), missing,
                name);
    return 0;
}
