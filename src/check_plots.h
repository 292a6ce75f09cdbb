// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void check_plots(Plot *plot);
