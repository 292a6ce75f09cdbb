// The scale and zoom store: per-plot scale and shift pairs, and the zoom
// stack of level factors and per-plot record ranges. It is allocated once,
// after the plot list is final; every level starts with the full range of
// every plot's fields and level 0 is current. The factors themselves are set
// by scale_plot (level 0 and the per-plot pairs) and by the zoom (deeper
// levels).
#pragma once

#include "records.h"

// Number of zoom levels allocated at first; the zoom grows the stack by as many.
inline constexpr int ZOOM_LEVELS_STEP = 10;

void malloc_scale_and_stuff(Plot *plot);
