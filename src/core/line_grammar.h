// How the lines of an ASCII input are read: the line grammar that the
// ASCII reader and the live view take as a value. Two grammars implement it,
// the strict rules (strict_lines) and the rules of --tolerant
// (tolerant_lines); the reading around them (the head, the chunks and their
// threads, the end) is written once, in ascii_head, read_ascii_file and
// watch_input. A grammar tells
//   - for the head: which lines before the first data line are passed over
//     (comments, blank lines, a heading) and the labels a heading gives;
//   - the number of fields of the first data line;
//   - a line's verdict and its values;
//   - the rows a chunk holds, counted from its text or from a file's block
//     alone, and the rows of a chunk parsed into the store;
//   - the report of what was passed over, at the end.
// The chunk loop, parse_lines below, is a template over a grammar's own line
// rules, so that the common line is converted by code inlined into the loop:
// the grammar is chosen once a chunk (one virtual call), never once a line.
#pragma once

#include <cstring>
#include <limits>
#include <memory>

#include "core_records.h"
#include "read_ascii_chunks.h"
#include "read_chunks.h"
#include "read_file_utils.h"

// What a line gives.
enum class LineVerdict {
    VALUES,   // the values of the fields
    BLANK,    // nothing but blanks: a break in the plot's line, a row of NaN
    COMMENT,  // passed over, giving no row
    HEADING,  // a heading again: passed over, giving no row
    END,      // the input ends: nothing after its last line feed, or (strict) a last line
              // without tokens
    BAD,      // too few values, or a token that is no value
};

class LineGrammar {
public:
    virtual ~LineGrammar() = default;

    // The first line of the input, before the head takes it: the line
    // without what only marks the input's start (a byte-order mark).
    virtual char *input_start(char *line, size_t *) const { return line; }
    // The head. Whether a line before the first data line is passed over (a
    // comment, a blank line or a heading), counted in *head; the line is a C
    // string of *length characters, ended by a line feed unless `last`, and
    // may lose its line ending's carriage return. The first line not passed
    // over is the first data line, from which the grammar takes what it
    // decides for the whole input (its separators).
    virtual bool passes_over(char *line, size_t *length, bool last, LineTally *head) = 0;
    // A label line (-R) as it is read, before it becomes labels.
    virtual void label_line(char *, size_t *) const {}
    // The number of fields of the first data line.
    virtual int count_fields(char *line) const = 0;
    // A token of a bad line (a C string, as line() left it) that begins as
    // a date and is none, and its length in *length; null when there is none
    // or the grammar reads no dates.
    virtual const char *bad_date(const char *, size_t *) const { return nullptr; }
    // The label text of a heading for an input of `fields` fields, to be
    // appended to the labels; null when the input had none.
    virtual const char *heading_labels(int) { return nullptr; }

    // A line's verdict and values: the line [line, end) is a C string (end
    // is its NUL), ended by a line feed unless `last`, the input's last line,
    // which its end ended when at_end (a read error otherwise). The missing
    // values read as NaN are counted in *missing.
    virtual LineVerdict line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                             unsigned long *missing) const = 0;

    // The rows a chunk gives when all its lines are good, its final line
    // among them.
    virtual unsigned long rows_of(const ChunkText &c) const = 0;
    // The rows that the good lines of a chunk can make at most, however
    // many lines it holds, for room in the store.
    virtual unsigned long most_rows(const ChunkText &c, int fields) const = 0;
    // The rows of chunk i of a file, counted from its block alone; equal to
    // rows_of of the chunk that FileChunks::read reads.
    virtual unsigned long count_rows(const FileChunks &chunks, long i, TextBuffer &buf) const = 0;
    // Converts the lines of a chunk into the rows from `row` on, at most
    // `limit` rows, writes them through the writer and moves the bounds;
    // may be called on several threads at once.
    virtual ChunkResult parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields,
                                    double *values, const FieldStore::Writer &writer, double *min,
                                    double *max) const = 0;

    // Whether missing values read as NaN, which the check that a function
    // plot's x increases passes over.
    virtual bool reads_missing_values() const { return false; }

    // The end: with -v, the report of the lines passed over and the values
    // missing, once `stored` rows are in, of which `points` count.
    virtual void report(const LineTally &, const LineTally &, unsigned long, unsigned long, const char *) const {}
};

// The grammar of plot's ASCII inputs: the rules of --tolerant with
// FLAG_TOLERANT, the strict rules otherwise. A tolerant grammar reads the
// labels and flags of plot at its head.
std::unique_ptr<LineGrammar> grammar_for(Plot *plot);

// The chunk loop of every grammar. Rules has
//   static constexpr bool PASSES_OVER_LINES: lines may give no row;
//   void prepare(const ChunkText &c) const: the chunk's text made plain in place;
//   const char *plain_line(const char *p, const char *lines_end, double *values, int fields,
//                          unsigned long *missing) const:
//       the line feed that ends the common line at p, its values converted, or null;
//   LineVerdict slow_line(char *line, char *end, bool last, bool at_end, double *values, int fields,
//                         unsigned long *missing) const: the verdict of every other line.
// Converts the lines of a chunk into the rows from `row` on, as the lines
// would be converted one by one, writes them through the writer and moves
// the bounds; stops at the first bad line, at the end of the data, or after
// `limit` rows (then a line beyond them tells that the input changed while
// it was read). The common line is taken straight from the buffer, every
// other one as a C string of its own.
template <typename Rules>
ChunkResult parse_lines(const Rules &rules, const ChunkText &c, unsigned long row, unsigned long limit, int fields,
                        double *values, const FieldStore::Writer &writer, double *min, double *max)
{
    rules.prepare(c);
    ChunkResult r;
    r.first_row = row;
    LineTally t;  // a local of its own, kept in registers rather than in the result
    char *p = c.text;
    char *const end = c.text + c.length;
    char *lines_end = end;  // behind the last line feed
    if (c.final) {
        char *nl = static_cast<char *>(memrchr(c.text, '\n', c.length));
        lines_end = nl ? nl + 1 : c.text;
    }
    for (;;) {
        // Without lines that give no row, the rows counted are all there is.
        if constexpr (!Rules::PASSES_OVER_LINES)
            if (r.rows >= limit)
                break;
        LineVerdict line;
        char *next = nullptr;
        if (p < lines_end) {
            if (const char *nl = rules.plain_line(p, lines_end, values, fields, &t.missing)) {
                line = LineVerdict::VALUES;
                next = const_cast<char *>(nl) + 1;
            } else {
                char *lf = static_cast<char *>(memchr(p, '\n', static_cast<size_t>(lines_end - p)));
                *lf = '\0';
                line = rules.slow_line(p, lf, false, false, values, fields, &t.missing);
                next = lf + 1;
            }
        } else if (c.final) {
            *end = '\0';
            line = rules.slow_line(p, end, true, c.at_end, values, fields, &t.missing);
        } else {
            break;
        }
        if (line == LineVerdict::COMMENT || line == LineVerdict::HEADING) {
            ++(line == LineVerdict::COMMENT ? t.comments : t.headings);
            if (!next) {
                r.end = ChunkEnd::DATA_ENDS;  // the input's last line, without a line feed
                break;
            }
            p = next;
            continue;
        }
        if (line == LineVerdict::BAD || line == LineVerdict::END) {
            r.end = line == LineVerdict::BAD ? ChunkEnd::BAD_LINE : ChunkEnd::DATA_ENDS;
            break;
        }
        if (r.rows == limit)
            break;  // more rows than counted: the input changed while it was read
        if (line == LineVerdict::BLANK) {
            ++t.blanks;
            for (int k = 0; k < fields; ++k)
                values[k] = std::numeric_limits<double>::quiet_NaN();
            writer.write_row(row + r.rows, values);
            writer.mark_blank(row + r.rows);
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
    r.tally = t;
    return r;
}
