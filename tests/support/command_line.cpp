// Helpers for in-process tests of the command line.
#include "command_line.h"

#include <getopt.h>

#include "get_infilenames.h"
#include "get_options.h"

Args::Args(std::vector<std::string> args, std::string program) : strings_(std::move(args))
{
    strings_.insert(strings_.begin(), std::move(program));
    // Pointers are taken only after the insert, which shifts the strings and may reallocate them;
    // earlier pointers would dangle.
    for (std::string &s : strings_)
        ptrs_.push_back(s.data());
    // Ends the array with a null pointer, as main's argv does.
    ptrs_.push_back(nullptr);
}

void parse_options(Args &args, Plot *plot)
{
    optind = 0;  // a full restart of getopt_long, POSIXLY_CORRECT read again
    get_options(args.argc(), args.argv(), plot);
}

void parse_command_line(Args &args, Plot *plot)
{
    // Options go first, so the file names are read from argv as option parsing left it, including
    // any reordering by getopt_long.
    parse_options(args, plot);
    get_infilenames(args.argc(), args.argv(), plot);
}

std::vector<std::pair<int, int>> plot_pairs(const Plot &plot)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < plot.num_plots; ++i)
        pairs.emplace_back(plot.list[i][0], plot.list[i][1]);
    return pairs;
}

std::vector<int> plot_options(const Plot &plot)
{
    // Copies the first num_plots entries; zero plots give an empty vector.
    return std::vector<int>(plot.plot_opt, plot.plot_opt + plot.num_plots);
}

std::vector<std::string> infile_names(const Plot &plot)
{
    std::vector<std::string> names;
    // The list ends at a null entry; a null infiles yields no names.
    for (char **f = plot.infiles; f && *f; ++f)
        names.emplace_back(*f);
    return names;
}
