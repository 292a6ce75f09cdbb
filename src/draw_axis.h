// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void draw_axis(Win *win, Plot *plot, Drawable drawable, unsigned width, unsigned height);
