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
#include <new>

#include "ascii_number.h"
#include "iso_date.h"
#include "read_file_utils.h"

namespace {

using ascii_number::is_digit;

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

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

std::unique_ptr<LineGrammar> tolerant_grammar(Plot *plot)
{
    LineGrammar *grammar = new (std::nothrow) TolerantGrammar(plot);
    LG_CHECK(NULL != grammar);
    return std::unique_ptr<LineGrammar>(grammar);
}

TolerantGrammar::TolerantGrammar(Plot *plot) : plot_(plot)
{
    decide_separators("");
}

void TolerantGrammar::decide_separators(const char *line)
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

bool TolerantGrammar::passes_over(char *line, size_t *length, bool last, LineTally *head)
{
    drop_carriage_return(line, length);
    const char *first = line;
    while (*first == ' ' || *first == '\t')
        ++first;
    const bool comment = *first == '#', blank = *first == '\0';
    // The input's end, after lines that hold no data.
    if (last && *length == 0) {
        decide_separators(heading_.size ? heading_.items : "");
        return false;
    }
    if (!comment && !blank) {
        const bool heading_allowed = !(plot_->flags & FLAG_READ_LABELS);
        if (!(heading_allowed && heading_.size == 0 && is_heading(line))) {
            decide_separators(heading_.size ? heading_.items : line);
            return false;
        }
        heading_.reserve(*length + 1);
        memcpy(heading_.items, line, *length + 1);
        heading_.size = *length + 1;
    }
    head->comments += comment;
    head->blanks += blank;
    return true;
}

void TolerantGrammar::append_word(Buffer<char> &text, const char *word, size_t length, int field) const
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

const char *TolerantGrammar::heading_labels(int fields)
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

int TolerantGrammar::read_fields(char *p, double *values, int fields, unsigned long *missing) const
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
            // A missing-value word is a missing value; a number that reads
            // as NaN (-nan, nan(12)) is a value as written, as the strict
            // reader reads it.
            *missing += date == 0 && is_missing_word(p, static_cast<size_t>(e - p));
        }
        ++k;
        fresh = after_delimiter = false;
        p = e;
    }
    return k;
}

const char *TolerantGrammar::bad_date(const char *line, size_t *length) const
{
    bool token_start = true;
    for (const char *p = line; *p; ++p) {
        const bool separator = class_of(*p) != 0;
        if (token_start && !separator && begins_as_date(p)) {
            double v;
            const char *after;
            if (read_iso_date(p, &v, &after) == -1) {
                // The date and a time after one space, up to the next separator.
                const char *e = p + 10;
                if (*e == ' ' && is_digit(e[1]) && is_digit(e[2]) && e[3] == ':')
                    ++e;
                while (*e && !class_of(*e))
                    ++e;
                *length = static_cast<size_t>(e - p);
                return p;
            }
        }
        token_start = separator;
    }
    return nullptr;
}

int TolerantGrammar::count_fields(char *line) const
{
    char *hash = strchr(line, '#');
    if (hash)
        *hash = '\0';
    const int n = read_fields(line, nullptr, INT_MAX, nullptr);
    if (hash)
        *hash = '#';
    return n;
}

LineVerdict TolerantGrammar::line_verdict(char *line, double *values, int fields, unsigned long *missing) const
{
    size_t length = strlen(line);
    drop_carriage_return(line, &length);
    if (char *hash = static_cast<char *>(memchr(line, '#', length))) {
        *hash = '\0';
        if (only_blanks(line))
            return LineVerdict::COMMENT;
    }
    if (only_blanks(line))
        return LineVerdict::BLANK;
    unsigned long found = 0;
    if (read_fields(line, values, fields, &found) != fields)
        return LineVerdict::BAD;
    *missing += found;
    return LineVerdict::VALUES;
}

LineVerdict TolerantGrammar::slow_line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                                       unsigned long *missing) const
{
    // Nothing after the last line feed: the input has ended.
    if (last && end == line)
        return at_end ? LineVerdict::END : LineVerdict::BAD;
    const LineVerdict v = line_verdict(line, values, fields, missing);
    // The last line of the input without a line feed, when it holds no data,
    // is a comment or a blank line like any other, and the input ends after
    // it; cut short by a read error, it is bad.
    if (last && !at_end && (v == LineVerdict::BLANK || v == LineVerdict::COMMENT))
        return LineVerdict::BAD;
    return v;
}

LineVerdict TolerantGrammar::line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                                  unsigned long *missing) const
{
    normalize_line(line, end);
    return slow_line(line, end, last, at_end, values, fields, missing);
}

unsigned long TolerantGrammar::rows_of(const ChunkText &c) const
{
    unsigned long rows = count_line_feeds(c.text, c.length) - comment_lines(c.text, c.length);
    if (c.final) {
        const char *nl = c.length ? static_cast<const char *>(memrchr(c.text, '\n', c.length)) : nullptr;
        const char *last = nl ? nl + 1 : c.text;
        rows += !begins_comment(last, c.text + c.length);
    }
    return rows;
}

unsigned long TolerantGrammar::count_rows(const FileChunks &chunks, long i, TextBuffer &buf) const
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

void TolerantGrammar::normalize(const ChunkText &c) const
{
    char *const end = c.text + c.length;
    for (char *p = c.text; p < end && (p = static_cast<char *>(memchr(p, '\r', static_cast<size_t>(end - p)))); ++p)
        if (p + 1 < end ? p[1] == '\n' : c.final)
            *p = ' ';
    if (semicolons_)
        for (char *p = c.text; p < end && (p = static_cast<char *>(memchr(p, ';', static_cast<size_t>(end - p)))); ++p)
            *p = ',';
}

void TolerantGrammar::normalize_line(char *line, char *end) const
{
    if (semicolons_)
        for (char *p = line; p < end && (p = static_cast<char *>(memchr(p, ';', static_cast<size_t>(end - p)))); ++p)
            *p = ',';
}

const char *TolerantGrammar::plain_line(const char *p, const char *region_end, double *values, int fields,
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

ChunkResult TolerantGrammar::parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields,
                                         double *values, const FieldStore::Writer &writer, double *min,
                                         double *max) const
{
    return parse_lines(*this, c, row, limit, fields, values, writer, min, max);
}

void TolerantGrammar::report(const LineTally &head, const LineTally &data, unsigned long stored, unsigned long points,
                             const char *name) const
{
    const unsigned long gaps = data.blanks;
    fprintf(stderr,
            "lumigraf Info: passed over %lu comment line(s), %lu heading line(s) and %lu blank line(s), "
            "broke the line at %lu of them (a row of nan each) and read %lu missing value(s) as nan "
            "in file: %s\n",
            head.comments + data.comments, heading_.size ? 1ul : 0ul, head.blanks + gaps,
            gaps - std::min(gaps, stored - points), head.missing + data.missing, name);
}
