// The head of an ASCII input, up to and with its first data line, read a
// line at a time in the same steps by the ASCII reader and by the live view:
// the skipped lines (-S), the label line (-R), the lines that the grammar
// passes over, and the first data line, which fixes the number of fields and
// gives the first row. A grammar that looks ahead judges the line it would
// take for the first data line by the line after it, which the head takes
// first and then, when the head is done with it, gives back to the data. The head's messages, and the message of a bad data
// line, are written here alone.
#pragma once

#include <memory>
#include <string>

#include "buffer.h"
#include "line_grammar.h"

// The grammar of the ASCII inputs of plot (see LineGrammar).
std::unique_ptr<LineGrammar> grammar_for(Plot *plot);

// What is known of an input before its head is read.
struct HeadSetup {
    std::string name;           // the name in messages
    int skip_lines = 0;         // -S
    bool read_labels = false;   // -R
    bool labels_given = false;  // -l: a label line is read and dropped
    bool verbose = false;       // -v
};

class AsciiHead {
public:
    enum class Step {
        MORE,    // the head wants another line
        DONE,    // the first data line is read
        FAILED,  // the first data line gives no data; the message is printed
    };

    AsciiHead(HeadSetup setup, LineGrammar &grammar);

    // Takes the next line of the input: a C string of `length` characters,
    // ended by a line feed when line_feed, else by the input's end (at_end)
    // or a read error; at the end of the input every further line is empty.
    // The line may be changed.
    Step take(char *line, size_t length, bool line_feed, bool at_end);

    // Once done: the number of fields, the first row and the length of the
    // first data line's text.
    int fields() const { return fields_; }
    const double *first_row() const { return first_row_.items; }
    size_t first_line_length() const { return first_length_; }
    // Lines before the first data line.
    long lines_before() const { return lines_before_; }
    // Once done: whether the last line taken is the first line after the
    // first data line, to be read again as the data's.
    bool gives_back() const { return gives_back_; }
    // The label text that the head gives (the label line, or the words of a
    // heading), to be appended to the labels; null when it gives none.
    const char *labels() const { return has_labels_ ? labels_.c_str() : nullptr; }
    // The lines that the head passed over, and the missing values of the
    // first data line.
    const LineTally &tally() const { return tally_; }

private:
    void take_first(char *line, size_t length, bool line_feed, bool at_end);
    // Judges the held line by the line after it: true when it was the first
    // data line, which is then taken.
    bool held_is_data(const char *next, size_t length);
    // The label text of the head, reported with -v.
    void use_labels(const char *text);

    HeadSetup setup_;
    LineGrammar &grammar_;
    bool started_ = false;  // the input's first line was taken
    int skipped_ = 0;
    bool skipping_done_ = false;
    bool label_done_ = false;
    bool has_labels_ = false;
    std::string labels_;
    long lines_before_;
    LineTally tally_;
    int fields_ = 0;
    size_t first_length_ = 0;
    Buffer<double> first_row_;
    Step step_ = Step::MORE;
    bool holding_ = false;  // a line waits for the line after it
    std::string held_;      // that line, as the grammar left it
    bool gives_back_ = false;
};

// The message of a bad data line of an ASCII input.
void report_bad_line(long line_number, const char *name);
