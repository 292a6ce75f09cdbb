// The head of an ASCII input, a line at a time.
//
// Each step of the head is done once and in order, whatever the pieces in
// which the lines come: skipping (which stops at the end of the input, after
// which only empty lines come), the label line, the lines the grammar passes
// over, the first data line. Every line taken before the first data line
// counts in the line numbers of the messages.
#include "ascii_head.h"

#include <cstdio>
#include <cstring>

#include "strict_lines.h"
#include "tolerant_lines.h"

std::unique_ptr<LineGrammar> grammar_for(Plot *plot)
{
    return (plot->flags & FLAG_TOLERANT) ? tolerant_grammar(plot) : strict_grammar();
}

AsciiHead::AsciiHead(HeadSetup setup, LineGrammar &grammar)
    : setup_(std::move(setup)), grammar_(grammar), lines_before_(setup_.skip_lines)
{
    skipping_done_ = setup_.skip_lines <= 0;
    label_done_ = !setup_.read_labels;
    if (skipping_done_)
        skipped_ = setup_.skip_lines;
}

AsciiHead::Step AsciiHead::take(char *line, size_t length, bool line_feed, bool at_end)
{
    if (step_ != Step::MORE)
        return step_;
    if (!started_) {
        started_ = true;
        line = grammar_.input_start(line, &length);
    }
    if (!skipping_done_) {
        ++skipped_;
        // Skipping stops at the end of the input, which gives only empty
        // lines.
        skipping_done_ = skipped_ >= setup_.skip_lines || !line_feed;
        if (skipping_done_ && setup_.verbose)
            fprintf(stderr, "lumigraf Info: skipped the first %d line(s) in reading in file: %s\n", setup_.skip_lines,
                    setup_.name.c_str());
        return step_;
    }
    if (!label_done_) {
        label_done_ = true;
        ++lines_before_;
        grammar_.label_line(line, &length);
        if (!setup_.labels_given)
            use_labels(line);
        return step_;
    }
    if (holding_ && held_is_data(line, length))
        return step_;
    if (grammar_.passes_over(line, &length, !line_feed, &tally_)) {
        ++lines_before_;
        return step_;
    }
    // A line ended by the input's end has no line after it.
    if (grammar_.looks_ahead() && line_feed) {
        holding_ = true;
        held_.assign(line, length);
        return step_;
    }
    take_first(line, length, line_feed, at_end);
    return step_;
}

bool AsciiHead::held_is_data(const char *next, size_t length)
{
    holding_ = false;
    const AboveData above = grammar_.above_data(held_.c_str(), next, length, &tally_);
    if (above == AboveData::DATA) {
        gives_back_ = true;
        take_first(held_.data(), held_.size(), true, false);
        return true;
    }
    ++lines_before_;
    if (setup_.verbose)
        fprintf(stderr, "lumigraf Info: passed over line number %ld, %s above the data, in file: %s\n", lines_before_,
                above == AboveData::TITLE ? "a title" : "a heading", setup_.name.c_str());
    return false;
}

void AsciiHead::use_labels(const char *text)
{
    has_labels_ = true;
    labels_ = text;
    if (setup_.verbose)
        fprintf(stderr, "lumigraf Info: read in labels <%s> from file: %s\n", text, setup_.name.c_str());
}

void AsciiHead::take_first(char *line, size_t length, bool line_feed, bool at_end)
{
    fields_ = grammar_.count_fields(line);
    if (fields_ > 0 && !setup_.labels_given)
        if (const char *heading = grammar_.heading_labels(fields_))
            use_labels(heading);
    if (fields_ == 0) {
        fprintf(stderr,
                "lumigraf ERROR: can't read any data from line number %ld (shown below) "
                "from file: %s\nIs it binary data?\n%s\n",
                lines_before_ + 1, setup_.name.c_str(), line);
        step_ = Step::FAILED;
        return;
    }
    first_row_.reserve(static_cast<size_t>(fields_));
    first_row_.size = static_cast<size_t>(fields_);
    first_length_ = length;
    if (grammar_.line(line, line + length, !line_feed, at_end, first_row_.items, fields_, &tally_.missing) !=
        LineVerdict::VALUES) {
        // A line whose tokens are there but one is a date that is none: the
        // date is named, rather than a guess that the input is binary.
        size_t date_length;
        if (const char *date = grammar_.bad_date(line, &date_length)) {
            fprintf(stderr, "lumigraf ERROR: can't read the date \"%.*s\" in line number %ld from file: %s\n",
                    static_cast<int>(date_length), date, lines_before_ + 1, setup_.name.c_str());
            step_ = Step::FAILED;
            return;
        }
        fprintf(stderr,
                "lumigraf ERROR: can't read any data from line number %ld from file: %s\n"
                "Is it binary data?\n",
                lines_before_ + 1, setup_.name.c_str());
        step_ = Step::FAILED;
        return;
    }
    step_ = Step::DONE;
}

void report_bad_line(long line_number, const char *name)
{
    fprintf(stderr, "lumigraf ERROR: Error reading data in line number %ld in file: %s\n", line_number, name);
}
