// Fuzzes the two readers against themselves: the same bytes are read
// plainly (one worker, a block that holds the whole input, from a memory
// stream) and again in chunks, from a regular file (read by position), from
// a pipe (read through its descriptor) and from a memory stream, each way on
// 1 to 8 workers in blocks of 1 byte to 4 KiB. Every way must give the same
// verdicts, messages, label text, fields, point counts, values and bounds,
// bit for bit. The ASCII inputs are read with the strict rules or with those
// of --tolerant. The live view's reading of an input (WatchInput), fed the
// first input in pieces, must give what the plain reading gives: the same
// head messages and label text, and when the reading succeeds the same rows
// bit for bit and the same messages (with -v its read report), without the
// message that a single point cannot be plotted; at a bad line the reader's
// message and the live view's line after it, with the rows of the lines
// before the bad one. The first bytes choose the options:
//   byte 0: bit 0 the binary format, bit 1 FLAG_READ_LABELS, bit 2
//           FLAG_VERBOSE, bit 3 labels given on the command line
//           (FLAG_LABELS_GIVEN), bit 4 a comma as the label separator, bit 5
//           two inputs instead of one, bit 6 a plot list of one plot (so that
//           only the fields it uses are kept), bit 7 chunks counted by other
//           threads at once rather than after a wait;
//   byte 1: bits 0-2 skip_lines (0 to 7), bit 3 FLAG_TOLERANT, bit 4 the
//           live view's reading too;
//   byte 2 (plot list only): the plot's x field (bits 0-1) and y field
//           (bits 2-3), bit 4 the row number as its x instead (n of
//           --tolerant: every way, and the live view, must number the rows
//           alike);
//   then for each of the three ways a byte (1 + byte % 8 workers) and two
//           bytes (1 + value % 4096 bytes a block);
//   two bytes (two inputs only): where the first input ends;
//   a byte (live view only): the live view's pieces, 1 + byte % 64 bytes.
// The rest is the input.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "read_ascii_file.h"
#include "read_binary_file.h"
#include "read_chunks.h"
#include "read_file_utils.h"
#include "row_numbers.h"
#include "watch_input.h"
#include "workers.h"

namespace {

enum class Source { MEMORY, FILE, PIPE };

struct Way {
    Source source;
    unsigned workers;
    size_t block;
};

struct Options {
    int flags = 0;
    int skip_lines = 0;
    char separator = ' ';
    bool plot_list = false;
    int plot_x = 0, plot_y = 0;
    bool help_at_once = false;
};

// Everything a sequence of inputs leaves: each read's verdict and messages,
// and after the last successful read the record's fields, bit for bit.
struct Outcome {
    std::vector<int> status;
    std::vector<std::string> messages;
    int dim = 0;
    std::vector<unsigned long> points;
    std::vector<uint64_t> min, max;
    std::vector<std::vector<uint64_t>> values;  // empty for a field without records
    std::vector<bool> kept;
    bool has_labels = false;
    std::string labels;
};

uint64_t bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A pipe holding the bytes, its write end closed; null when they do not fit.
FILE *pipe_stream(std::string_view bytes)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    if (bytes.size() >= 65536 && fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(bytes.size()) + 1) < 0) {
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = write(fds[1], bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            std::abort();
        at += static_cast<size_t>(n);
    }
    close(fds[1]);
    FILE *f = fdopen(fds[0], "r");
    if (!f)
        std::abort();
    return f;
}

// A pipe holding the bytes, or a memory stream when they do not fit.
FILE *pipe_or_memory_stream(std::string_view bytes)
{
    FILE *f = pipe_stream(bytes);
    return f ? f : memory_stream(bytes);
}

// The stream of each source, in the order of Source.
FILE *(*const open_source[])(std::string_view) = {memory_stream, file_stream, pipe_or_memory_stream};

// Runs f with standard error caught in *messages.
template <typename F>
void caught(std::string *messages, F f)
{
    char *text = nullptr;
    size_t length = 0;
    FILE *stream = open_memstream(&text, &length);
    if (!stream)
        std::abort();
    FILE *saved = stderr;
    stderr = stream;
    f();
    stderr = saved;
    std::fclose(stream);
    messages->assign(text, length);
    std::free(text);
}

// Reads one input with standard error caught; its status and messages.
int read_caught(FILE *stream, Plot *plot, std::string *messages)
{
    int status = 0;
    caught(messages, [&] {
        status = (plot->flags & FLAG_BINARY) ? read_binary_file(stream, "fuzz input", plot)
                                             : read_ascii_file(stream, "fuzz input", plot);
    });
    return status;
}

// A fresh record with the options.
Plot plot_of(const Options &o)
{
    Plot plot = fresh_plot();
    plot.flags = o.flags;
    plot.skip_lines = o.skip_lines;
    plot.label_separator = o.separator;
    if (o.flags & FLAG_LABELS_GIVEN)
        plot.labels = strdup("time speed");
    if (o.plot_list) {
        plot.num_plots = 1;
        plot.list = static_cast<int **>(std::malloc(sizeof(int *)));
        plot.list[0] = static_cast<int *>(std::malloc(2 * sizeof(int)));
        plot.list[0][0] = o.plot_x;
        plot.list[0][1] = o.plot_y;
        plot.plot_opt = static_cast<int *>(std::calloc(1, sizeof(int)));
    }
    return plot;
}

Outcome read_inputs(const std::vector<std::string_view> &inputs, const Options &o, const Way &way)
{
    set_worker_count(way.workers);
    set_read_block_bytes(way.block);
    set_read_help_after(std::chrono::microseconds(o.help_at_once ? 0 : -1));
    Plot plot = plot_of(o);
    Outcome out;
    forget_row_numbers();
    for (std::string_view input : inputs) {
        FILE *stream = open_source[static_cast<int>(way.source)](input);
        std::string messages;
        const int first = plot.dim;
        const int status = read_caught(stream, &plot, &messages);
        std::fclose(stream);
        note_input_fields(first, plot.dim - first, "fuzz input");
        FUZZ_REQUIRE(status == 0 || status == 1);
        out.status.push_back(status);
        out.messages.push_back(messages);
        if (status != 0)
            break;
    }
    out.has_labels = plot.labels != nullptr;
    out.labels = plot.labels ? plot.labels : "";
    if (out.status.back() == 0) {
        add_row_number_fields(&plot);
        out.dim = plot.dim;
        for (int k = 0; k < plot.dim; ++k) {
            const unsigned long n = plot.num_points[k];
            out.points.push_back(n);
            out.min.push_back(bits(plot.min[k]));
            out.max.push_back(bits(plot.max[k]));
            out.kept.push_back(plot.data[k] != nullptr);
            std::vector<uint64_t> v;
            for (unsigned long i = 0; plot.data[k] && i < n; ++i)
                v.push_back(bits(plot.data[k][i].value));
            out.values.push_back(std::move(v));
        }
    }
    forget_row_numbers();
    release_plot(&plot);
    return out;
}

void require_same(const Outcome &plain, const Outcome &chunked)
{
    FUZZ_REQUIRE(chunked.status == plain.status);
    FUZZ_REQUIRE(chunked.messages == plain.messages);
    FUZZ_REQUIRE(chunked.has_labels == plain.has_labels);
    FUZZ_REQUIRE(chunked.labels == plain.labels);
    FUZZ_REQUIRE(chunked.dim == plain.dim);
    FUZZ_REQUIRE(chunked.points == plain.points);
    FUZZ_REQUIRE(chunked.kept == plain.kept);
    FUZZ_REQUIRE(chunked.min == plain.min);
    FUZZ_REQUIRE(chunked.max == plain.max);
    FUZZ_REQUIRE(chunked.values == plain.values);
}

// What the live view's reading of an input gave.
struct Watched {
    WatchInput::State state = WatchInput::State::HEAD;
    std::string messages;
    std::string labels;
    std::vector<std::vector<uint64_t>> values;  // field by field
};

Watched watch_input(std::string_view input, const Options &o, size_t piece)
{
    Plot plot = plot_of(o);
    const bool binary = o.flags & FLAG_BINARY;
    WatchInputSetup setup{"fuzz input",
                          binary,
                          o.skip_lines,
                          (o.flags & FLAG_READ_LABELS) != 0,
                          (o.flags & FLAG_LABELS_GIVEN) != 0,
                          (o.flags & FLAG_VERBOSE) != 0};
    WatchInput in(setup, binary ? nullptr : grammar_for(&plot));
    Watched w;
    caught(&w.messages, [&] {
        for (size_t at = 0; at < input.size(); at += piece)
            in.add(input.data() + at, std::min(piece, input.size() - at));
        // As the program reads a head: on to the input's end when the head
        // waits for a line after it, and the rules given after that.
        if (!in.head_done())
            in.end();
        std::vector<bool> kept;
        for (int k = 0; in.head_done() && k < in.fields(); ++k)
            kept.push_back(field_is_plotted(&plot, k));
        if (in.head_done() && o.plot_list && o.plot_x == ROW_NUMBER_FIELD && o.plot_y < in.fields())
            in.number_rows();
        in.give_rules({}, kept);
        in.end();
    });
    w.state = in.state();
    w.labels = in.label_line();
    if (in.head_done()) {
        const size_t fields = static_cast<size_t>(in.fields());
        const size_t width = static_cast<size_t>(in.row_width());
        w.values.resize(width);
        for (size_t k = 0; k < fields; ++k)
            w.values[k].push_back(bits(in.first_row()[k]));
        if (width > fields)
            w.values[fields].push_back(bits(0));  // the first row's number
        const Buffer<double> &taken = in.taken();
        for (size_t i = 0; i < taken.size; ++i)
            w.values[i % width].push_back(bits(taken[i]));
    }
    release_plot(&plot);
    return w;
}

// The rows of a successful reading, its fields that were kept.
void require_same_rows(const Watched &w, const Outcome &read)
{
    FUZZ_REQUIRE(static_cast<int>(w.values.size()) == read.dim);
    for (size_t k = 0; k < w.values.size(); ++k)
        if (read.kept[k])
            FUZZ_REQUIRE(w.values[k] == read.values[k]);
}

const std::string SINGLE =
    "lumigraf ERROR: There is just a single point in this file. Lumigraf can't plot a single point.\n";
const std::string BAD_LINE = "lumigraf ERROR: Error reading data in line number ";

// Where a message of the reader's that begins with `text` stands in
// `messages`, or npos: a message begins a line, and a label that the
// messages quote may hold the same words inside its line.
size_t line_beginning(const std::string &messages, const std::string &text)
{
    for (size_t at = messages.find(text); at != std::string::npos; at = messages.find(text, at + 1))
        if (at == 0 || messages[at - 1] == '\n')
            return at;
    return std::string::npos;
}

// The live view against the plain reading of the first input alone.
void require_watched_as_read(std::string_view input, const Options &o, size_t piece)
{
    const Way plain{Source::MEMORY, 1, input.size() + 1};
    const Outcome read = read_inputs({input}, o, plain);
    const Watched w = watch_input(input, o, piece);
    const std::string &messages = read.messages[0];
    const size_t single = line_beginning(messages, SINGLE), bad = line_beginning(messages, BAD_LINE);
    if (read.status[0] == 0 || single != std::string::npos) {
        FUZZ_REQUIRE(w.state == WatchInput::State::ENDED);
        std::string expected = messages;
        if (single != std::string::npos)
            expected.erase(single, SINGLE.size());
        FUZZ_REQUIRE(w.messages == expected);
        FUZZ_REQUIRE(w.labels == read.labels || (o.flags & FLAG_LABELS_GIVEN));
        if (read.status[0] == 0)
            require_same_rows(w, read);
        else
            for (const std::vector<uint64_t> &f : w.values)
                FUZZ_REQUIRE(f.size() == 1);
    } else if (bad != std::string::npos) {
        FUZZ_REQUIRE(w.state == WatchInput::State::STOPPED);
        const long line = std::strtol(messages.c_str() + bad + BAD_LINE.size(), nullptr, 10);
        FUZZ_REQUIRE(w.messages == messages + "lumigraf WARNING: no longer reading fuzz input from line number " +
                                       std::to_string(line) + " on\n");
        // The rows are those of the lines before the bad one.
        size_t at = 0;
        for (long l = 1; l < line; ++l)
            at = input.find('\n', at) + 1;
        const Outcome before = read_inputs({input.substr(0, at)}, o, plain);
        if (before.status[0] == 0)
            require_same_rows(w, before);
    } else {
        // The head cannot be read.
        FUZZ_REQUIRE(w.state == WatchInput::State::FAILED);
        FUZZ_REQUIRE(w.messages == messages);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    const uint8_t choice = in.byte();
    Options o;
    o.flags = ((choice & 1) ? FLAG_BINARY : 0) | ((choice & 2) ? FLAG_READ_LABELS : 0) |
              ((choice & 4) ? FLAG_VERBOSE : 0) | ((choice & 8) ? FLAG_LABELS_GIVEN : 0);
    o.separator = (choice & 16) ? ',' : ' ';
    const bool two_inputs = choice & 32;
    o.plot_list = choice & 64;
    o.help_at_once = choice & 128;
    const uint8_t second = in.byte();
    o.skip_lines = second % 8;
    o.flags |= (second & 8) ? FLAG_TOLERANT : 0;
    const bool live_view = second & 16;
    if (o.plot_list) {
        const uint8_t fields = in.byte();
        o.plot_x = (fields & 16) ? ROW_NUMBER_FIELD : fields & 3;
        o.plot_y = (fields >> 2) & 3;
    }
    std::vector<Way> ways;
    for (const Source source : {Source::FILE, Source::PIPE, Source::MEMORY}) {
        const unsigned workers = 1 + in.byte() % 8;
        ways.push_back({source, workers, 1 + static_cast<size_t>(in.u16() % 4096)});
    }
    size_t split = two_inputs ? in.u16() : 0;
    const size_t piece = live_view ? 1 + in.byte() % 64 : 0;
    const std::string_view text = in.rest();
    std::vector<std::string_view> inputs{text};
    if (two_inputs) {
        split = std::min(split, text.size());
        inputs = {text.substr(0, split), text.substr(split)};
    }

    const Outcome plain = read_inputs(inputs, o, {Source::MEMORY, 1, text.size() + 1});
    for (const Way &way : ways)
        require_same(plain, read_inputs(inputs, o, way));
    if (live_view)
        require_watched_as_read(inputs[0], o, piece);
    set_worker_count(0);
    set_read_block_bytes(0);
    set_read_help_after(std::chrono::microseconds(-1));
    return 0;
}
