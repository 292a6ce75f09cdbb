// Fuzzes the ASCII reader with --tolerant: any bytes are read once on one
// thread in one piece and again on several threads in small blocks, from a
// file or a stream, and both readings must give the same verdict, messages,
// labels, fields, values and bounds (bit for bit, but a NaN bound stands for
// any NaN). The first bytes choose the options:
//   byte 0: bit 0 FLAG_READ_LABELS, bit 1 FLAG_VERBOSE, bit 2 labels given
//           on the command line, bit 3 a comma as the label separator, bit 4
//           the second reading from a regular file rather than a stream,
//           bit 5 the first reading from a regular file, bit 6
//           --decimal-comma;
//   byte 1: bits 0-1 skip_lines (0 to 3), bits 2-4 the --date-format (none
//           or one of seven);
//   byte 2: the second reading's block size, 1 to 64 bytes;
//   byte 3: its number of threads, 2 to 8.
// The rest is the input text. A successful reading must also keep the
// store's invariants, mark the same kinds of fields both times, and give a
// text field NaN in every row.
#include <cstring>
#include <string>
#include <vector>

#include "date_format.h"
#include "field_kinds.h"
#include "fuzz_support.h"
#include "read_ascii_file.h"
#include "read_chunks.h"
#include "workers.h"

namespace {

struct Outcome {
    int status = -1;
    std::string messages;
    std::string labels;
    std::vector<std::vector<double>> fields;
    std::vector<double> min, max;
    std::vector<FieldKind> kinds;
};

// The formats of --date-format that the inputs are read with.
constexpr const char *DATE_FORMATS[] = {nullptr,    "%m/%d/%Y",    "%Y%m%d", "%d %b %Y %H:%M:%S",
                                        "%d.%m.%y", "%H:%M:%S.%f", "%s",     "%Y-%j %Z"};

Outcome read_once(std::string_view text, uint8_t options, int skip, bool from_file)
{
    Plot plot = fresh_plot();
    plot.flags = FLAG_TOLERANT | ((options & 1) ? FLAG_READ_LABELS : 0) | ((options & 2) ? FLAG_VERBOSE : 0) |
                 ((options & 64) ? FLAG_DECIMAL_COMMA : 0);
    reset_field_kinds();
    plot.skip_lines = skip;
    if (options & 4) {
        plot.flags |= FLAG_LABELS_GIVEN;
        plot.labels = strdup("time speed");
    }
    if (options & 8)
        plot.label_separator = ',';
    Outcome o;
    char *messages = nullptr;
    size_t length = 0;
    FILE *const saved = stderr;
    stderr = open_memstream(&messages, &length);
    if (!stderr)
        std::abort();
    FILE *in = from_file ? file_stream(text) : memory_stream(text);
    o.status = read_ascii_file(in, "fuzz input", &plot);
    std::fclose(in);
    std::fclose(stderr);
    stderr = saved;
    o.messages.assign(messages, length);
    std::free(messages);
    FUZZ_REQUIRE(o.status == 0 || o.status == 1);
    if (plot.labels)
        o.labels = plot.labels;
    if (o.status == 0) {
        check_new_fields(&plot, 0);
        for (int k = 0; k < plot.dim; ++k) {
            o.fields.emplace_back();
            for (unsigned long i = 0; i < plot.num_points[k]; ++i)
                o.fields.back().push_back(plot.data[k][i].value);
            o.min.push_back(plot.min[k]);
            o.max.push_back(plot.max[k]);
            o.kinds.push_back(field_kind(k));
            if (o.kinds.back() == FieldKind::TEXT)
                for (double v : o.fields.back())
                    FUZZ_REQUIRE(v != v);
        }
    }
    release_plot(&plot);
    return o;
}

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_bound(double a, double b)
{
    return same_bits(a, b) || (a != a && b != b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    const uint8_t options = in.byte();
    const uint8_t second = in.byte();
    const int skip = second % 4;
    const char *format = DATE_FORMATS[(second >> 2) % 8];
    const size_t block = 1 + in.byte() % 64;
    const unsigned workers = 2 + in.byte() % 7;
    const std::string_view text = in.rest();

    std::string error;
    reset_input_date_format();
    if (format)
        FUZZ_REQUIRE(set_input_date_format(format, &error));
    set_worker_count(1);
    set_read_block_bytes(0);
    const Outcome one = read_once(text, options, skip, options & 32);
    set_worker_count(workers);
    set_read_block_bytes(block);
    const Outcome many = read_once(text, options, skip, options & 16);
    set_worker_count(0);
    set_read_block_bytes(0);
    reset_input_date_format();

    FUZZ_REQUIRE(one.status == many.status);
    FUZZ_REQUIRE(one.messages == many.messages);
    FUZZ_REQUIRE(one.labels == many.labels);
    FUZZ_REQUIRE(one.fields.size() == many.fields.size());
    FUZZ_REQUIRE(one.kinds == many.kinds);
    for (size_t k = 0; k < one.fields.size(); ++k) {
        FUZZ_REQUIRE(one.fields[k].size() == many.fields[k].size());
        for (size_t i = 0; i < one.fields[k].size(); ++i)
            FUZZ_REQUIRE(same_bits(one.fields[k][i], many.fields[k][i]));
        FUZZ_REQUIRE(same_bound(one.min[k], many.min[k]));
        FUZZ_REQUIRE(same_bound(one.max[k], many.max[k]));
    }
    return 0;
}
