// The usage text (-h, and when there is no input) and the version text (-V).
// Each entry of the usage text starts with a blank indentation and its
// description, then a carriage return and the option names in bold: on a
// terminal the names overprint the indentation and the description stands in
// column 33.
#include "usage.h"

#include <string>

#ifndef LUMIGRAF_VERSION
#define LUMIGRAF_VERSION "unknown"
#endif
#ifndef LUMIGRAF_BUILD_USER
#define LUMIGRAF_BUILD_USER "unknown"
#endif
#ifndef LUMIGRAF_BUILD_HOST
#define LUMIGRAF_BUILD_HOST "unknown"
#endif

namespace {

constexpr const char *BOLD = "\033[1m";
constexpr const char *NORMAL = "\033[0m";
constexpr const char *INDENT = "                                ";  // 32 spaces

// One option of the usage text.
struct UsageEntry {
    const char *short_label;
    const char *long_label;
    const char *description;  // the text, or the text before the program name
    const char *example;      // the text after the program name; null when not named
    const char *emphasis;     // a word printed in bold after the description; may be null
};

constexpr UsageEntry usage_entries[] = {
    {"-a", "--no-axes", "don't display the bounding axes", nullptr, nullptr},
    {"-b", "--binary", "the input data is in the binary format", nullptr, nullptr},
    {"-f LIST", "--function-plot=LIST", "list of function plots, ex: ", " -f \"1 0 2 1\"", nullptr},
    {"-h", "--help", "display this help and exit", nullptr, nullptr},
    {"-l LIST", "--label=LIST", "label the fields in the value window with ", nullptr, "LIST"},
    {"-n", "--no-lines", "plot without lines, just points", nullptr, nullptr},
    {"-p LIST", "--phase-plot=LIST", "list of phase plots, ex: ", " -p \"1 0 2 1\"", nullptr},
    {"-s", "--same-scale", "plot all plots on the same scale", nullptr, nullptr},
    {"-v", "--verbose", "print more information to standard error", nullptr, nullptr},
    {"-B", "--black-and-white", "display plots in black and white", nullptr, nullptr},
    {"-L CHR", "--label-seperator=CHR", "set the label seperator to the character ", nullptr, "CHR"},
    {"-N", "--no-pipe", "don't read data in from standard input", nullptr, nullptr},
    {"-P", "--pipe", "read data in from standard input", nullptr, nullptr},
    {"-R", "--read-labels", "read in labels from the first non-skipped lines", nullptr, nullptr},
    {"-S NUM", "--skip-lines=NUM", "skip the first NUM lines from all input", nullptr, nullptr},
    {"-V", "--version", "output version and about information and exit", nullptr, nullptr},
    {"-X", "--no-pixmap", "don't load a piXmap of the first view of the plot", nullptr, nullptr},
};

// The line that follows the entries with an example.
constexpr const char *example_meaning = "means plot data field 1 vs 0 and 2 vs 1";

std::string usage_text(const char *program_name)
{
    std::string text = "Usage: ";
    text += program_name;
    text += " [OPTIONS] [X-OPTIONS] [file1 [file2] ...]\n\nOPTIONS\n\n";
    bool first = true;
    for (const UsageEntry &e : usage_entries) {
        if (!first)
            text += '\n';
        first = false;
        text += INDENT;
        text += e.description;
        if (e.example) {
            text += program_name;
            text += e.example;
        }
        if (e.emphasis)
            text += std::string(BOLD) + e.emphasis + NORMAL;
        text += std::string("\r") + BOLD + e.short_label + NORMAL + " or " + BOLD + e.long_label + NORMAL;
        if (e.example)
            text += std::string("\n") + INDENT + example_meaning;
    }
    text += "\n\nSEE the man page for X-options and more information\n";
    return text;
}

}  // namespace

void usage(const char *program_name, FILE *stream)
{
    // One print, so that the text reaches an unbuffered stream in one piece.
    std::fprintf(stream, "%s", usage_text(program_name ? program_name : "lumigraf").c_str());
}

void print_version(FILE *stream)
{
    std::fprintf(stream, "TORVALEN's lumigraf\n  version: %s\n  compiled by: %s, %s on: %s\n", LUMIGRAF_VERSION,
                 LUMIGRAF_BUILD_USER, __DATE__, LUMIGRAF_BUILD_HOST);
}
