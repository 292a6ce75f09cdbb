// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

void set_options(int *xt_argc, char ***Xt_options, int *lg_argc, char ***Lg_options, int argc, char **argv);
