// Placeholder: this module is written with its issue.
#include "show_point_values.h"

void show_point_values(Win */*win*/, Plot */*plot*/) {}

void print_point_values(Win */*win*/, Plot */*plot*/, int /*x*/, int /*y*/) {}

void show_pt_vals_undraw(Win */*win*/, Plot */*plot*/, unsigned /*width*/, unsigned /*height*/, unsigned /*width1*/, unsigned /*height1*/) {}

void unset_show_pt_vals_undraw() {}
