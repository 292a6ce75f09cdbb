// Resets the Plot record before start-up fills it: every number 0, every
// pointer null, and the label separator a space.
#include "initialize_Plot_struct.h"

void initialize_Plot_struct(Plot *plot)
{
    *plot = Plot{};
    plot->label_separator = ' ';
}
