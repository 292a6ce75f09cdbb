// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void initialize_Plot_struct(Plot *plot);
