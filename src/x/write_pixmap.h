// Save XPM: draws the current plot, at the plot window's present size and
// zoom level, off screen into a pixmap of the window's size and writes it as
// an XPM file. The name comes from the editable field beside the button (its
// first line), or is the automatic "lg%d.xpm" when that is empty; the field walks on
// through the automatic names only while it holds the automatic name. The
// save pixmap is kept and reused while the window keeps its size. A file is
// written whole or not at all: a save that fails leaves no file behind and
// an earlier file of that name as it was.
#pragma once

#include "records.h"
#include "write_whole_file.h"

#include <optional>
#include <string>

// Saves the plot as it is now drawn (size and zoom level of the plot window)
// to the XPM file named in the field beside the button, or to the automatic
// "lg%d.xpm" when the field is empty; a name ending in .png, .svg or .pdf is
// saved in that format instead (save_picture.h). Returns 0 when the file was written
// ("lumigraf Info: saved pixmap file: ..." on standard output with
// --verbose), -1 when the pixmap was refused or the file could not be
// written (a "lumigraf Warning: ..." on standard error) and when a save is
// already in progress (a press during a save is ignored).
int write_pixmap(Win *win, Plot *plot);

// The file name a text of the file name field gives: its first line, up to
// the first line feed or carriage return. A file name never holds a line
// break.
std::string first_line(const std::string &text);
// "lg%d.xpm" for the running number count.
std::string automatic_pixmap_name(int count);
// The text for the file name field after a successful save of the file
// written with save_count count_before, or nothing when the field stays.
std::optional<std::string> field_after_save(const std::string &written, int count_before);

// Writes pixmap as the XPM file name, whole or not at all: the text the XPM
// library writes for that name, through the compressor the name asks for.
// False when it could not be written; no file is then left behind.
bool write_xpm_file(Display *display, Pixmap pixmap, const std::string &name);

// The name of the array in an XPM file of that name: the name after its last
// slash with each '.' and '-' made '_'.
std::string xpm_variable_name(const std::string &file);
// An XPM file's text: the array variable of the count lines of an XPM
// image (values, colours, pixels), each in double quotes.
std::string xpm_file_text(const std::string &variable, const char *const *lines, size_t count);
// The compressor the file goes through: compress for a name ending in ".Z",
// gzip for one ending in ".gz", none for others.
const FileFilter *xpm_compression(const std::string &file);
