// One input of the live view (--watch), read as its bytes come: a pipe that
// is still written, or a file that grows. The bytes are taken in pieces of
// any size; the input's head (the skipped lines, the label line, the first
// data line, or for binary input the field count, the skipped records and the
// first record) fixes its number of fields, and every complete line (record)
// after it becomes a row. A line counts as complete at its line feed, so the
// last line of a file still being written waits for the rest of it; only the
// end of the input (a closed pipe) makes the text after the last line feed a
// line, judged as the last line of an input always is.
//
// The verdicts and messages are those of the readers: the head is read by
// the reader's head (ascii_head) and every line by the input's line grammar
// (the strict rules, or those of --tolerant), a head that cannot be read
// fails with the reader's message, and a bad data line, or a row whose x
// does not increase for a function plot, is reported with the message of the
// reader or of the plot check and the line number, after which no more rows
// are taken from the input. With the tolerant rules a blank line's row of
// NaN is held back until a row of values follows it, since the reader cuts
// off the rows of NaN after the last data row. With -v the input's read
// report is printed when it ends. Nothing here knows of threads or of the
// Plot record.
#pragma once

#include "ascii_head.h"
#include "buffer.h"
#include "line_grammar.h"

#include <memory>
#include <string>
#include <vector>

// What is known of an input before it is read.
struct WatchInputSetup {
    std::string name;           // the name in messages: the file name or "PIPE STDIN"
    bool binary = false;        // -b
    int skip_lines = 0;         // -S
    bool read_labels = false;   // -R
    bool labels_given = false;  // -l: a label line is read and dropped
    bool verbose = false;       // -v
};

// The x field of a function plot within this input, whose values must
// increase: the field's index among the input's fields, and the number (from
// 1) and x label of the first plot that draws against it.
struct IncreaseRule {
    int field;
    int plot_number;
    std::string label;
};

class WatchInput {
public:
    enum class State {
        HEAD,     // the head is not complete yet
        ROWS,     // data lines become rows
        ENDED,    // the input ended
        STOPPED,  // a bad line or an x that did not increase: no more rows
        FAILED,   // the head cannot be read; the message is printed
    };

    // An ASCII input is read with `grammar`, or the strict rules when it is
    // null.
    explicit WatchInput(WatchInputSetup setup, std::unique_ptr<LineGrammar> grammar = nullptr);
    WatchInput(const WatchInput &) = delete;
    WatchInput &operator=(const WatchInput &) = delete;

    // Takes the next n bytes of the input and reads as far as they allow;
    // after the head, rows are taken only once rules_given.
    void add(const char *bytes, size_t n);
    // The input ended: what follows the last line feed is the last line.
    void end();
    // The x fields to check from the second row on; the rows after the head
    // are taken from now on. kept tells which of the input's fields are
    // stored, whose infinite values the -v report counts (empty: all).
    void give_rules(std::vector<IncreaseRule> rules, std::vector<bool> kept = {});
    // Each row taken carries its row number after its values (row_numbers.h):
    // the data rows counted from 0, the first row included, NaN for a blank
    // line's row. Before give_rules.
    void number_rows() { numbered_ = true; }

    State state() const { return state_; }
    bool head_done() const { return state_ != State::HEAD && state_ != State::FAILED; }
    const std::string &name() const { return setup_.name; }
    // Once the head is done: the number of fields, the first row's values,
    // and the label text when the head gave one (-R, or a heading).
    int fields() const { return fields_; }
    const double *first_row() const { return first_row_.items; }
    bool has_label_line() const { return head_.labels() != nullptr; }
    std::string label_line() const { return head_.labels() ? head_.labels() : ""; }
    // The rows taken so far, the first row included.
    unsigned long rows() const { return rows_; }
    // The values of the rows taken since the last call, after the first
    // row, row_width() values a row: the fields', and with number_rows the
    // row number; the caller empties it when it has used them.
    Buffer<double> &taken() { return taken_; }
    int row_width() const { return fields_ + (numbered_ ? 1 : 0); }

private:
    // What next_line found.
    enum class Line {
        NONE,       // no complete line yet
        COMPLETE,   // a line ended by a line feed
        LAST,       // the text after the last line feed, at the end of the input
        EXHAUSTED,  // nothing is left after the last line
    };
    void read();
    void read_ascii_head();
    void read_binary_head();
    void read_ascii_rows();
    void read_binary_rows();
    void ascii_ended();
    void take_held_blanks();
    Line next_line(char **line, size_t *length);
    const char *next_record(size_t bytes);
    void take_row(const double *values, bool blank = false);
    void count_infinite(const double *values);
    unsigned long kept_infinite() const;
    bool increases(const double *values) const;
    void stop(long line_number);
    void compact();
    long line_number_of_next_row() const
    {
        return lines_before_ + static_cast<long>(rows_ + held_blanks_ + tally_.comments + tally_.headings) + 1;
    }

    WatchInputSetup setup_;
    State state_ = State::HEAD;
    bool ended_ = false;
    bool rules_given_ = false;
    std::vector<IncreaseRule> rules_;
    std::vector<bool> kept_;               // the fields stored; empty when all are
    std::vector<unsigned long> infinite_;  // the infinite values of each field, in the rows taken

    Buffer<char> bytes_;  // the bytes not read yet start at begin_
    size_t begin_ = 0;
    bool last_line_taken_ = false;

    std::unique_ptr<LineGrammar> grammar_;  // ASCII: how a line is read
    AsciiHead head_;                        // ASCII: the head's steps
    int skipped_ = 0;                       // binary: records skipped so far
    long lines_before_ = 0;                 // lines (records) before the first data line
    LineTally tally_;                       // ASCII: what the lines after the first gave besides rows
    unsigned long held_blanks_ = 0;         // rows of NaN held back
    bool pass_over_nan_ = false;            // the increase check passes over NaN

    int fields_ = 0;
    size_t record_bytes_ = 0;                                 // binary: bytes of one record, once the count is read
    Buffer<double> first_row_, last_row_, values_, nan_row_;  // fields values each
    Buffer<double> taken_;
    unsigned long rows_ = 0;
    bool numbered_ = false;
    unsigned long data_rows_ = 1;  // the data rows taken, the first row included
};

// The live view's line after a message that ended the reading of an input,
// naming the line from which on nothing was read.
void report_no_longer_read(const std::string &name, long line_number);
