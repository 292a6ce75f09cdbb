// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

int add_plots_list(Plot *plot, const char *list, int option_word);
void strip_strings(char *text, int n);
