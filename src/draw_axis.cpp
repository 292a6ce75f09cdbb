// Placeholder: this module is written with its issue.
#include "draw_axis.h"

void draw_axis(Win */*win*/, Plot */*plot*/, Drawable /*drawable*/, unsigned /*width*/, unsigned /*height*/) {}
