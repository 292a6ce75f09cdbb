// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

int write_pixmap(Win *win, Plot *plot);
