// Placeholder: this module is written with its issue.
#include "init_colors.h"

void init_colors(Win */*win*/, Plot */*plot*/) {}

int SelectColor(Display */*display*/, Colormap /*colormap*/, unsigned long */*pixels*/, int /*n*/) { return 0; }

int RainBow(Display */*display*/, Colormap /*colormap*/, unsigned long */*pixels*/, int /*n*/) { return 0; }

int SelectNamedColors(Display */*display*/, Colormap /*colormap*/, unsigned long */*pixels*/, int /*n*/) { return 0; }

unsigned long GetNamedColor(Display */*display*/, Colormap /*colormap*/, const char */*name*/) { return 0; }

unsigned long MakeRGBColor(Display */*display*/, Colormap /*colormap*/, double /*red*/, double /*green*/, double /*blue*/) { return 0; }
