// Plot lists: a text of pairs of field numbers "A B ...", each pair a plot
// of field A (y) against field B (x), separated by white space or commas.
// add_plots_list appends the plots of one list to the Plot record;
// strip_strings is its tokenizer.
#pragma once

#include "core_records.h"

// Appends one plot per pair of the list, each with the given option word.
// Returns 1 when a number is negative, the count is odd, or no plot exists
// at all afterwards; plots accepted before a failure stay. The list text is
// left unchanged.
int add_plots_list(Plot *plot, const char *list, int option_word);

// Blanks with spaces the leading separators (space, tab, comma) of the text,
// then n times the next token and the separators after it. The text keeps
// its length.
void strip_strings(char *text, int n);
