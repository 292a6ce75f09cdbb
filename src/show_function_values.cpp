// Placeholder: this module is written with its issue.
#include "show_function_values.h"

void show_function_values(Win */*win*/, Plot */*plot*/) {}

void print_function_values(Win */*win*/, Plot */*plot*/, int /*x*/) {}

void show_fn_vals_undraw(Win */*win*/, Plot */*plot*/, unsigned /*width*/, unsigned /*height*/, unsigned /*height1*/) {}

void unset_show_fn_vals_undraw() {}
