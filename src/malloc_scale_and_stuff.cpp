// Placeholder: this module is written with its issue.
#include "malloc_scale_and_stuff.h"

void malloc_scale_and_stuff(Plot */*plot*/) {}
