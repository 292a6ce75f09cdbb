// Fuzzes the label splitter: the first bytes choose the number of fields
// (1 to 64), the flags (labels given, labels read, binary input) and the
// separator character; the rest is the label text. Every field must get a
// label of exactly DATA_LABEL_SIZE characters.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "make_labels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    Plot plot = fresh_plot();
    plot.dim = 1 + in.byte() % 64;
    const uint8_t options = in.byte();
    if (options & 1)
        plot.flags |= FLAG_LABELS_GIVEN;
    if (options & 2)
        plot.flags |= FLAG_READ_LABELS;
    if (options & 4)
        plot.flags |= FLAG_BINARY;
    plot.label_separator = static_cast<char>(in.byte());
    const std::string_view text = in.rest();
    if (options & 8) {
        plot.labels = static_cast<char *>(std::malloc(text.size() + 1));
        std::memcpy(plot.labels, text.data(), text.size());
        plot.labels[text.size()] = '\0';
    }
    const std::string before = plot.labels ? plot.labels : "";

    make_labels(&plot);
    FUZZ_REQUIRE(plot.label != nullptr);
    for (int i = 0; i < plot.dim; ++i) {
        FUZZ_REQUIRE(plot.label[i] != nullptr);
        FUZZ_REQUIRE(std::strlen(plot.label[i]) == DATA_LABEL_SIZE);
    }
    FUZZ_REQUIRE(before == (plot.labels ? plot.labels : ""));
    release_plot(&plot);
    return 0;
}
