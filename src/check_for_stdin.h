// Placeholder: this module is written with its issue.
#pragma once

#include "records.h"

int check_for_stdin();
