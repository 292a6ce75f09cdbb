// Fuzzes the two readers against themselves: the same bytes are read
// plainly (one worker, a block that holds the whole input, from a memory
// stream) and again in chunks, from a regular file (read by position), from
// a pipe (read through its descriptor) and from a memory stream, each way on
// 1 to 8 workers in blocks of 1 byte to 4 KiB. Every way must give the same
// verdicts, messages, label text, fields, point counts, values and bounds,
// bit for bit. The first bytes choose the options:
//   byte 0: bit 0 the binary format, bit 1 FLAG_READ_LABELS, bit 2
//           FLAG_VERBOSE, bit 3 labels given on the command line
//           (FLAG_LABELS_GIVEN), bit 4 a comma as the label separator, bit 5
//           two inputs instead of one, bit 6 a plot list of one plot (so that
//           only the fields it uses are kept), bit 7 chunks counted by other
//           threads at once rather than after a wait;
//   byte 1: skip_lines (0 to 7);
//   byte 2 (plot list only): the plot's x field (bits 0-1) and y field
//           (bits 2-3);
//   then for each of the three ways a byte (1 + byte % 8 workers) and two
//           bytes (1 + value % 4096 bytes a block);
//   two bytes (two inputs only): where the first input ends.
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

// Reads one input with standard error caught; its status and messages.
int read_caught(FILE *stream, Plot *plot, std::string *messages)
{
    char *text = nullptr;
    size_t length = 0;
    FILE *caught = open_memstream(&text, &length);
    if (!caught)
        std::abort();
    FILE *saved = stderr;
    stderr = caught;
    const int status = (plot->flags & FLAG_BINARY) ? read_binary_file(stream, "fuzz input", plot)
                                                   : read_ascii_file(stream, "fuzz input", plot);
    stderr = saved;
    std::fclose(caught);
    messages->assign(text, length);
    std::free(text);
    return status;
}

Outcome read_inputs(const std::vector<std::string_view> &inputs, const Options &o, const Way &way)
{
    set_worker_count(way.workers);
    set_read_block_bytes(way.block);
    set_read_help_after(std::chrono::microseconds(o.help_at_once ? 0 : -1));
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
    Outcome out;
    for (std::string_view input : inputs) {
        FILE *stream = open_source[static_cast<int>(way.source)](input);
        std::string messages;
        const int status = read_caught(stream, &plot, &messages);
        std::fclose(stream);
        FUZZ_REQUIRE(status == 0 || status == 1);
        out.status.push_back(status);
        out.messages.push_back(messages);
        if (status != 0)
            break;
    }
    out.has_labels = plot.labels != nullptr;
    out.labels = plot.labels ? plot.labels : "";
    if (out.status.back() == 0) {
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
    o.skip_lines = in.byte() % 8;
    if (o.plot_list) {
        const uint8_t fields = in.byte();
        o.plot_x = fields & 3;
        o.plot_y = (fields >> 2) & 3;
    }
    std::vector<Way> ways;
    for (const Source source : {Source::FILE, Source::PIPE, Source::MEMORY}) {
        const unsigned workers = 1 + in.byte() % 8;
        ways.push_back({source, workers, 1 + static_cast<size_t>(in.u16() % 4096)});
    }
    size_t split = two_inputs ? in.u16() : 0;
    const std::string_view text = in.rest();
    std::vector<std::string_view> inputs{text};
    if (two_inputs) {
        split = std::min(split, text.size());
        inputs = {text.substr(0, split), text.substr(split)};
    }

    const Outcome plain = read_inputs(inputs, o, {Source::MEMORY, 1, text.size() + 1});
    for (const Way &way : ways)
        require_same(plain, read_inputs(inputs, o, way));
    set_worker_count(0);
    set_read_block_bytes(0);
    set_read_help_after(std::chrono::microseconds(-1));
    return 0;
}
