// The scale and zoom store: per-plot scale and shift pairs, and the zoom
// stack of level factors and per-plot record ranges. It is allocated once,
// after the plot list is final; every level starts with the full range of
// every plot's fields and level 0 is current. The factors themselves are set
// by scale_plot (level 0 and the per-plot pairs) and by the zoom (deeper
// levels).
#pragma once

#include "core_records.h"

// Number of zoom levels allocated at first; the zoom grows the stack by as many.
inline constexpr int ZOOM_LEVELS_STEP = 10;

// Allocates scale, shift and a zoom stack of ZOOM_LEVELS_STEP levels, sets
// zoom_level to 0 and points every level's start and end of every plot at
// the first and last record of its x and y fields. Requires num_plots >= 1
// and list naming loaded fields whose records lie in one block each; the
// factors are left unset. A failed allocation ends the process.
void malloc_scale_and_stuff(Plot *plot);
