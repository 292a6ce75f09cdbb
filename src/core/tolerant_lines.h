// The line rules of --tolerant, with which the ASCII reader and the live
// view read the files of other programs as they are. Before the first data
// line, comment lines, blank lines (blanks, form feeds and vertical tabs
// only) and heading lines (lines that hold no value: no number, date or
// missing-value word) are passed over; the heading line that decided the
// separators, else the first whose words match the fields, else the first,
// labels them (from field 1 on when it is one word short of them),
// and without one the last comment whose words match and hold no value
// does. The line that would be the first data line is judged by the line
// after it: above every heading line, one with words where that line has
// numbers or dates, or one over a heading line that holds words or fewer
// values than the heading has words, is a title, passed over; one with words over numbers whose values
// are all dates or times (a clock before the words) is a heading whose words
// label the fields, its dates and times none. A UTF-8 byte-order mark at
// the start of the input is dropped. In
// the data, a comment line is passed over, a heading line again (or a
// comment that repeats the comment heading) is passed over and counted, a
// blank line becomes a row of NaN in every field, which breaks the plot's
// line there, and an empty field or a missing-value word (-, ?, NA, NaN,
// null) reads as NaN. A '#' starts a comment anywhere in a line, a NUL ends
// a line early, one carriage return that ends a line (before its line feed
// or that NUL) is dropped, and so a heading again is told from the line's
// text without it (heading_text), ISO 8601 dates and date-times read
// as seconds since 1970 UTC (iso_date), also with a zone word (UTC, GMT, Z)
// after a space, ISO 8601 times of day without a date (hh:mm:ss with an
// optional fraction, not hh:mm alone, nor one with AM or PM after it) as
// seconds since midnight, with a zone word the same, and a semicolon
// separates like a comma when the deciding
// line has semicolons and no comma: the first heading line that splits into
// as many words as the first data line gives fields, both split as it says,
// else the first data line (a title line above them decides nothing). With
// --decimal-comma a comma between digits is the decimal point and no comma
// separates. The first data line decides what each field holds: numbers
// (its token is wholly a number, an ISO date, a time of day or a missing
// value; a field whose first token is a time of day is marked as one of
// times of day), dates in the format of --date-format (date_format), or text
// (any other token, a partly numeric one such as 48:50N among them), NaN
// throughout. A later token that is no value of its field's kind makes a bad
// line, reported with its line number, and so does a line that gives too few
// values; but a bad line whose first token is no value of field 0's kind,
// after which no data line follows to the end of the input, begins the tail
// (a summary after the data), which is passed over and counted.
//
// The rules work on the reader's chunks, on several threads at once: a chunk
// gives a row for each of its lines but its comment lines, which a search for
// '#' finds, and its headings again, which a search for each heading line
// finds, so that the rows before a chunk are known from the chunks before
// it as they are for the strict reader. The rows of NaN after the last data
// row are cut off at the end.
//
// Where a rule goes: what a token reads as, field_token and token_value
// (and the common line's fast path, plain_line, for a kind of token common
// in data); what a field holds, the kinds that count_fields decides; what a
// whole line is, line_verdict; what the head passes over, passes_over and
// holds_no_value, and what it passes over by the line after, judge_above
// (what each field holds: holdings); the line that may begin the tail,
// begins_tail (the chunk loop looks past a bad line, look_past_bad_line,
// and ChunkOrder decides the tail over the chunks); the separators, decide_separators_of_data, at the first
// data line, before any chunk is parsed; the labels of a heading,
// heading_labels; what a chunk's
// text becomes before it is read (line endings, separators, decimal commas,
// the marks of headings again), normalize, and the same for one line,
// normalize_line; which lines give no row, rows_of and count_rows, which
// must agree with line_verdict and the marks. The differential tests hold
// the fast path to the slow one.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "buffer.h"
#include "core_records.h"
#include "date_format.h"
#include "line_grammar.h"

// Drops the carriage return that ends a line of *length characters.
void drop_carriage_return(char *line, size_t *length);

// The line behind a UTF-8 byte-order mark that begins it, *length less the
// mark's three bytes; the line itself without one.
char *drop_byte_order_mark(char *line, size_t *length);

// Turns every comma between two digits of a text into a point, as
// --decimal-comma reads it.
void decimal_commas_to_points(char *text, size_t length);

// The rules of --tolerant as a line grammar; its head reads the labels and
// the label separator of plot.
std::unique_ptr<LineGrammar> tolerant_grammar(Plot *plot);

class TolerantGrammar final : public LineGrammar {
public:
    explicit TolerantGrammar(Plot *plot);

    char *input_start(char *line, size_t *length) const override;
    bool passes_over(char *line, size_t *length, bool last, LineTally *head) override;
    bool looks_ahead() const override { return true; }
    AboveData above_data(const char *line, const char *next, size_t next_length, LineTally *head) override;
    bool begins_tail(char *line) const override;
    void label_line(char *line, size_t *length) const override { drop_carriage_return(line, length); }
    int count_fields(char *line) const override;
    const char *bad_date(const char *line, size_t *length) const override;
    const char *heading_labels(int fields) override;
    LineVerdict line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                     unsigned long *missing) const override;
    unsigned long rows_of(const ChunkText &c) const override;
    unsigned long most_rows(const ChunkText &c, int) const override;
    unsigned long count_rows(const FileChunks &chunks, long i, TextBuffer &buf) const override;
    ChunkResult parse_chunk(const ChunkText &c, unsigned long row, unsigned long limit, int fields, double *values,
                            const FieldStore::Writer &writer, double *min, double *max) const override;
    bool reads_missing_values() const override { return true; }
    void report(const LineTally &head, const LineTally &data, unsigned long stored, unsigned long points,
                const char *name) const override;

    // The rules as the chunk loop (parse_lines) takes them.
    static constexpr bool PASSES_OVER_LINES = true;
    static constexpr bool READS_TAIL = true;
    // Carriage returns before line feeds become spaces, semicolons commas
    // when they separate, decimal commas points, and headings again are
    // marked.
    void prepare(const ChunkText &c) const { normalize(c); }
    // The line feed that ends the line at p when it is a common line that
    // gives its values as read_fields would, or null. Inlined into the chunk
    // loop, where it is called once a line.
    [[gnu::always_inline]] inline const char *plain_line(const char *p, const char *region_end, double *values,
                                                         int fields, unsigned long *missing) const;
    // plain_line as a call of its own, for the tests that hold it to
    // slow_line.
    const char *plain_line_alone(const char *p, const char *region_end, double *values, int fields,
                                 unsigned long *missing) const;
    // The verdict of a line made plain by prepare.
    LineVerdict slow_line(char *line, char *end, bool last, bool at_end, double *values, int fields,
                          unsigned long *missing) const;

private:
    // What a field holds, as its token in the first data line shows.
    enum class Kind : unsigned char {
        NUMBER,    // numbers, ISO dates, missing values
        ISO_DATE,  // the same, its first value an ISO date
        CLOCK,     // the same, its first value a time of day
        FORMAT,    // dates in the format of --date-format, missing values
        TEXT,      // anything: NaN throughout
    };

    enum : unsigned char { BLANK_CHAR = 1, DELIMITER = 2, LINE_END = 4 };
    unsigned char class_of(char c) const { return classes_[static_cast<unsigned char>(c)]; }

    // Fixes the separators of the input from its heading or first data line.
    void decide_separators(const char *line);
    // The characters that end a token of a text field on the fast path, as
    // the separators say, '#' and the line feed among them.
    void decide_text_ends();
    // The start of the first token of a line at p that may be a common line
    // (not a comment, not blank), past its blanks; null for any other line.
    const char *plain_line_start(const char *p) const;
    // The same from the heading line that fits the first data line, else
    // from that line.
    void decide_separators_of_data(const char *line);
    // Whether a line before the first data line holds no value (a number, a
    // date or a missing-value word) and so is a heading line.
    bool holds_no_value(char *line) const;
    // What each field of a line (a C string, split as the data is) holds.
    enum class Holds : unsigned char { NOTHING, NUMBER, DATE, TEXT };
    std::vector<Holds> holdings(std::string line) const;
    // The line that passes_over took for the first data line, judged by the
    // line after it (a C string without its carriage return).
    AboveData judge_above(const char *line, const std::string &next);
    // Whether the line after a line of `values` values is a heading line
    // with more words than that, or any heading line when the line holds
    // words, split as the line above is.
    bool over_new_heading(long values, bool words_in_it, const std::string &next);
    // Whether every field of a line, split as its own separators say, is
    // text, a number only inside a word of it ("Linux 6.1 (vm)<TAB>..." over
    // sar's data, "Sample 1,Sample 2"): a heading line too.
    bool only_text_fields(const char *line);
    // Whether the text of a line, as heading_text tells it, is one of the
    // heading lines; is_again, whether a line as it came is one of them or
    // the comment heading.
    bool is_heading_again(const char *line, size_t length) const;
    bool is_again(const char *line, size_t length) const;
    // found(offset) for every line among n bytes of lines whose text
    // (heading_text) is h, ended by a line feed (or, with final, by the end
    // of the text), as a heading line that comes again is told from the text
    // as it came.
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
    LineVerdict line_verdict(char *line, double *values, int fields, unsigned long *missing) const;
    // The first `fields` values of a line without its comment, or only their
    // count when values is null; -1 at a token that is no value. With kinds,
    // the fields' kinds are decided (the first data line).
    int read_fields(char *line, double *values, int fields, unsigned long *missing,
                    std::vector<Kind> *kinds = nullptr) const;
    void normalize(const ChunkText &c) const;
    // The same for one line [line, end), not yet made plain.
    void normalize_line(char *line, char *end) const;
    // Appends a label word (length 0: the field's default label).
    void append_word(Buffer<char> &text, const char *word, size_t length, int field) const;

    Plot *plot_;
    std::array<unsigned char, 256> classes_{};
    std::array<bool, 256> text_ends_{};                        // decide_text_ends
    bool commas_ = false, semicolons_ = false, tabs_ = false;  // what the deciding line has
    bool decimal_comma_ = false;                               // --decimal-comma
    const DateFormat *format_ = nullptr;                       // --date-format, or null
    // The fields' kinds and the input's first field in the run, which the
    // count of the first data line's fields decides.
    mutable std::vector<Kind> kinds_;
    mutable int first_field_ = 0;
    mutable bool numbers_only_ = true;        // no field of text, of the format or of times of day
    mutable bool ends_empty_ = false;         // the first data line ends with a separator: an empty last field
    std::vector<std::string> headings_;       // the heading lines before the first data line
    int fitting_heading_ = -1;                // the one that fits the first data line and so decided the separators
    std::vector<std::string> comment_lines_;  // the comment lines before it, '#' on
    std::string value_heading_;               // a heading above the data with values in it (a time first)
    std::vector<bool> value_words_;           // its words that are values, which label nothing
    std::string heading_;                     // the one that labels the fields: a heading line or a comment
    int heading_words_ = -1;                  // its words; -1 without one
    bool comment_heading_ = false;            // it is a comment
    Buffer<char> labels_;                     // the label text made of it
};
