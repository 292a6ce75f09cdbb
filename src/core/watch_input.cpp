// One input of the live view, read as its bytes come.
//
// The bytes wait in a buffer until they make a complete line (a record);
// each line is cut out in place, its line feed made the NUL that ends it, and
// converted as the ASCII reader converts a line. The head is read in the
// steps of the readers, each step once: skipping, the label line, the first
// data line (binary: the field count, skipping, the first record). The end
// of the input makes the text after the last line feed one last line, and
// the head's steps that follow it read empty lines, as a reader at the end
// of its stream does.
#include "watch_input.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "read_ascii_file.h"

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

WatchInput::WatchInput(WatchInputSetup setup) : setup_(std::move(setup))
{
    lines_before_ = setup_.skip_lines + (!setup_.binary && setup_.read_labels ? 1 : 0);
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
    if (state_ == State::HEAD || state_ == State::ROWS)
        state_ = State::ENDED;
}

void WatchInput::give_rules(std::vector<IncreaseRule> rules)
{
    rules_ = std::move(rules);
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
    if (state_ == State::ROWS && rules_given_) {
        if (setup_.binary)
            read_binary_rows();
        else
            read_ascii_rows();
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
    // At the end of the input every further line of the head is empty.
    auto next = [&] {
        Line l = next_line(&line, &length);
        if (l == Line::EXHAUSTED) {
            line = empty;
            length = 0;
        }
        return l;
    };
    for (; skipped_ < setup_.skip_lines; ++skipped_)
        if (last_line_taken_ || next() == Line::NONE)
            break;
    if (skipped_ < setup_.skip_lines && !last_line_taken_)
        return;
    if (!skip_reported_) {
        skip_reported_ = true;
        if (setup_.verbose && setup_.skip_lines > 0)
            fprintf(stderr, "lumigraf Info: skipped the first %d line(s) in reading in file: %s\n", setup_.skip_lines,
                    setup_.name.c_str());
    }
    if (setup_.read_labels && !label_done_) {
        if (next() == Line::NONE)
            return;
        label_done_ = true;
        if (!setup_.labels_given) {
            has_label_line_ = true;
            label_line_ = line;
            if (setup_.verbose)
                fprintf(stderr, "lumigraf Info: read in labels <%s> from file: %s\n", line, setup_.name.c_str());
        }
    }
    const Line first = next();
    if (first == Line::NONE)
        return;
    fields_ = count_tokens(line);
    if (fields_ == 0) {
        fprintf(stderr,
                "lumigraf ERROR: can't read any data from line number %ld (shown below) "
                "from file: %s\nIs it binary data?\n%s\n",
                lines_before_ + 1, setup_.name.c_str(), line);
        state_ = State::FAILED;
        return;
    }
    size_values(&values_, fields_);
    if (convert_data_line(line, line + length, first != Line::COMPLETE, values_.items, fields_) != fields_) {
        fprintf(stderr,
                "lumigraf ERROR: can't read any data from line number %ld from file: %s\n"
                "Is it binary data?\n",
                lines_before_ + 1, setup_.name.c_str());
        state_ = State::FAILED;
        return;
    }
    copy_values(&first_row_, values_.items, fields_);
    copy_values(&last_row_, values_.items, fields_);
    rows_ = 1;
    state_ = State::ROWS;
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
            fprintf(stderr, "lumigraf Info: Skipping the first %d lines in file: %s\n", setup_.skip_lines,
                    setup_.name.c_str());
    }
    for (; skipped_ < setup_.skip_lines; ++skipped_)
        if (!next_record(record_bytes_))
            break;
    if (skipped_ < setup_.skip_lines) {
        if (!ended_)
            return;
        fprintf(stderr, "lumigraf ERROR: read only %ld lines of data in file %s\n", static_cast<long>(skipped_),
                setup_.name.c_str());
        fprintf(stderr, "There must be at least %ld lines of data in addition to the %d line(s) skipped\n", 2L,
                setup_.skip_lines);
        state_ = State::FAILED;
        return;
    }
    const char *record = next_record(record_bytes_);
    if (!record) {
        if (!ended_)
            return;
        fprintf(stderr, "lumigraf ERROR: can't read any data from line number %ld from file: %s\n",
                setup_.skip_lines + 1L, setup_.name.c_str());
        state_ = State::FAILED;
        return;
    }
    size_values(&first_row_, fields_);
    memcpy(first_row_.items, record, record_bytes_);
    copy_values(&last_row_, first_row_.items, fields_);
    size_values(&values_, fields_);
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
            state_ = State::ENDED;
            return;
        }
        const int result = convert_data_line(line, line + length, l == Line::LAST, values_.items, fields_);
        if (result == fields_) {
            take_row(values_.items);
        } else if (result == -1) {
            state_ = State::ENDED;
        } else {
            fprintf(stderr, "lumigraf ERROR: Error reading data in line number %ld in file: %s\n",
                    line_number_of_next_row(), setup_.name.c_str());
            stop(line_number_of_next_row());
        }
    }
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
        // A comparison with a NaN counts as an increase.
        if (last_row_[static_cast<size_t>(r.field)] >= values[r.field]) {
            fprintf(stderr,
                    "lumigraf ERROR: The data in field %s , plot number %d, value number %ld "
                    "did not increase for the previous value.\n",
                    r.label.c_str(), r.plot_number, static_cast<long>(rows_));
            fprintf(stderr, "So you can't use function plot.\nTry a phase plot, option -p to see what ya got.\n");
            return false;
        }
    }
    return true;
}

void WatchInput::take_row(const double *values)
{
    if (!increases(values)) {
        stop(line_number_of_next_row());
        return;
    }
    const size_t n = static_cast<size_t>(fields_);
    taken_.reserve(taken_.size + n);
    memcpy(taken_.items + taken_.size, values, sizeof(double) * n);
    taken_.size += n;
    memcpy(last_row_.items, values, sizeof(double) * n);
    ++rows_;
}

void WatchInput::stop(long line_number)
{
    report_no_longer_read(setup_.name, line_number);
    state_ = State::STOPPED;
    bytes_.size = begin_ = 0;
}
