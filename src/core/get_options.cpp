// The program's own options: the option tables, the option loop that records
// them in the Plot record (flags, skip_lines, labels, label_separator and the
// plot lists of -f and -p), and the default plot list. Option syntax is
// glibc's getopt_long, with its argument permutation, POSIXLY_CORRECT,
// abbreviations of long names and its own diagnostics; whatever it reports
// as an error is left to the file-name scan, which ends the process on an
// unknown option.
#include "get_options.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "add_plots_list.h"
#include "check_plots.h"
#include "date_format.h"
#include "field_kinds.h"
#include "get_num_lines_to_skip.h"
#include "output_options.h"
#include "usage.h"

const char short_options[] = "abf:hl:np:svBL:NPRS:VX";

// The order matters: getopt_long's abbreviations and the file-name scan's
// matching of long names both depend on it.
const struct option long_options[] = {
    {"no-axes", no_argument, nullptr, 'a'},
    {"binary", no_argument, nullptr, 'b'},
    {"function-plot", required_argument, nullptr, 'f'},
    {"help", no_argument, nullptr, 'h'},
    {"labels", required_argument, nullptr, 'l'},
    {"no-lines", no_argument, nullptr, 'n'},
    {"phase-plot", required_argument, nullptr, 'p'},
    {"no-pixmap", no_argument, nullptr, 'X'},
    {"same-scale", no_argument, nullptr, 's'},
    {"verbose", no_argument, nullptr, 'v'},
    {"black-and-white", no_argument, nullptr, 'B'},
    {"label-seperator", required_argument, nullptr, 'L'},
    {"no-pipe", no_argument, nullptr, 'N'},
    {"pipe", no_argument, nullptr, 'P'},
    {"read-labels", no_argument, nullptr, 'R'},
    {"skip-lines", required_argument, nullptr, 'S'},
    {"version", no_argument, nullptr, 'V'},
    // Additions: no short letter, and a first letter that begins no long
    // name above, so that every abbreviation of those resolves as before.
    {"tolerant", no_argument, nullptr, OPTION_TOLERANT},
    {"watch", no_argument, nullptr, OPTION_WATCH},
    {"date-format", required_argument, nullptr, OPTION_DATE_FORMAT},
    {"decimal-comma", no_argument, nullptr, OPTION_DECIMAL_COMMA},
    {"output", required_argument, nullptr, OPTION_OUTPUT},
    {"xrange", required_argument, nullptr, OPTION_XRANGE},
    {"yrange", required_argument, nullptr, OPTION_YRANGE},
    {"grid", no_argument, nullptr, OPTION_GRID},
    {"xlog", no_argument, nullptr, OPTION_XLOG},
    {"ylog", no_argument, nullptr, OPTION_YLOG},
    {nullptr, 0, nullptr, 0},
};

namespace {

// The options that only set a bit of flags.
struct FlagOption {
    int letter;
    int flag;
};

constexpr FlagOption flag_options[] = {
    {'a', FLAG_NO_AXES},
    {'b', FLAG_BINARY},
    {'n', FLAG_NO_LINES},
    {'s', FLAG_SAME_SCALE},
    {'v', FLAG_VERBOSE},
    {'B', FLAG_BLACK_AND_WHITE},
    {'N', FLAG_NO_PIPE},
    {'P', FLAG_PIPE},
    {'R', FLAG_READ_LABELS},
    {'X', FLAG_NO_PIXMAP},
    {OPTION_TOLERANT, FLAG_TOLERANT},
    {OPTION_WATCH, FLAG_WATCH},
    {OPTION_DECIMAL_COMMA, FLAG_DECIMAL_COMMA},
    {OPTION_GRID, FLAG_GRID},
    {OPTION_XLOG, FLAG_XLOG},
    {OPTION_YLOG, FLAG_YLOG},
};

// The bit an option sets, or 0 when it is not a flag option.
int flag_of(int letter)
{
    for (const FlagOption &o : flag_options)
        if (o.letter == letter)
            return o.flag;
    return 0;
}

// -f and -p: adds the plots of the list, or refuses it with the usage text.
void add_plot_option(Plot *plot, const char *program_name, char letter, int option_word)
{
    if (add_plots_list(plot, optarg, option_word) == 0)
        return;
    std::fprintf(stderr, "lumigraf ERROR: invalid OPTION -%c \"%s\"\n", letter, optarg);
    std::fprintf(stderr, "  there must be an even number of non-negitive integers\n"
                         " seperated by space in this option argument\n\n");
    if (plot->flags & FLAG_TOLERANT)
        std::fprintf(stderr, "  (with --tolerant the word n names the row number, beside a field: \"3 n\")\n\n");
    usage(program_name, stderr);
    std::exit(1);
}

// -l: the first text starts the labels, later ones are appended without a
// separator between them.
void add_labels(Plot *plot)
{
    if (plot->labels == NULL) {
        plot->flags |= FLAG_LABELS_GIVEN;
        LG_CHECK(NULL != (plot->labels = (char *) malloc((strlen(optarg) +1) *sizeof(char))));
        std::strcpy(plot->labels, optarg);
    } else {
        LG_CHECK(NULL != (plot->labels = (char *) realloc((void *) plot->labels , (strlen(plot->labels)+strlen(optarg)+1) *sizeof(char))));
        std::strcat(plot->labels, optarg);
    }
}

// -L: one character, or none (code 0: the labels are not divided).
void set_label_separator(Plot *plot)
{
    if (std::strlen(optarg) > 1) {
        std::fprintf(stderr, "lumigraf ERROR: invalid OPTION -L\"%s\": The label seperator must be one charactor long\n",
                     optarg);
        std::exit(1);
    }
    plot->label_separator = optarg[0];
}

// -S: a count of 0 or more.
void set_skip_lines(Plot *plot)
{
    if (get_num_lines_to_skip(plot, optarg) == 0)
        return;
    std::fprintf(stderr, "lumigraf ERROR: invalid OPTION -S \"%s\"\n", optarg);
    std::fprintf(stderr, "  this option arguement must be a positive integer\n");
    std::exit(1);
}

// --date-format: a format that compiles.
void set_date_format()
{
    std::string error;
    if (set_input_date_format(optarg, &error))
        return;
    std::fprintf(stderr, "lumigraf ERROR: invalid OPTION --date-format \"%s\": %s\n", optarg, error.c_str());
    std::exit(1);
}

// Whether an option anywhere on the command line asks for --tolerant
// (--decimal-comma and --date-format have meaning only under it, so either
// of them asks for it too), so
// that a plot list before it is read with its words: a first pass of the
// option loop that reports nothing, over a copy of the arguments (the loop
// permutes what it reads, and the real pass must see them as they were),
// after which the loop starts afresh.
bool tolerant_asked(int argc, char **argv)
{
    std::vector<char *> copy(argv, argv + argc);
    copy.push_back(nullptr);
    const int reports = opterr;
    opterr = 0;
    bool asked = false;
    int c;
    while ((c = getopt_long(argc, copy.data(), short_options, long_options, nullptr)) != -1)
        asked = asked || c == OPTION_TOLERANT || c == OPTION_DECIMAL_COMMA || c == OPTION_DATE_FORMAT;
    opterr = reports;
    optind = 0;
    return asked;
}

}  // namespace

void get_options(int argc, char **argv, Plot *plot)
{
    if (argc <= 1)
        return;
    if (tolerant_asked(argc, argv))
        plot->flags |= FLAG_TOLERANT;
    int c;
    while ((c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
        switch (c) {
        case 'f': add_plot_option(plot, argv[0], 'f', 0); break;
        case 'p': add_plot_option(plot, argv[0], 'p', PLOT_PHASE); break;
        case 'l': add_labels(plot); break;
        case 'L': set_label_separator(plot); break;
        case 'S': set_skip_lines(plot); break;
        case OPTION_DATE_FORMAT: set_date_format(); break;
        case OPTION_OUTPUT: output_options().file = optarg; break;
        case OPTION_XRANGE: set_range_option(0, optarg); break;
        case OPTION_YRANGE: set_range_option(1, optarg); break;
        case 'h':
            usage(argv[0], stderr);
            std::exit(1);
        case 'V':
            print_version(stdout);
            std::exit(0);
        default:
            // Unknown options and missing arguments were reported by
            // getopt_long itself (its '?' and ':' give no flag).
            plot->flags |= flag_of(c);
            break;
        }
    }
}

namespace {

// Moves the field at `at` to the front of the default fields.
void put_first(std::vector<int> *fields, size_t at)
{
    std::rotate(fields->begin(), fields->begin() + static_cast<long>(at), fields->begin() + static_cast<long>(at) + 1);
}

// The fields of the default plots, x field first: every field or, with
// --tolerant, every field that is not text, while two or more are left. When
// field 0 is text the x field is the first field of dates or times of day,
// or without one the first field left.
std::vector<int> default_fields(const Plot *plot, bool tolerant)
{
    std::vector<int> fields;
    for (int i = 0; i < plot->dim; ++i)
        if (!tolerant || field_kind(i) != FieldKind::TEXT)
            fields.push_back(i);
    if (fields.size() < 2) {
        fields.clear();
        for (int i = 0; i < plot->dim; ++i)
            fields.push_back(i);
        return fields;
    }
    if (fields[0] != 0)
        for (size_t i = 0; i < fields.size(); ++i)
            if (holds_times(fields[i])) {
                put_first(&fields, i);
                break;
            }
    return fields;
}

// The index among `fields` of the first date field that increases, past the
// x field, or 0 without one.
size_t increasing_date_field(const Plot *plot, const std::vector<int> &fields)
{
    for (size_t i = 1; i < fields.size(); ++i)
        if (holds_times(fields[i]) && first_non_increase(plot, fields[i]) == 0)
            return i;
    return 0;
}

}  // namespace

void make_default_plots_list(Plot *plot)
{
    const bool tolerant = (plot->flags & FLAG_TOLERANT) && !(plot->flags & FLAG_BINARY);
    std::vector<int> fields = default_fields(plot, tolerant);
    const bool verbose = plot->flags & FLAG_VERBOSE;
    unsigned long n = 0;  // the value number where the x field does not increase
    if (tolerant && fields.size() >= 2) {
        if (fields[0] != 0 && verbose)
            std::fprintf(stderr, "lumigraf Info: field 0 holds text, so the default plots take field %d as x\n", fields[0]);
        n = first_non_increase(plot, fields[0]);
        // A monitor's output often begins with counts and gives the time of
        // each row further on: a date field that increases is then the x.
        if (const size_t date = n != 0 ? increasing_date_field(plot, fields) : 0; date != 0) {
            if (verbose)
                std::fprintf(stderr,
                             "lumigraf Info: field %d does not increase (value number %lu), "
                             "so the default plots take field %d, of dates or times, as x\n",
                             fields[0], n, fields[date]);
            put_first(&fields, date);
            n = 0;
        }
    }
    const int first_plot = plot->num_plots;
    for (size_t i = 1; i < fields.size(); ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%d %d ", fields[i], fields[0]);
        if (add_plots_list(plot, text, 0) != 0) {
            std::fprintf(stderr, "lumigraf ERROR: invalid OPTION -f \"%s\"\n", text);
            std::fprintf(stderr, "Opps the programmer messed up make_default_plots_list() in %s\n\n", "get_options");
            std::exit(1);
        }
    }
    if (n == 0)
        return;
    // Data of other programs is often a table or a scatter, whose first
    // field does not increase: the same pairs then make phase plots.
    for (int i = first_plot; i < plot->num_plots; ++i)
        plot->plot_opt[i] |= PLOT_PHASE;
    if (verbose)
        std::fprintf(stderr,
                     "lumigraf Info: field %d does not increase (value number %lu), "
                     "so the default plots are phase plots\n",
                     fields[0], n);
}
