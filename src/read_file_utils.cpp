// Placeholder: this module is written with its issue.
#include "read_file_utils.h"

void realloc_plot_data_and_max_min(Plot */*plot*/, int /*new_fields*/) {}

void add_data_size(Plot */*plot*/, Data **/*cursors*/, int /*new_fields*/, unsigned long */*capacity*/) {}

int check_data_size(Plot */*plot*/, int /*new_fields*/, unsigned long /*points*/) { return 0; }

void verbose_read_report(Plot */*plot*/, unsigned long /*lines*/, int /*values_per_line*/, const char */*name*/) {}
