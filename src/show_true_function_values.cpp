// Placeholder: this module is written with its issue.
#include "show_true_function_values.h"

void show_true_function_values(Win */*win*/, Plot */*plot*/, int /*button*/) {}

void print_true_fn_values(Win */*win*/, Plot */*plot*/, int /*x*/, int */*column*/) {}

void show_true_fn_vals_undraw(Win */*win*/, Plot */*plot*/, unsigned /*width*/, unsigned /*height*/, unsigned /*height1*/) {}

void unset_show_true_fn_vals_undraw() {}
