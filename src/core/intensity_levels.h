// The 8-bit level of one channel that a colour given by its intensities
// (RGBi, as lumigraf's plot colours and the axes' grey are) takes on a
// 24-bit TrueColor screen without a colour profile of its own, as Xlib's
// colour management and the server make it: what a picture drawn without a
// server gives such colours, so that it has the window's colours.
#pragma once

// Channel 0 red, 1 green, 2 blue; intensity from 0.0 to 1.0.
int intensity_level(int channel, double intensity);
