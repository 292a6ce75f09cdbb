// Reader of the ASCII data format.
//
// The input is taken in large blocks and split into lines in place; each line
// is a C string (a NUL byte inside it ends it, as a line read character by
// character into a string would). A token is converted the way sscanf "%lf"
// converts the remaining text of the line: leading white space is skipped and
// the longest leading part that forms a number is taken. The common token, a
// plain decimal number that runs up to a separator or white space, is
// converted with std::from_chars, which rounds exactly as strtod (and so
// sscanf) does, and one of at most 15 digits without exponent by a single
// exact division, which rounds the same way. Every other token (a leading '+', hexadecimal, inf or nan,
// a number with trailing text, a value out of range) is converted with sscanf
// itself, so each value and verdict is that of sscanf.
//
// A data line whose tokens are all of the common kind and that ends in a
// line feed already in the buffer is converted straight from the buffer;
// every other line is split off as a C string first.
//
// After each conversion the reader moves past the separators, the token and
// the separators that follow it; sscanf, on the other hand, skips every kind
// of white space. The two differ on a token made only of carriage returns,
// vertical tabs or form feeds: sscanf reads through it into the next token,
// while the reader moves past that token alone, and both effects are kept.
#include "read_ascii_file.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <memory>

#include "read_file_utils.h"

namespace {

constexpr size_t BLOCK_BYTES = 1 << 20;  // bytes read from the stream at a time

// Character classes of the line scanner.
enum : unsigned char {
    SEP = 1,    // separates tokens: space, tab, comma
    SPACE = 2,  // white space that sscanf skips before a number
    STOP = 4,   // cannot continue a number: separators, white space, NUL
    END = 8,    // the NUL that ends the line
};

constexpr std::array<unsigned char, 256> char_class = [] {
    std::array<unsigned char, 256> t{};
    t[' '] = t['\t'] = SEP | SPACE | STOP;
    t[','] = SEP | STOP;
    t['\n'] = t['\v'] = t['\f'] = t['\r'] = SPACE | STOP;
    t['\0'] = STOP | END;
    return t;
}();

inline unsigned char cls(char c) { return char_class[static_cast<unsigned char>(c)]; }

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct FreeDeleter {
    void operator()(void *p) const { free(p); }
};

// Powers of ten that a double holds exactly.
constexpr std::array<double, 16> exact_power_of_ten = [] {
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
bool read_short_decimal(const char *s, double *value, const char **after)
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
    if (digits == 0 || digits > 15 || !(cls(*p) & STOP))
        return false;
    const double v = static_cast<double>(m) / exact_power_of_ten[static_cast<size_t>(fraction)];
    *value = negative ? -v : v;
    *after = p;
    return true;
}

// Converts the number at s, which is not white space, as sscanf "%lf" does.
// *whole tells that the number is the whole rest of its token and that *after
// is the character behind it.
bool read_number(char *s, const char *end, double *value, bool *whole, char **after)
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
        if (ec == std::errc() && (cls(*p) & STOP)) {
            *whole = true;
            *after = const_cast<char *>(p);
            return true;
        }
    }
    // sscanf stops at the first character that cannot continue a number, so
    // the text up to the next separator, white space or NUL is all it reads.
    char *e = s;
    while (!(cls(*e) & STOP))
        ++e;
    const char saved = *e;
    *e = '\0';
    const bool ok = sscanf(s, "%lf", value) == 1;
    *e = saved;
    *whole = false;
    return ok;
}

// The input split into lines in place, from blocks read from the stream.
struct LineSource {
    FILE *stream;
    std::unique_ptr<char, FreeDeleter> buffer;
    size_t capacity = 0;    // usable bytes; one more is allocated for a NUL
    size_t begin = 0;       // start of the next line
    size_t filled = 0;      // bytes in the buffer
    size_t searched = 0;    // bytes from begin on known to hold no line feed
    size_t complete = 0;    // end of the last line feed in the buffer, plus one
    bool exhausted = false; // the stream delivered less than asked
    bool typed;             // a terminal: read a line at a time, as it is typed

    explicit LineSource(FILE *s) : stream(s)
    {
        const int fd = fileno(s);
        typed = fd >= 0 && isatty(fd);
        grow(BLOCK_BYTES);
    }

    void grow(size_t bytes)
    {
        char *p;
        LG_CHECK(NULL != (p = (char *) realloc(buffer.get(), bytes + 1)));
        buffer.release();
        buffer.reset(p);
        capacity = bytes;
    }

    // The next line, NUL-terminated in place without its line feed; at its
    // end, empty lines. *at_end tells that the line was ended by the end of
    // the input (and the stream reports its end) rather than by a line feed.
    char *next(size_t *length, bool *at_end)
    {
        char *b = buffer.get();
        for (;;) {
            if (char *nl = static_cast<char *>(memchr(b + begin + searched, '\n',
                                                      filled - begin - searched))) {
                char *line = b + begin;
                *nl = '\0';
                *length = static_cast<size_t>(nl - line);
                begin += *length + 1;
                searched = 0;
                *at_end = false;
                return line;
            }
            searched = filled - begin;
            if (exhausted) {
                char *line = b + begin;
                *length = filled - begin;
                line[*length] = '\0';
                begin = filled;
                searched = 0;
                *at_end = feof(stream) != 0;
                return line;
            }
            refill();
            b = buffer.get();
        }
    }

    // Moves the unfinished line to the front, grows the buffer when that line
    // fills it, and reads more.
    void refill()
    {
        char *b = buffer.get();
        if (begin > 0) {
            memmove(b, b + begin, filled - begin);
            filled -= begin;
            begin = 0;
        }
        if (filled == capacity)
            grow(capacity * 2);
        if (typed) {
            // A bad line is reported as soon as it is typed, not at the end.
            int c = 0;
            while (filled < capacity && (c = getc(stream)) != EOF) {
                buffer.get()[filled++] = static_cast<char>(c);
                if (c == '\n')
                    break;
            }
            if (c == EOF)
                exhausted = true;
        } else {
            const size_t want = capacity - filled;
            const size_t got = fread(buffer.get() + filled, 1, want, stream);
            filled += got;
            if (got < want)
                exhausted = true;
        }
        const void *nl = memrchr(buffer.get() + begin, '\n', filled - begin);
        complete = nl ? static_cast<size_t>(static_cast<const char *>(nl) - buffer.get()) + 1 : 0;
    }

    // Converts the next line as convert_data_line does, taking the common
    // line (plain numbers between blanks and commas, ended by a line feed)
    // straight from the buffer.
    int next_converted(double *values, int fields)
    {
        if (begin < complete) {
            char *b = buffer.get();
            if (const char *nl = plain_line(b + begin, b + complete, values, fields)) {
                begin = static_cast<size_t>(nl - b) + 1;
                searched = 0;
                return fields;
            }
        }
        size_t length;
        bool at_end;
        char *line = next(&length, &at_end);
        return convert_data_line(line, line + length, at_end, values, fields);
    }

    // The line feed that ends a line starting at p whose first `fields`
    // tokens are plain numbers that from_chars takes whole, each followed by
    // a separator or the line feed, or null for any other line. For such a
    // line every step of convert_data_line gives the same values.
    static const char *plain_line(const char *p, const char *region_end, double *values, int fields)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        for (int k = 0; k < fields; ++k) {
            const char lead = *p == '-' ? p[1] : *p;
            if (!is_digit(lead) && lead != '.')
                return nullptr;
            const char *q;
            if (!read_short_decimal(p, &values[k], &q)) {
                const auto [end, ec] = std::from_chars(p, region_end, values[k]);
                if (ec != std::errc())
                    return nullptr;
                q = end;
            }
            if (!((cls(*q) & SEP) || *q == '\n'))
                return nullptr;
            p = q;
            while (cls(*p) & SEP)
                ++p;
            if (*p == '\n' && k + 1 < fields)
                return nullptr;
        }
        return *p == '\n' ? p : static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(region_end - p)));
    }
};

// Appends a label line to the label text, after the separator when there is
// text already.
void append_labels(Plot *plot, const char *line)
{
    const size_t add = strlen(line);
    if (plot->labels == nullptr) {
        LG_CHECK(NULL != (plot->labels = (char *) malloc(add + 1)));
        memcpy(plot->labels, line, add + 1);
        return;
    }
    const size_t have = strlen(plot->labels);
    LG_CHECK(NULL != (plot->labels = (char *) realloc(plot->labels, have + 1 + add + 1)));
    plot->labels[have] = plot->label_separator;
    memcpy(plot->labels + have + 1, line, add + 1);
}

}  // namespace

int count_tokens(const char *line)
{
    int tokens = 0;
    for (const char *p = line;;) {
        while (cls(*p) & SEP)
            ++p;
        if (*p == '\0')
            return tokens;
        ++tokens;
        while (!(cls(*p) & (SEP | END)))
            ++p;
    }
}

int convert_data_line(char *line, const char *end, bool at_end, double *values, int fields)
{
    char *b = line;
    char *token = b;
    while (cls(*token) & SEP)
        ++token;
    if (*token == '\0')
        return at_end ? -1 : -2;
    for (int k = 0; k < fields; ++k) {
        char *s = b;
        while (cls(*s) & SPACE)
            ++s;
        if (*s == '\0')
            return -2;
        bool whole;
        char *after;
        if (!read_number(s, end, &values[k], &whole, &after))
            return -2;
        // Move past the token that starts at `token` and its separators.
        if (whole && s == token && (cls(*after) & (SEP | END))) {
            b = after;
        } else {
            b = token;
            while (!(cls(*b) & (SEP | END)))
                ++b;
        }
        while (cls(*b) & SEP)
            ++b;
        token = b;
    }
    return fields;
}

int readin_data_line(FILE *stream, char *line, double *values, int fields)
{
    return convert_data_line(line, line + strlen(line), feof(stream) != 0, values, fields);
}

int read_ascii_file(FILE *stream, const char *name, Plot *plot)
{
    LineSource source(stream);
    size_t length;
    bool at_end;

    for (int i = 0; i < plot->skip_lines; ++i)
        source.next(&length, &at_end);
    if ((plot->flags & FLAG_VERBOSE) && plot->skip_lines > 0)
        fprintf(stderr, "lumigraf Info: skipped the first %d line(s) in reading in file: %s\n",
                plot->skip_lines, name);
    long lines_before = plot->skip_lines;
    if (plot->flags & FLAG_READ_LABELS) {
        const char *line = source.next(&length, &at_end);
        ++lines_before;
        if (!(plot->flags & FLAG_LABELS_GIVEN)) {
            append_labels(plot, line);
            if (plot->flags & FLAG_VERBOSE)
                fprintf(stderr, "lumigraf Info: read in labels <%s> from file: %s\n", line, name);
        }
    }

    char *line = source.next(&length, &at_end);
    const int fields = count_tokens(line);
    if (fields == 0) {
        fprintf(stderr, "lumigraf ERROR: can't read any data from line number %d (shown below) "
                        "from file: %s\nIs it binary data?\n%s\n",
                static_cast<int>(lines_before + 1), name, line);
        return 1;
    }
    double *values;
    LG_CHECK(NULL != (values = (double *) malloc(sizeof(double) * static_cast<size_t>(fields))));
    std::unique_ptr<double, FreeDeleter> values_owner(values);
    // The first line is converted before any storage for its fields exists.
    int result = convert_data_line(line, line + length, at_end, values, fields);
    if (result != fields) {
        fprintf(stderr, "lumigraf ERROR: can't read any data from line number %d from file: %s\n"
                        "Is it binary data?\n",
                static_cast<int>(lines_before + 1), name);
        return 1;
    }

    plot->dim += fields;
    realloc_plot_data_and_max_min(plot, fields);
    Data **cursors;
    LG_CHECK(NULL != (cursors = (Data **) malloc(sizeof(Data *) * static_cast<size_t>(fields))));
    std::unique_ptr<Data *, FreeDeleter> cursors_owner(cursors);
    unsigned long capacity = 0;
    add_data_size(plot, cursors, fields, &capacity);
    double *max = plot->max + (plot->dim - fields);
    double *min = plot->min + (plot->dim - fields);
    for (int k = 0; k < fields; ++k)
        max[k] = min[k] = values[k];

    unsigned long stored = 0;
    while (result == fields) {
        if (cursors[0] == nullptr)
            add_data_size(plot, cursors, fields, &capacity);
        for (int k = 0; k < fields; ++k) {
            const double v = values[k];
            cursors[k]->value = v;
            if (v > max[k])
                max[k] = v;
            if (v < min[k])
                min[k] = v;
            cursors[k] = cursors[k]->next;
        }
        ++stored;
        result = source.next_converted(values, fields);
    }
    if (result == -2) {
        fprintf(stderr, "lumigraf ERROR: Error reading data in line number %ld in file: %s\n",
                lines_before + static_cast<long>(stored) + 1, name);
        return 1;
    }

    if (check_data_size(plot, fields, stored))
        return 1;
    LG_CHECK(NULL != (plot->num_points = (unsigned long *) realloc(
                          plot->num_points, sizeof(unsigned long) * static_cast<size_t>(plot->dim))));
    for (int k = plot->dim - fields; k < plot->dim; ++k)
        plot->num_points[k] = stored;
    verbose_read_report(plot, stored, fields, name);
    return 0;
}
