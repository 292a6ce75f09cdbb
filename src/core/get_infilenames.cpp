// Collects the input file names: every element of the program list that is
// neither an option nor an option's argument, in command-line order. The
// scan recognises options by itself from the option tables, independently of
// getopt_long, and an unknown option ends the process here. Only the first
// letter of a group of short options is judged, and a long name matches when
// it begins the element, so "--verbosely" passes as --verbose.
#include "get_infilenames.h"

#include <cstring>

#include "get_options.h"

namespace {

// Index of the next element of the program list to examine.
int argv_index = 1;

// The first long option whose whole name begins text, or null.
const struct option *find_long_option(const char *text)
{
    for (const struct option *o = long_options; o->name; ++o)
        if (std::strncmp(text, o->name, std::strlen(o->name)) == 0)
            return o;
    return nullptr;
}

// The position of an option letter in the short option string, or null. The
// colons of the string mark arguments; they are not letters.
const char *find_short_option(char c)
{
    return c == ':' ? nullptr : std::strchr(short_options, c);
}

// How many elements the long option element (text after "--") covers.
int skip_long_option(char **argv, const char *text)
{
    const struct option *o = find_long_option(text);
    if (!o) {
        std::fprintf(stderr, "%s ERROR:  unknown option --%s\n", argv[0], text);
        std::exit(1);
    }
    return (o->has_arg == required_argument && std::strcmp(text, o->name) == 0) ? 2 : 1;
}

// How many elements the short option element e covers.
int skip_short_option(char **argv, const char *e)
{
    const char *letter = find_short_option(e[1]);
    if (!letter) {
        std::fprintf(stderr, "%s ERROR: unknown option -%s\n", argv[0], e + 1);
        std::exit(1);
    }
    return (letter[1] == ':' && e[2] == '\0') ? 2 : 1;
}

}  // namespace

char *find_filename(int argc, char **argv)
{
    while (argv_index < argc) {
        char *e = argv[argv_index];
        if (e[0] != '-') {
            argv_index++;
            return e;
        }
        if (e[1] == '\0') {
            std::fprintf(stderr, "%s ERROR: unknown option %s\n", argv[0], e);
            std::exit(1);
        }
        if (e[1] == '-')
            argv_index += (e[2] == '\0') ? 1 : skip_long_option(argv, e + 2);
        else
            argv_index += skip_short_option(argv, e);
    }
    return nullptr;
}

void get_infilenames(int argc, char **argv, Plot *plot)
{
    argv_index = 1;
    // The allocations are checked with the expressions their reports name.
    // clang-format off
    if (plot->infiles == NULL) {
        LG_CHECK(plot->infiles = (char **) malloc(sizeof(char *)));
        plot->infiles[0] = nullptr;
    }
    int num_files = 0;
    while (plot->infiles[num_files])
        num_files++;
    while (const char *file = find_filename(argc, argv)) {
        num_files++;
        LG_CHECK(plot->infiles = (char **) realloc( (void *) plot->infiles, sizeof(char *)*(num_files + 1)));
        LG_CHECK(plot->infiles[num_files -1] = (char *) malloc( sizeof(char)*(strlen(file)+1)));
        std::strcpy(plot->infiles[num_files - 1], file);
        plot->infiles[num_files] = nullptr;
    }
    // clang-format on
}
