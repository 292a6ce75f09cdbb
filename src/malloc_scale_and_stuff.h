// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void malloc_scale_and_stuff(Plot *plot);
