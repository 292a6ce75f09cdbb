// The icon of the main and the values window: a small framed plot.
#pragma once

#include "records.h"

void SetIconImage(Widget shell);
