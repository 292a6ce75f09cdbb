// The colours of more plots than the colour table holds (look.h): a
// rainbow, needing no display.
#pragma once

#include "look.h"

// Colour i of n along the rainbow (red through blue and green back towards red).
RGBi rainbow_color(int i, int n);
