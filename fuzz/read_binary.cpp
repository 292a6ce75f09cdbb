// Fuzzes the binary reader with any bytes as one or two inputs in a row.
// The first bytes choose the options:
//   byte 0: bit 0 FLAG_VERBOSE, bit 1 FLAG_READ_LABELS (which this reader
//           must ignore), bit 2 two inputs instead of one, bit 3 three
//           reading threads in chunks of about 20 bytes, read from a regular
//           file, bits 4-7 skip_lines (0 to 15);
//   bytes 1-2 (two inputs only): where the first input ends.
// The rest is the input: a field count and records of doubles. After every
// successful read the new fields must satisfy the store invariants and hold
// exactly the bits of the records after the skipped ones.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "read_binary_file.h"

namespace {

// The values of a successful read must be the input's doubles bit for bit.
void check_values(const Plot *plot, int first, std::string_view input, int skip_lines)
{
    int32_t fields;
    FUZZ_REQUIRE(input.size() >= sizeof fields);
    std::memcpy(&fields, input.data(), sizeof fields);
    FUZZ_REQUIRE(plot->dim - first == fields);
    const size_t record = static_cast<size_t>(fields) * sizeof(double);
    const unsigned long n = plot->num_points[first];
    FUZZ_REQUIRE((input.size() - sizeof fields) / record == n + skip_lines);
    for (int k = 0; k < fields; ++k)
        for (unsigned long i = 0; i < n; ++i) {
            const char *raw = input.data() + sizeof fields + (skip_lines + i) * record + k * sizeof(double);
            FUZZ_REQUIRE(std::memcmp(raw, &plot->data[first + k][i].value, sizeof(double)) == 0);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    Plot plot = fresh_plot();
    const uint8_t options = in.byte();
    plot.flags |= FLAG_BINARY;
    if (options & 1)
        plot.flags |= FLAG_VERBOSE;
    if (options & 2)
        plot.flags |= FLAG_READ_LABELS;
    plot.skip_lines = options >> 4;
    const bool two_inputs = options & 4;
    const bool parallel = options & 8;
    read_in_parallel(parallel, 20);
    size_t split = two_inputs ? in.u16() : 0;
    const std::string_view bytes = in.rest();
    std::vector<std::string_view> inputs{bytes};
    if (two_inputs) {
        split = std::min(split, bytes.size());
        inputs = {bytes.substr(0, split), bytes.substr(split)};
    }

    for (std::string_view input : inputs) {
        const int before = plot.dim;
        FILE *stream = parallel ? file_stream(input) : memory_stream(input);
        const int result = read_binary_file(stream, "fuzz input", &plot);
        std::fclose(stream);
        FUZZ_REQUIRE(result == 0 || result == 1);
        if (result != 0)
            break;
        check_new_fields(&plot, before);
        check_values(&plot, before, input, plot.skip_lines);
        FUZZ_REQUIRE(plot.labels == nullptr);
    }
    release_plot(&plot);
    read_in_parallel(false, 0);
    return 0;
}
