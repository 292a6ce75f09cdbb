// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

int get_window_size(Display *display, Window window, unsigned *width, unsigned *height);
void scale_plot(Win *win, Plot *plot, unsigned *width, unsigned *height);
