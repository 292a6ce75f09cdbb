// Save XPM: draws the current plot, at the plot window's present size and
// zoom level, off screen into a pixmap of the window's size and writes it as
// an XPM file. The name comes from the editable field beside the button, or
// is the automatic "lg%d.xpm" when the field is empty; the field walks on
// through the automatic names only while it holds the automatic name. The
// save pixmap is kept and reused while the window keeps its size.
#pragma once

#include "records.h"

#include <optional>
#include <string>

// Saves the plot as it is now drawn (size and zoom level of the plot window)
// to the XPM file named in the field beside the button, or to the automatic
// "lg%d.xpm" when the field is empty. Returns 0 when the file was written
// ("lumigraf Info: saved pixmap file: ..." on standard output with
// --verbose), -1 when the pixmap was refused or the file could not be
// written (a "lumigraf Warning: ..." on standard error) and when a save is
// already in progress (a press during a save is ignored).
int write_pixmap(Win *win, Plot *plot);

// "lg%d.xpm" for the running number count.
std::string automatic_pixmap_name(int count);
// The text for the file name field after a successful save of the file
// written with save_count count_before, or nothing when the field stays.
std::optional<std::string> field_after_save(const std::string &written, int count_before);
