// Plot lists: a text of pairs of field numbers "A B ...", each pair a plot
// of field A (y) against field B (x), separated by white space or commas.
// add_plots_list appends the plots of one list to the Plot record, taking
// the tokens with a tokenizer of its own.
#pragma once

#include "core_records.h"

// Appends one plot per pair of the list, each with the given option word.
// Returns 1 when a number is negative, the count is odd, or no plot exists
// at all afterwards; plots accepted before a failure stay. The list text is
// left unchanged. With FLAG_TOLERANT a pair may be the word n and a field
// number, in either order: a plot of that field against its input's row
// number, whose x field is ROW_NUMBER_FIELD until the inputs are read
// (row_numbers.h); n beside anything else fails the list.
int add_plots_list(Plot *plot, const char *list, int option_word);

// Blanks with spaces the leading separators (space, tab, comma) of the text,
// then n times the next token and the separators after it. The text keeps
// its length. Kept for the interface of this module as it was given;
// add_plots_list does not call it, and nothing else in the program does.
void strip_strings(char *text, int n);
