// Placeholder: this module is written with its issue.
#include "check_for_stdin.h"

int check_for_stdin() { return 0; }
