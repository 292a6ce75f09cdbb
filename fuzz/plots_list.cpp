// Fuzzes the plot-list parser: the input is split at line feeds into list
// texts, which are added in turn as -f and -p would add them; the first
// byte chooses each list's option word. Every plot added must name two
// non-negative fields and carry its list's option word, the parser must
// leave its text unchanged, and the tokenizer must keep its text's length.
// Each list is also added under --tolerant, to a record of its own: there
// a plot's x may be the row number, and a list without the letter n must
// give what it gives without --tolerant, to the last plot and result.
#include <cstring>
#include <string>

#include "add_plots_list.h"
#include "fuzz_support.h"
#include "row_numbers.h"

namespace {

constexpr int option_words[] = {0, PLOT_PHASE, FLAG_NO_LINES | FLAG_SAME_SCALE, PLOT_PHASE | FLAG_NO_LINES};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    Plot plot = fresh_plot();
    Plot tolerant = fresh_plot();
    tolerant.flags = FLAG_TOLERANT;
    bool same = true;
    const uint8_t choice = in.byte();
    const std::string_view text = in.rest();

    size_t pos = 0;
    for (int n = 0; pos <= text.size(); ++n) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        // A C string stops at its first NUL, as a command-line argument does.
        const std::string list(text.substr(pos, end - pos).data(),
                               strnlen(text.data() + pos, end - pos));
        const std::string copy = list;
        const int option = option_words[(choice >> (2 * (n % 4))) & 3];
        const int before = plot.num_plots;
        const int result = add_plots_list(&plot, copy.c_str(), option);
        FUZZ_REQUIRE(result == 0 || result == 1);
        FUZZ_REQUIRE(copy == list);
        FUZZ_REQUIRE(plot.num_plots >= before);
        FUZZ_REQUIRE(result == 1 || plot.num_plots > 0);
        for (int p = before; p < plot.num_plots; ++p) {
            FUZZ_REQUIRE(plot.list[p][0] >= 0 && plot.list[p][1] >= 0);
            FUZZ_REQUIRE(plot.plot_opt[p] == option);
        }

        const int tolerant_before = tolerant.num_plots;
        const int tolerant_result = add_plots_list(&tolerant, copy.c_str(), option);
        FUZZ_REQUIRE(tolerant_result == 0 || tolerant_result == 1);
        FUZZ_REQUIRE(copy == list);
        FUZZ_REQUIRE(tolerant_result == 1 || tolerant.num_plots > 0);
        for (int p = tolerant_before; p < tolerant.num_plots; ++p) {
            FUZZ_REQUIRE(tolerant.list[p][0] >= 0 || tolerant.list[p][0] == ROW_NUMBER_FIELD);
            FUZZ_REQUIRE(tolerant.list[p][1] >= 0);
            FUZZ_REQUIRE(tolerant.plot_opt[p] == option);
        }
        // Until a list holds the letter n, both records hold the same plots.
        same = same && list.find(ROW_NUMBER_WORD) == std::string::npos;
        if (same) {
            FUZZ_REQUIRE(tolerant_result == result);
            FUZZ_REQUIRE(tolerant.num_plots == plot.num_plots);
            for (int p = before; p < plot.num_plots; ++p)
                FUZZ_REQUIRE(tolerant.list[p][0] == plot.list[p][0] && tolerant.list[p][1] == plot.list[p][1]);
        }

        std::string stripped = list;
        strip_strings(stripped.data(), choice % 5);
        FUZZ_REQUIRE(stripped.size() == list.size());
        FUZZ_REQUIRE(std::strlen(stripped.c_str()) == list.size());
        pos = end + 1;
    }
    release_plot(&plot);
    release_plot(&tolerant);
    return 0;
}
