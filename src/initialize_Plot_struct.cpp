// Placeholder: this module is written with its issue.
#include "initialize_Plot_struct.h"

void initialize_Plot_struct(Plot */*plot*/) {}
