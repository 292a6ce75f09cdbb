// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void make_labels(Plot *plot);
