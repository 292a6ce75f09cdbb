// Save XPM by the file's name: a name ending in .png, .svg or .pdf is saved
// in that format (save_format, picture_file.h), every other name as XPM
// (write_pixmap.h). The PNG holds the pixels of the
// drawing just made off screen; the SVG and PDF are that drawing's vector
// form, from the same requests (picture_file.h), in the server's colours.
#pragma once

#include "records.h"

#include <string>

// Writes the drawing in pixmap, width x height, made of the plot in its
// current state, into the file name as PNG, SVG or PDF, as its name asks,
// whole or not at all. False when it could not be written (and for a name
// of the XPM format, which is write_pixmap's).
bool write_saved_picture(Win *win, Plot *plot, Pixmap pixmap, unsigned width, unsigned height, const std::string &name);
