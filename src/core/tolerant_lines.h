// The line rules of --tolerant, with which the ASCII reader and the live
// view read the files of other programs. Before the first data line, comment
// lines, blank lines and one heading are passed over; the heading's words
// become labels. In the data, a comment line is passed over, a blank line
// becomes a row of NaN in every field, which breaks the plot's line there,
// and an empty field or a missing-value word (-, ?, NA, NaN, null) reads as
// NaN. A '#' starts a comment anywhere in a line, a carriage return before a
// line feed is dropped, ISO 8601 dates and date-times read as seconds since
// 1970 UTC (iso_date), and a semicolon separates like a comma when the
// heading (or, without one, the first data line) has semicolons and no
// comma. Every other token is read as the strict reader reads it, and a line
// that gives too few values is a bad line, reported with its line number.
//
// The rules work on the reader's chunks, on several threads at once: a chunk
// gives a row for each of its lines but its comment lines, which a search for
// '#' finds, so that the rows before a chunk are known from the chunks before
// it as they are for the strict reader. The rows of NaN after the last data
// row are cut off at the end.
//
// Where a rule goes: what a token reads as, token_value (and the common
// line's fast path, plain_line, for a kind of token common in data); what a
// whole line is, line_verdict; what the head passes over, passes_over and
// is_heading; the labels of a heading, heading_labels; what a chunk's text
// becomes before it is read (line endings, separators), normalize, and the
// same for one line, normalize_line; which lines give no row, rows_of and
// count_rows, which must agree with line_verdict. The differential tests
// hold the fast path to the slow one.
#pragma once

#include <array>
#include <memory>

#include "buffer.h"
#include "core_records.h"
#include "line_grammar.h"

// Drops the carriage return that ends a line of *length characters.
void drop_carriage_return(char *line, size_t *length);

// The rules of --tolerant as a line grammar; its head reads the labels and
// the label separator of plot.
std::unique_ptr<LineGrammar> tolerant_grammar(Plot *plot);

class TolerantGrammar final : public LineGrammar {
public:
    explicit TolerantGrammar(Plot *plot);

    bool passes_over(char *line, size_t *length, bool last, LineTally *head) override;
    void label_line(char *line, size_t *length) const override { drop_carriage_return(line, length); }
    int count_fields(char *line) const override;
    const char *bad_date(const char *line, size_t *length) const override;
    const char *heading_labels(int fields) override;
    LineVerdict line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                     unsigned long *missing) const override;
    unsigned long rows_of(const ChunkText &c) const override;
    unsigned long most_rows(const ChunkText &c, int) const override { return rows_of(c); }
    unsigned long count_rows(const FileChunks &chunks, long i, TextBuffer &buf) const override;
    ChunkResult parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields, double *values,
                            const FieldStore::Writer &writer, double *min, double *max) const override;
    bool reads_missing_values() const override { return true; }
    void report(const LineTally &head, const LineTally &data, unsigned long stored, unsigned long points,
                const char *name) const override;

    // The rules as the chunk loop (parse_lines) takes them.
    static constexpr bool PASSES_OVER_LINES = true;
    // Carriage returns before line feeds become spaces, and semicolons
    // commas when they separate.
    void prepare(const ChunkText &c) const { normalize(c); }
    // The line feed that ends the line at p when it is a common line that
    // gives its values as read_fields would, or null. Inlined into the chunk
    // loop, where it is called once a line.
    [[gnu::always_inline]] inline const char *plain_line(const char *p, const char *region_end, double *values,
                                                         int fields, unsigned long *missing) const;
    // The verdict of a line made plain by prepare.
    LineVerdict slow_line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                          unsigned long *missing) const;

private:
    enum : unsigned char { BLANK_CHAR = 1, DELIMITER = 2, LINE_END = 4 };
    unsigned char class_of(char c) const { return classes_[static_cast<unsigned char>(c)]; }

    // Fixes the separators of the input from its heading or first data line.
    void decide_separators(const char *line);
    // What a line (a C string) gives; its values are stored, its missing
    // values counted.
    LineVerdict line_verdict(char *line, double *values, int fields, unsigned long *missing) const;
    // The first `fields` values of a line without its comment, or only their
    // count when values is null; -1 at a token that is no value.
    int read_fields(char *line, double *values, int fields, unsigned long *missing) const;
    void normalize(const ChunkText &c) const;
    // The same for one line [line, end), not yet made plain.
    void normalize_line(char *line, char *end) const;
    // Appends a label word (length 0: the field's default label).
    void append_word(Buffer<char> &text, const char *word, size_t length, int field) const;

    Plot *plot_;
    std::array<unsigned char, 256> classes_{};
    bool commas_ = false, semicolons_ = false, tabs_ = false;  // what the deciding line has
    Buffer<char> heading_;                                     // the heading line, NUL-terminated; empty without one
    Buffer<char> labels_;                                      // the label text made of it
};
