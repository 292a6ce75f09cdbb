// The strict line rules.
//
// Within a chunk every line is a C string (a NUL byte inside it ends it, as
// a line read character by character into a string would). A token is
// converted the way sscanf "%lf" converts the remaining text of the line:
// leading white space is skipped and the longest leading part that forms a
// number is taken. The common token, a plain decimal number that runs up to
// a separator or white space, is converted with std::from_chars, which
// rounds exactly as strtod (and so sscanf) does, and one of at most 15
// digits without exponent by a single exact division, which rounds the same
// way. Every other token (a leading '+', hexadecimal, inf or nan, a number
// with trailing text, a value out of range) is converted with sscanf itself,
// so each value and verdict is that of sscanf.
//
// A data line whose tokens are all of the common kind and that ends in a
// line feed is converted straight from the buffer (plain_line); every other
// line is split off as a C string first (convert_data_line).
//
// After each conversion the reader moves past the separators, the token and
// the separators that follow it; sscanf, on the other hand, skips every kind
// of white space. The two differ on a token made only of carriage returns,
// vertical tabs or form feeds: sscanf reads through it into the next token,
// while the reader moves past that token alone, and both effects are kept.
#include "strict_lines.h"

#include <charconv>
#include <cstring>
#include <new>

#include "ascii_number.h"
#include "check.h"

namespace {

using namespace ascii_number;

// The line feed that ends a line starting at p whose first `fields` tokens
// are plain numbers that from_chars takes whole, each followed by a
// separator or the line feed, or null for any other line. The line ends
// before region_end. For such a line every step of convert_data_line gives
// the same values.
const char *plain_decimal_line(const char *p, const char *region_end, double *values, int fields)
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
        if (!((class_of(*q) & SEPARATOR) || *q == '\n'))
            return nullptr;
        p = q;
        while (class_of(*p) & SEPARATOR)
            ++p;
        if (*p == '\n' && k + 1 < fields)
            return nullptr;
    }
    return *p == '\n' ? p : static_cast<const char *>(memchr(p, '\n', static_cast<size_t>(region_end - p)));
}

}  // namespace

int count_tokens(const char *line)
{
    int tokens = 0;
    for (const char *p = line;;) {
        while (class_of(*p) & SEPARATOR)
            ++p;
        if (*p == '\0')
            return tokens;
        ++tokens;
        while (!(class_of(*p) & (SEPARATOR | LINE_END)))
            ++p;
    }
}

int convert_data_line(char *line, const char *end, bool at_end, double *values, int fields)
{
    char *b = line;
    char *token = b;
    while (class_of(*token) & SEPARATOR)
        ++token;
    if (*token == '\0')
        return at_end ? -1 : -2;
    for (int k = 0; k < fields; ++k) {
        char *s = b;
        while (class_of(*s) & SPACE)
            ++s;
        if (*s == '\0')
            return -2;
        bool whole;
        char *after;
        if (!read_number(s, end, &values[k], &whole, &after))
            return -2;
        // Move past the token that starts at `token` and its separators.
        if (whole && s == token && (class_of(*after) & (SEPARATOR | LINE_END))) {
            b = after;
        } else {
            b = token;
            while (!(class_of(*b) & (SEPARATOR | LINE_END)))
                ++b;
        }
        while (class_of(*b) & SEPARATOR)
            ++b;
        token = b;
    }
    return fields;
}

int readin_data_line(FILE *stream, char *line, double *values, int fields)
{
    return convert_data_line(line, line + strlen(line), feof(stream) != 0, values, fields);
}

namespace {

// The strict rules, as the chunk loop takes them.
struct StrictRules {
    static constexpr bool PASSES_OVER_LINES = false;
    static constexpr bool READS_TAIL = false;

    void prepare(const ChunkText &) const {}

    const char *plain_line(const char *p, const char *lines_end, double *values, int fields, unsigned long *) const
    {
        return plain_decimal_line(p, lines_end, values, fields);
    }

    LineVerdict slow_line(char *line, char *end, bool, bool at_end, double *values, int fields, unsigned long *) const
    {
        const int result = convert_data_line(line, end, at_end, values, fields);
        return result == fields ? LineVerdict::VALUES : result == -1 ? LineVerdict::END : LineVerdict::BAD;
    }
};

// Lines of a chunk, the last line of the input among them.
unsigned long lines_of(const ChunkText &c)
{
    return count_line_feeds(c.text, c.length) + (c.final ? 1 : 0);
}

class StrictGrammar final : public LineGrammar {
public:
    bool passes_over(char *, size_t *, bool, LineTally *) override { return false; }

    int count_fields(char *line) const override { return count_tokens(line); }

    LineVerdict line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                     unsigned long *missing) const override
    {
        return StrictRules{}.slow_line(line, end, last, at_end, values, fields, missing);
    }

    unsigned long rows_of(const ChunkText &c) const override { return lines_of(c); }

    // A line that gives the values has at least one character and a
    // separator or line feed for each.
    unsigned long most_rows(const ChunkText &c, int fields) const override
    {
        return (c.length + 1) / (2 * static_cast<unsigned long>(fields));
    }

    unsigned long count_rows(const FileChunks &chunks, long i, TextBuffer &buf) const override
    {
        return chunks.count(i, buf);
    }

    ChunkResult parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields, double *values,
                            const FieldStore::Writer &writer, double *min, double *max) const override
    {
        return parse_lines(StrictRules{}, c, row, limit, fields, values, writer, min, max);
    }
};

}  // namespace

std::unique_ptr<LineGrammar> strict_grammar()
{
    LineGrammar *grammar = new (std::nothrow) StrictGrammar;
    LG_CHECK(NULL != grammar);
    return std::unique_ptr<LineGrammar>(grammar);
}
