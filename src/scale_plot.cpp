// Placeholder: this module is written with its issue.
#include "scale_plot.h"

int get_window_size(Display */*display*/, Window /*window*/, unsigned */*width*/, unsigned */*height*/) { return 0; }

void scale_plot(Win */*win*/, Plot */*plot*/, unsigned */*width*/, unsigned */*height*/) {}
