// Fuzzes the ASCII reader with any bytes as one or two inputs in a row, the
// way the loading driver reads several files into one record. The first
// bytes choose the options:
//   byte 0: bit 0 FLAG_READ_LABELS, bit 1 FLAG_VERBOSE, bit 2 labels given
//           on the command line (FLAG_LABELS_GIVEN), bit 3 a comma as the
//           label separator, bit 4 two inputs instead of one, bit 5 three
//           reading threads in blocks of 2 bytes (with bit 7 of 7 bytes),
//           bit 6 inputs from a regular file rather than a stream;
//   byte 1: skip_lines;
//   bytes 2-3 (two inputs only): where the first input ends.
// The rest is the input text. After every successful read the new fields
// must satisfy the store invariants; a failed read ends the sequence, as the
// driver ends the process.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "read_ascii_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    Plot plot = fresh_plot();
    const uint8_t options = in.byte();
    plot.skip_lines = in.byte();
    if (options & 1)
        plot.flags |= FLAG_READ_LABELS;
    if (options & 2)
        plot.flags |= FLAG_VERBOSE;
    if (options & 4) {
        plot.flags |= FLAG_LABELS_GIVEN;
        plot.labels = strdup("time speed");
    }
    if (options & 8)
        plot.label_separator = ',';
    const bool two_inputs = options & 16;
    read_in_parallel(options & 32, (options & 128) ? 7 : 2);
    const bool from_file = options & 64;
    size_t split = two_inputs ? in.u16() : 0;
    const std::string_view text = in.rest();
    std::vector<std::string_view> inputs{text};
    if (two_inputs) {
        split = std::min(split, text.size());
        inputs = {text.substr(0, split), text.substr(split)};
    }

    for (std::string_view input : inputs) {
        const int before = plot.dim;
        FILE *stream = from_file ? file_stream(input) : memory_stream(input);
        const int result = read_ascii_file(stream, "fuzz input", &plot);
        std::fclose(stream);
        FUZZ_REQUIRE(result == 0 || result == 1);
        if (result != 0)
            break;
        FUZZ_REQUIRE(plot.dim > before);
        check_new_fields(&plot, before);
        if (options & 4)
            FUZZ_REQUIRE(std::strcmp(plot.labels, "time speed") == 0);
    }
    release_plot(&plot);
    read_in_parallel(false, 0);
    return 0;
}
