// One input of the live view, read as its bytes come.
//
// The bytes wait in a buffer until they make a complete line (a record);
// each line is cut out in place, its line feed made the NUL that ends it, and
// given its verdict by the input's grammar as the ASCII reader gives it. The
// ASCII head is the reader's own (AsciiHead), fed the complete lines; the
// binary head is read in the binary reader's steps, each once: the field
// count, skipping, the first record. The end of the input makes the text
// after the last line feed one last line, and the head's steps that follow
// it read empty lines, as a reader at the end of its stream does.
#include "watch_input.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "check_plots.h"
#include "read_binary_file.h"
#include "read_file_utils.h"
#include "strict_lines.h"

namespace {

// Gives a buffer of `fields` values its size.
void size_values(Buffer<double> *b, int fields)
{
    b->reserve(static_cast<size_t>(fields));
    b->size = static_cast<size_t>(fields);
}

void copy_values(Buffer<double> *to, const double *from, int fields)
{
    size_values(to, fields);
    memcpy(to->items, from, sizeof(double) * static_cast<size_t>(fields));
}

}  // namespace

void report_no_longer_read(const std::string &name, long line_number)
{
    fprintf(stderr, "lumigraf WARNING: no longer reading %s from line number %ld on\n", name.c_str(), line_number);
}

namespace {

std::unique_ptr<LineGrammar> or_strict(std::unique_ptr<LineGrammar> grammar)
{
    return grammar ? std::move(grammar) : strict_grammar();
}

}  // namespace

WatchInput::WatchInput(WatchInputSetup setup, std::unique_ptr<LineGrammar> grammar)
    : setup_(std::move(setup)), grammar_(or_strict(std::move(grammar))),
      head_({setup_.name, setup_.skip_lines, setup_.read_labels, setup_.labels_given, setup_.verbose}, *grammar_)
{
    lines_before_ = setup_.skip_lines;
}

void WatchInput::add(const char *bytes, size_t n)
{
    if (n == 0 || (state_ != State::HEAD && state_ != State::ROWS))
        return;
    compact();
    // One byte more than the text, for the NUL that may end the last line.
    bytes_.reserve(bytes_.size + n + 1);
    memcpy(bytes_.items + bytes_.size, bytes, n);
    bytes_.size += n;
    read();
}

void WatchInput::end()
{
    ended_ = true;
    read();
    if (state_ == State::HEAD)
        state_ = State::ENDED;
}

void WatchInput::give_rules(std::vector<IncreaseRule> rules, std::vector<bool> kept)
{
    rules_ = std::move(rules);
    kept_ = std::move(kept);
    rules_given_ = true;
    read();
}

void WatchInput::read()
{
    if (state_ == State::HEAD) {
        if (setup_.binary)
            read_binary_head();
        else
            read_ascii_head();
    }
    // The rows of an ASCII input end at its last line, which the end makes
    // complete; rows that wait for the rules are read once they are given.
    if (state_ == State::ROWS && rules_given_) {
        if (setup_.binary)
            read_binary_rows();
        else
            read_ascii_rows();
        if (state_ == State::ROWS && ended_) {
            state_ = State::ENDED;
            if (setup_.verbose && rows_ >= 2) {
                print_read_report(rows_, fields_, setup_.name.c_str());
                print_infinite_report(kept_infinite(), setup_.name.c_str());
            }
        }
    }
}

// Moves the bytes not read yet to the front once the read ones are many.
void WatchInput::compact()
{
    if (begin_ == 0 || (begin_ < (size_t{1} << 20) && begin_ < bytes_.size))
        return;
    memmove(bytes_.items, bytes_.items + begin_, bytes_.size - begin_);
    bytes_.size -= begin_;
    begin_ = 0;
}

WatchInput::Line WatchInput::next_line(char **line, size_t *length)
{
    char *const from = bytes_.items + begin_;
    const size_t rest = bytes_.size - begin_;
    if (char *lf = rest ? static_cast<char *>(memchr(from, '\n', rest)) : nullptr) {
        *lf = '\0';
        *line = from;
        *length = static_cast<size_t>(lf - from);
        begin_ += *length + 1;
        return Line::COMPLETE;
    }
    if (!ended_)
        return Line::NONE;
    if (last_line_taken_)
        return Line::EXHAUSTED;
    last_line_taken_ = true;
    bytes_.reserve(bytes_.size + 1);
    *line = bytes_.items + begin_;
    (*line)[rest] = '\0';
    *length = rest;
    begin_ = bytes_.size;
    return Line::LAST;
}

void WatchInput::read_ascii_head()
{
    char *line;
    size_t length;
    char empty[1] = "";
    for (;;) {
        const Line l = next_line(&line, &length);
        if (l == Line::NONE)
            return;
        // At the end of the input every further line of the head is empty.
        if (l == Line::EXHAUSTED) {
            line = empty;
            length = 0;
        }
        const AsciiHead::Step step = head_.take(line, length, l == Line::COMPLETE, l != Line::COMPLETE);
        if (step == AsciiHead::Step::MORE)
            continue;
        if (step == AsciiHead::Step::FAILED) {
            state_ = State::FAILED;
            return;
        }
        fields_ = head_.fields();
        lines_before_ = head_.lines_before();
        pass_over_nan_ = grammar_->reads_missing_values();
        size_values(&values_, fields_);
        size_values(&nan_row_, fields_);
        copy_values(&first_row_, head_.first_row(), fields_);
        copy_values(&last_row_, head_.first_row(), fields_);
        count_infinite(first_row_.items);
        rows_ = 1;
        state_ = State::ROWS;
        return;
    }
}

// The next whole record of `bytes` bytes, taken, or null while it is not
// all there.
const char *WatchInput::next_record(size_t bytes)
{
    if (bytes_.size - begin_ < bytes)
        return nullptr;
    const char *record = bytes_.items + begin_;
    begin_ += bytes;
    return record;
}

void WatchInput::read_binary_head()
{
    if (record_bytes_ == 0) {
        const char *count = next_record(sizeof(int32_t));
        int32_t fields = 0;
        if (count)
            memcpy(&fields, count, sizeof fields);
        if (!count && !ended_)
            return;
        if (!count || fields < 1) {
            state_ = State::FAILED;
            return;
        }
        fields_ = fields;
        record_bytes_ = sizeof(double) * static_cast<size_t>(fields);
        if (setup_.verbose && setup_.skip_lines != 0)
            report_binary_skip(setup_.skip_lines, setup_.name.c_str());
    }
    for (; skipped_ < setup_.skip_lines; ++skipped_)
        if (!next_record(record_bytes_))
            break;
    if (skipped_ < setup_.skip_lines) {
        if (!ended_)
            return;
        report_short_binary_skip(skipped_, setup_.skip_lines, setup_.name.c_str());
        state_ = State::FAILED;
        return;
    }
    const char *record = next_record(record_bytes_);
    if (!record) {
        if (!ended_)
            return;
        report_no_binary_record(setup_.skip_lines, setup_.name.c_str());
        state_ = State::FAILED;
        return;
    }
    size_values(&first_row_, fields_);
    memcpy(first_row_.items, record, record_bytes_);
    copy_values(&last_row_, first_row_.items, fields_);
    size_values(&values_, fields_);
    count_infinite(first_row_.items);
    rows_ = 1;
    state_ = State::ROWS;
}

void WatchInput::read_ascii_rows()
{
    char *line;
    size_t length;
    while (state_ == State::ROWS) {
        const Line l = next_line(&line, &length);
        if (l == Line::NONE)
            return;
        if (l == Line::EXHAUSTED) {
            ascii_ended();
            return;
        }
        const bool last = l == Line::LAST;
        switch (grammar_->line(line, line + length, last, last, values_.items, fields_, &tally_.missing)) {
        case LineVerdict::VALUES:
            take_held_blanks();
            take_row(values_.items);
            break;
        case LineVerdict::BLANK:
            ++tally_.blanks;
            ++held_blanks_;
            break;
        case LineVerdict::COMMENT:
            ++tally_.comments;
            break;
        case LineVerdict::HEADING:
            ++tally_.headings;
            break;
        case LineVerdict::END:
            ascii_ended();
            break;
        case LineVerdict::BAD:
            report_bad_line(line_number_of_next_row(), setup_.name.c_str());
            stop(line_number_of_next_row());
            break;
        }
    }
}

// The rows of NaN of the blank lines before a row of values.
void WatchInput::take_held_blanks()
{
    for (; held_blanks_ > 0 && state_ == State::ROWS; --held_blanks_) {
        for (int k = 0; k < fields_; ++k)
            nan_row_[static_cast<size_t>(k)] = std::numeric_limits<double>::quiet_NaN();
        take_row(nan_row_.items, true);
    }
}

// The end of an ASCII input's data: the rows of NaN held back are dropped,
// and with -v the reader's reports are printed, which the reader gives for
// two rows or more (a single point is refused there).
void WatchInput::ascii_ended()
{
    state_ = State::ENDED;
    if (!setup_.verbose || rows_ < 2)
        return;
    print_read_report(rows_, fields_, setup_.name.c_str());
    print_infinite_report(kept_infinite(), setup_.name.c_str());
    grammar_->report(head_.tally(), tally_, rows_ + held_blanks_, rows_, setup_.name.c_str());
}

void WatchInput::read_binary_rows()
{
    // The bytes after the last whole record are left as they are, also at
    // the end of the input.
    while (state_ == State::ROWS) {
        const char *record = next_record(record_bytes_);
        if (!record)
            return;
        memcpy(values_.items, record, record_bytes_);
        take_row(values_.items);
    }
}

bool WatchInput::increases(const double *values) const
{
    for (const IncreaseRule &r : rules_) {
        // A comparison with a NaN counts as an increase; where missing
        // values are read, a value that is not a number is passed over.
        const double v = values[r.field];
        if (pass_over_nan_ && v != v)
            continue;
        if (last_row_[static_cast<size_t>(r.field)] >= v) {
            report_no_increase(r.label.c_str(), r.plot_number, static_cast<long>(rows_));
            return false;
        }
    }
    return true;
}

void WatchInput::take_row(const double *values, bool blank)
{
    if (!increases(values)) {
        stop(line_number_of_next_row());
        return;
    }
    const size_t n = static_cast<size_t>(fields_);
    taken_.reserve(taken_.size + n + 1);
    memcpy(taken_.items + taken_.size, values, sizeof(double) * n);
    taken_.size += n;
    if (numbered_)
        taken_.items[taken_.size++] =
            blank ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(data_rows_++);
    count_infinite(values);
    for (size_t k = 0; k < n; ++k)
        if (!pass_over_nan_ || values[k] == values[k])
            last_row_[k] = values[k];
    ++rows_;
}

void WatchInput::stop(long line_number)
{
    report_no_longer_read(setup_.name, line_number);
    state_ = State::STOPPED;
    bytes_.size = begin_ = 0;
}

// Counts the infinite values of a row taken, field by field.
void WatchInput::count_infinite(const double *values)
{
    const size_t n = static_cast<size_t>(fields_);
    if (infinite_.size() != n)
        infinite_.assign(n, 0);
    for (size_t k = 0; k < n; ++k)
        infinite_[k] += std::isinf(values[k]) ? 1 : 0;
}

// The infinite values of the fields that are stored, as the reader counts
// them for its -v report.
unsigned long WatchInput::kept_infinite() const
{
    unsigned long n = 0;
    for (size_t k = 0; k < infinite_.size(); ++k)
        if (kept_.empty() || (k < kept_.size() && kept_[k]))
            n += infinite_[k];
    return n;
}
