// Placeholder: this module is written with its issue.
#include "add_count_field.h"

void add_count_field(Plot */*plot*/, int /*length*/) {}
