// The usage text as a user sees it, written out independently of the
// program's own table.
#include "usage_text.h"

// Holds the expected usage text as one string and takes a version text apart into user, build date
// and host. The usage text is joined from literals and three macros for bold, normal and indent,
// with the program name put in where it occurs. The version text is cut at a fixed head, the first
// comma and the fixed width of the date, whose form is checked last.
#define B "\033[1m"
#define N "\033[0m"
#define I "                                "

// An option's line prints the indent and the description first; then \r takes the cursor back to
// column 0 and the option is written over the indent. The escape sequences take up no columns.
std::string expected_usage_text(const std::string &name)
{
    return "Usage: " + name +
        " [OPTIONS] [X-OPTIONS] [file1 [file2] ...]\n"
        "\n"
        "OPTIONS\n"
        "\n"
        I "don't display the bounding axes\r" B "-a" N " or " B "--no-axes" N "\n"
        I "the input data is in the binary format\r" B "-b" N " or " B "--binary" N "\n"
        I "list of function plots, ex: " + name + " -f \"1 0 2 1\"\r" B "-f LIST" N " or " B "--function-plot=LIST" N "\n"
        I "means plot data field 1 vs 0 and 2 vs 1\n"
        I "display this help and exit\r" B "-h" N " or " B "--help" N "\n"
        I "label the fields in the value window with " B "LIST" N "\r" B "-l LIST" N " or " B "--label=LIST" N "\n"
        I "plot without lines, just points\r" B "-n" N " or " B "--no-lines" N "\n"
        I "list of phase plots, ex: " + name + " -p \"1 0 2 1\"\r" B "-p LIST" N " or " B "--phase-plot=LIST" N "\n"
        I "means plot data field 1 vs 0 and 2 vs 1\n"
        I "plot all plots on the same scale\r" B "-s" N " or " B "--same-scale" N "\n"
        I "print more information to standard error\r" B "-v" N " or " B "--verbose" N "\n"
        I "display plots in black and white\r" B "-B" N " or " B "--black-and-white" N "\n"
        I "set the label seperator to the character " B "CHR" N "\r" B "-L CHR" N " or " B "--label-seperator=CHR" N "\n"
        I "don't read data in from standard input\r" B "-N" N " or " B "--no-pipe" N "\n"
        I "read data in from standard input\r" B "-P" N " or " B "--pipe" N "\n"
        I "read in labels from the first non-skipped lines\r" B "-R" N " or " B "--read-labels" N "\n"
        I "skip the first NUM lines from all input\r" B "-S NUM" N " or " B "--skip-lines=NUM" N "\n"
        I "output version and about information and exit\r" B "-V" N " or " B "--version" N "\n"
        I "don't load a piXmap of the first view of the plot\r" B "-X" N " or " B "--no-pixmap" N "\n"
        "\n"
        "SEE the man page for X-options and more information\n";
}

namespace {

// Checks the form, not the calendar: "Feb 39 2024" passes. A month name must start at a multiple
// of 3 in months: Mar is found at 6, while arA at 7 is refused.
bool is_build_date(const std::string &d)
{
    static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t month = d.size() == 11 ? months.find(d.substr(0, 3)) : std::string::npos;
    if (month == std::string::npos || month % 3 != 0 || d[3] != ' ' || d[6] != ' ')
        return false;
    if (!(d[4] == ' ' || (d[4] >= '1' && d[4] <= '3')) || !digit(d[5]))
        return false;
    return digit(d[7]) && digit(d[8]) && digit(d[9]) && digit(d[10]);
}

}  // namespace

bool parse_version_text(const std::string &text, VersionText *values)
{
    const std::string head = "TORVALEN's lumigraf\n  version: 0.4.2\n  compiled by: ";
    const std::string on = " on: ";
    // A text that starts with head, which ends in a space, and itself ends in a newline is longer
    // than head, so the subtraction below cannot wrap.
    if (text.rfind(head, 0) != 0 || text.empty() || text.back() != '\n')
        return false;
    // The date has a fixed width, so it is found from the end of the user.
    const std::string rest = text.substr(head.size(), text.size() - head.size() - 1);
    size_t comma = rest.find(", ");
    // In "ann, Jan  5 2024 on: box" the comma is at 3, the date runs from 5 to 15 and the host
    // starts at 21. An empty host still passes this length check.
    if (comma == std::string::npos || rest.size() < comma + 2 + 11 + on.size())
        return false;
    values->user = rest.substr(0, comma);
    values->date = rest.substr(comma + 2, 11);
    if (rest.compare(comma + 2 + 11, on.size(), on) != 0)
        return false;
    values->host = rest.substr(comma + 2 + 11 + on.size());
    return is_build_date(values->date) && values->host.find('\n') == std::string::npos;
}
