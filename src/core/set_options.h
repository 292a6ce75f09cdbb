// Divides the command line between the X toolkit and lumigraf. Arguments
// that start with one of the prefixes of the toolkit's standard options go,
// with the values they take, to the toolkit list; all others go to the
// program list. Both lists start with argv[0], are null-terminated and point
// at the process's own argument strings.
#pragma once

#include "core_records.h"

void set_options(int *xt_argc, char ***Xt_options, int *lg_argc, char ***Lg_options, int argc, char **argv);
