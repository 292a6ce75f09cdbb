// Resets the Plot record before start-up fills it: every number 0, every
// pointer null, and the label separator a space.
#pragma once

#include "core_records.h"

void initialize_Plot_struct(Plot *plot);
