// Placeholder: this module is written with its issue.
#include "draw_zoom_box.h"

GC band_gc = nullptr;

void setup_rubber_bands(Win */*win*/) {}

int get_pointer_postion(Win */*win*/, int */*x*/, int */*y*/) { return 0; }

void draw_rubber_bands(Win */*win*/, int */*x*/, int */*y*/, int */*width*/, int */*height*/) {}

int zoom_plot(Win */*win*/, Plot */*plot*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) { return 0; }
