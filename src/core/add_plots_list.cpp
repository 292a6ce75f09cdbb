// Plot lists: a text of pairs of field numbers "A B ...", each pair a plot
// of field A (y) against field B (x), separated by white space or commas.
// add_plots_list appends the plots of one list to the Plot record;
// strip_strings is its tokenizer.
#include "add_plots_list.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr const char *separators = " \t,";

bool is_separator(char c) { return c != '\0' && std::strchr(separators, c); }

// Blanks the run of characters, starting at text, for which is_sep equals
// want; returns the position after it.
char *blank_run(char *text, bool want)
{
    for (; *text && is_separator(*text) == want; ++text)
        *text = ' ';
    return text;
}

// A scanned number brought into int range; out-of-range numbers stay out of
// the valid field numbers instead of wrapping into them.
int clamp_to_int(long n) { return static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX)); }

void append_plot(Plot *plot, int x_field, int y_field, int option_word)
{
    plot->num_plots++;
    LG_CHECK(NULL != (plot->plot_opt = (int *) realloc( (void *)plot->plot_opt,sizeof(int)*plot->num_plots)));
    LG_CHECK(NULL != (plot->list = (int **) realloc( (void *)plot->list,sizeof(int *)*plot->num_plots)));
    LG_CHECK(NULL != (plot->list[plot->num_plots-1] = (int *) malloc( sizeof(int)*2)));
    plot->plot_opt[plot->num_plots - 1] = option_word;
    plot->list[plot->num_plots - 1][0] = x_field;
    plot->list[plot->num_plots - 1][1] = y_field;
}

}  // namespace

void strip_strings(char *text, int n)
{
    text = blank_run(text, true);
    for (int i = 0; i < n && *text; ++i)
        text = blank_run(blank_run(text, false), true);
}

int add_plots_list(Plot *plot, const char *list, int option_word)
{
    char *local_list;
    LG_CHECK(NULL != (local_list = (char *) malloc( (strlen(list)+1)*sizeof(char) )));
    std::strcpy(local_list, list);

    int scanned;
    for (;;) {
        // Two numbers separated by nothing but white space; a comma or a
        // decimal point after the first one ends the scan at one number.
        long a = 0, b = 0;
        scanned = std::sscanf(local_list, "%ld %ld", &a, &b);
        if (scanned < 2)
            break;
        // Whole tokens go, so the fraction of "0.5" is dropped with it.
        strip_strings(local_list, 2);
        if (a < 0 || b < 0) {
            free(local_list);
            return 1;
        }
        append_plot(plot, clamp_to_int(b), clamp_to_int(a), option_word);
    }
    free(local_list);
    return (scanned == 1 || plot->num_plots == 0) ? 1 : 0;
}
