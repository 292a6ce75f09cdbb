// Placeholder: this module is written with its issue.
#include "write_pixmap.h"

int write_pixmap(Win */*win*/, Plot */*plot*/) { return 0; }
