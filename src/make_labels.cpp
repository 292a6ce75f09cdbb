// Placeholder: this module is written with its issue.
#include "make_labels.h"

void make_labels(Plot */*plot*/) {}
