// --output: the first frame written to a picture file with no X connection
// at all. The toolkit options of the command line are read as the toolkit
// reads them, into a resource database of their own (Xrm needs no server),
// together with the resources lumigraf gives its windows: the plot area's
// background (-bg, -rv, -xrm) and its size (the first size of the window's
// plot area on a screen of common size, or -geometry WxH) are found there.
// Colours and the font are those a window gets on an X server of 24-bit
// TrueColor with the server's core fonts (picture_colours.h, bitmap_font.h).
#pragma once

#include "core_records.h"

#include <string>

// What the toolkit options give a picture.
struct PictureLook {
    unsigned long background, foreground;  // picture pixels (0xRRGGBB)
    unsigned width, height;                // the plot area
    unsigned long grid;                    // the faint grid lines of --grid (the grey until the colours are made)
};
// The look from the toolkit's part of the command line (argv[0] first, as
// set_options hands it over).
PictureLook picture_look(int xt_argc, char **xt_argv);

// Whether --output names a file whose format and folder allow it to be
// written; otherwise prints why and ends the process with status 1. Called
// before the inputs are read, so that a mistyped name costs no reading.
void check_output_name(const std::string &name);

// Draws the first frame of the loaded and checked plot into the file that
// --output names and returns the exit status: 0 when the file was written
// whole, 1 with a message when it was not (and then no file is left).
int write_output_picture(int xt_argc, char **xt_argv, Plot *plot);

// Writes the first frame in the format, at width x height, into name.
// False with the reason in *error.
bool write_picture_file(const std::string &name, Plot *plot, const PictureLook &look, std::string *error);
