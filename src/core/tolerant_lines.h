// The line rules of --tolerant, with which the ASCII reader reads the files
// of other programs. Before the first data line, comment lines, blank lines
// and one heading are passed over; the heading's words become labels. In the
// data, a comment line is passed over, a blank line becomes a row of NaN in
// every field, which breaks the plot's line there, and an empty field or a
// missing-value word (-, ?, NA, NaN, null) reads as NaN. A '#' starts a
// comment anywhere in a line, a carriage return before a line feed is
// dropped, ISO 8601 dates and date-times read as seconds since 1970 UTC, and
// a semicolon separates like a comma when the heading (or, without one, the
// first data line) has semicolons and no comma. Every other token is read as
// the strict reader reads it, and a line that gives too few values is a bad
// line, reported with its line number.
//
// The rules work on the reader's chunks, on several threads at once: a chunk
// gives a row for each of its lines but its comment lines, which a search for
// '#' finds, so that the rows before a chunk are known from the chunks before
// it as they are for the strict reader. The rows of NaN after the last data
// row are cut off at the end.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "buffer.h"
#include "core_records.h"
#include "date_format.h"
#include "read_ascii_chunks.h"
#include "read_chunks.h"
#include "read_file_utils.h"

// What a line gives under the tolerant rules.
enum class TolerantLine {
    VALUES,   // the values of the fields
    BLANK,    // nothing but blanks: a break in the plot's line
    COMMENT,  // its first non-blank character is '#'
    HEADING,  // a heading again, or a comment that repeats the comment heading
    END,      // the input's last line, without data, at its end
    BAD,      // too few values, or a token that is no value
};

// Reads ISO 8601 dates and date-times (2024-03-05, 2024-03-05T14:30:00,
// 2024-03-05 14:30:00.250, with an optional Z or offset +hh:mm, +hhmm or
// +hh) at s as seconds since 1970-01-01 UTC. 1 and *after behind it when s
// holds one, 0 when s does not begin with four digits, '-', two digits, '-'
// and two digits, -1 when it does but is no valid date or time.
int read_iso_date(const char *s, double *value, const char **after);

// Drops the carriage return that ends a line of *length characters.
void drop_carriage_return(char *line, size_t *length);

// The line behind a UTF-8 byte-order mark that begins it, *length less the
// mark's three bytes; the line itself without one.
char *drop_byte_order_mark(char *line, size_t *length);

// Turns every comma between two digits of a C string into a point, as
// --decimal-comma reads it.
void decimal_commas_to_points(char *text, size_t length);

class TolerantInput {
public:
    explicit TolerantInput(Plot *plot);

    // The first data line, after the comment, blank and heading lines before
    // it, which move *lines_before on; as LineSource::next. At the end of
    // the input, the empty line there.
    char *first_data_line(LineSource &source, long *lines_before, size_t *length, bool *at_end);

    // The label text of the heading for an input of `fields` fields, to be
    // appended to the labels: one word for every field (the heading's, or
    // field-N where it has none), after words for the fields of earlier
    // inputs that gave none. Null without a heading.
    const char *heading_labels(int fields);

    // The number of fields of the first data line, whose tokens decide what
    // each field holds: numbers (dates among them), dates in the format of
    // --date-format, or text.
    int count_fields(char *line);

    // Converts the first data line (a C string); fields when it gives them.
    // Marks the fields' kinds (field_kinds.h).
    int convert_first(char *line, double *values, int fields);

    // Rows that a chunk gives: its lines that are not comment lines, its
    // final line among them.
    unsigned long rows_of(const ChunkText &c) const;

    // The rows of chunk i of a file, counted from its block alone (as
    // FileChunks::count counts its lines) and the first characters of its
    // last line; equal to rows_of of the chunk that FileChunks::read reads.
    unsigned long count_rows(const FileChunks &chunks, long i, TextBuffer &buf) const;

    // Converts the lines of a chunk into the rows from `row` on, as
    // parse_chunk does for the strict reader, at most `limit` rows; may be
    // called on several threads at once.
    ChunkResult parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields, double *values,
                            const FieldStore::Writer &writer, double *min, double *max);

    // Comment and heading lines among the data before the bad line that
    // follows `rows` stored rows.
    long comments_before(unsigned long rows) const;

    // The end of the input once `stored` rows are in: its points are those up
    // to the last data row; then as finish_input, and with -v the tolerant
    // reading's report.
    int finish(int fields, unsigned long stored, const char *name);

private:
    // What a field holds, as its token in the first data line shows.
    enum class Kind : unsigned char {
        NUMBER,    // numbers, ISO dates, missing values
        ISO_DATE,  // the same, its first value an ISO date
        FORMAT,    // dates in the format of --date-format, missing values
        TEXT,      // anything: NaN throughout
    };

    // What the lines of a chunk gave besides rows.
    struct Tally {
        unsigned long first_row = 0;
        unsigned long comments = 0, headings = 0, blanks = 0, missing = 0;
        unsigned long data_end = 0;  // the row after the chunk's last data row; 0 when it has none
    };

    enum : unsigned char { BLANK_CHAR = 1, DELIMITER = 2, LINE_END = 4 };
    unsigned char class_of(char c) const { return classes_[static_cast<unsigned char>(c)]; }

    // Fixes the separators of the input from its heading or first data line.
    void decide_separators(const char *line);
    // Whether a line before the first data line holds no value (a number, a
    // date or a missing-value word) and so is a heading line.
    bool holds_no_value(char *line) const;
    // Whether a line (a C string without its carriage return) is one of the
    // heading lines.
    bool is_heading_again(const char *line, size_t length) const;
    // found(offset) for every line among n bytes of lines that is h, perhaps
    // with blanks and a carriage return after it, ended by a line feed (or,
    // with final, by the end of the text), as a heading line that comes
    // again is told from the text as it came.
    template <typename Found>
    void each_line_of(const std::string &h, const char *text, size_t n, bool final, Found found) const;
    // The heading lines among n bytes of lines, so told.
    unsigned long heading_lines(const char *text, size_t n, bool final) const;
    // Whether the line at `line`, of which a block holds n characters and
    // the file the rest from `at` on, is a heading line.
    bool heading_at(const FileChunks &chunks, const char *line, size_t n, off_t at) const;
    // Splits a heading's text (a comment's after its '#') into words as its
    // labels are split; word(p, n) for each of the first `limit` words (n 0
    // for an empty one). The count of words.
    template <typename Word>
    int split_heading(const char *text, bool comment, int limit, Word word) const;
    // The end of the token at p of a text field: past a quoted part, up to
    // the next delimiter (the next blank too in an input without
    // delimiters) or a NUL.
    const char *text_end(const char *p) const;
    // The value of the token at p (no blank, no delimiter) of a field of
    // `kind` and the token's end; false for a token that is no value of its
    // kind. With kinds, the kind is decided from the token and pushed there.
    bool field_token(char *p, Kind kind, char **end, double *v, std::vector<Kind> *kinds) const;
    // What a line (a C string) gives; its values are stored, its missing
    // values counted.
    TolerantLine line_verdict(char *line, double *values, int fields, unsigned long *missing) const;
    // The first `fields` values of a line without its comment, or only their
    // count when values is null; -1 at a token that is no value. With kinds,
    // the fields' kinds are decided (the first data line).
    int read_fields(char *line, double *values, int fields, unsigned long *missing,
                    std::vector<Kind> *kinds = nullptr) const;
    // The line feed that ends the line at p when it is a common line that
    // gives its values as read_fields would, or null.
    const char *plain_line(const char *p, const char *region_end, double *values, int fields,
                           unsigned long *missing) const;
    // Carriage returns before line feeds become spaces, and semicolons
    // commas when they separate.
    void normalize(const ChunkText &c) const;
    // Appends a label word (length 0: the field's default label).
    void append_word(Buffer<char> &text, const char *word, size_t length, int field) const;

    Plot *plot_;
    std::array<unsigned char, 256> classes_{};
    bool commas_ = false, semicolons_ = false, tabs_ = false;  // what the deciding line has
    bool decimal_comma_ = false;                               // --decimal-comma
    const DateFormat *format_ = nullptr;                       // --date-format, or null
    std::vector<Kind> kinds_;                                  // of each field
    bool any_value_field_ = true;                              // a field that is not text
    int first_field_ = 0;                                      // the input's first field in the run
    std::vector<std::string> headings_;                        // the heading lines before the first data line
    std::vector<std::string> comment_lines_;                   // the comment lines before it, '#' on
    std::string heading_;           // the one that labels the fields: a heading line or a comment's
    int heading_words_ = -1;        // its words; -1 without one
    bool comment_heading_ = false;  // it is a comment
    Buffer<char> labels_;           // the label text made of it
    Buffer<double> nan_row_;        // a row of NaN, for a blank line
    unsigned long comments_ = 0, blanks_ = 0, missing_ = 0;  // before and in the first data line
    unsigned long headings_before_ = 0;                      // heading lines before it
    mutable std::mutex mutex_;
    Buffer<Tally> tallies_;  // one for every chunk parsed
};
