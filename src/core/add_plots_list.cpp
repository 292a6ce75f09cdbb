// Plot lists: a text of pairs of field numbers "A B ...", each pair a plot
// of field A (y) against field B (x), separated by white space or commas.
// add_plots_list appends the plots of one list to the Plot record, taking
// the tokens with strip_tokens; strip_strings, kept for the interface, is
// the same tokenizer without its result. With --tolerant a pair may name
// the row number (row_numbers) with the word n beside a field number.
#include "add_plots_list.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "row_numbers.h"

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

// Blanks as strip_strings does and returns the position after what it blanked.
char *strip_tokens(char *text, int n)
{
    text = blank_run(text, true);
    for (int i = 0; i < n && *text; ++i)
        text = blank_run(blank_run(text, false), true);
    return text;
}

// A scanned number brought into int range; out-of-range numbers stay out of
// the valid field numbers instead of wrapping into them.
int clamp_to_int(long n) { return static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX)); }

// The end of what sscanf "%ld %ld" can read of the text: twice white
// space, a sign and digits, and then the one character at which a number
// stops. Scanning a copy cut there gives the same result as scanning the
// whole rest of the list, whose length sscanf would measure at every pair.
char *scan_end(char *p)
{
    for (int k = 0; k < 2; ++k) {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '+' || *p == '-')
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    return *p ? p + 1 : p;
}

// sscanf "%ld %ld" on the text up to scan_end.
int scan_pair(char *text, long *a, long *b)
{
    char *end = scan_end(text);
    const char saved = *end;
    *end = '\0';
    const int scanned = std::sscanf(text, "%ld %ld", a, b);
    *end = saved;
    return scanned;
}

// What the pair at text makes of the row number.
enum class RowPair {
    NONE,     // it does not name it: two numbers, or the end of the list
    FIELD,    // the word n and a field number, in either order
    INVALID,  // it names it, but not beside a field number
};

// The token at p (up to a separator or the end) and its length.
size_t token_length(const char *p)
{
    size_t n = 0;
    while (p[n] && !is_separator(p[n]))
        ++n;
    return n;
}

bool is_row_word(const char *p, size_t n) { return n == 1 && *p == ROW_NUMBER_WORD; }

// A field number: digits alone, brought into int range.
bool field_number(const char *p, size_t n, int *field)
{
    if (n == 0)
        return false;
    for (size_t k = 0; k < n; ++k)
        if (p[k] < '0' || p[k] > '9')
            return false;
    *field = clamp_to_int(std::strtol(p, nullptr, 10));
    return true;
}

// The pair at text, as the numbers of a pair are read: white space before
// each token, and nothing but white space between them. The row number is
// always the pair's x, whichever of the two it is written as: "3 n" is the
// list's own order (y, then x), "n 3" the order in which other tools write
// a plot against the row number, and a plot of the row number against a
// field is never what is meant.
RowPair scan_row_pair(const char *text, int *field)
{
    const char *a = text;
    while (std::isspace(static_cast<unsigned char>(*a)))
        ++a;
    const size_t na = token_length(a);
    const char *b = a + na;
    while (std::isspace(static_cast<unsigned char>(*b)))
        ++b;
    const size_t nb = *b == ',' ? 0 : token_length(b);
    const bool row_a = is_row_word(a, na), row_b = is_row_word(b, nb);
    if (!row_a && !row_b)
        return RowPair::NONE;
    const bool named = row_a ? field_number(b, nb, field) : field_number(a, na, field);
    return named ? RowPair::FIELD : RowPair::INVALID;
}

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

void strip_strings(char *text, int n) { strip_tokens(text, n); }

int add_plots_list(Plot *plot, const char *list, int option_word)
{
    char *local_list;
    LG_CHECK(NULL != (local_list = (char *) malloc( (strlen(list)+1)*sizeof(char) )));
    std::strcpy(local_list, list);

    // What has been read is blanked, and scanning skips the blanks, so each
    // pair is scanned from where the last one ended.
    char *rest = local_list;
    int scanned;
    for (;;) {
        // With --tolerant, first the word n beside a field number.
        if (plot->flags & FLAG_TOLERANT) {
            int field = 0;
            const RowPair row = scan_row_pair(rest, &field);
            if (row == RowPair::INVALID) {
                free(local_list);
                return 1;
            }
            if (row == RowPair::FIELD) {
                rest = strip_tokens(rest, 2);
                append_plot(plot, ROW_NUMBER_FIELD, field, option_word);
                continue;
            }
        }
        // Two numbers separated by nothing but white space; a comma or a
        // decimal point after the first one ends the scan at one number.
        long a = 0, b = 0;
        scanned = scan_pair(rest, &a, &b);
        if (scanned < 2)
            break;
        // Whole tokens go, so the fraction of "0.5" is dropped with it.
        rest = strip_tokens(rest, 2);
        if (a < 0 || b < 0) {
            free(local_list);
            return 1;
        }
        append_plot(plot, clamp_to_int(b), clamp_to_int(a), option_word);
    }
    free(local_list);
    return (scanned == 1 || plot->num_plots == 0) ? 1 : 0;
}
