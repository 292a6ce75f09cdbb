// Writing a file whole or not at all. The bytes go into a new file in the
// folder of the file they are for, under a name that mkstemp makes and no
// other process can take, and that new file takes the place of the old one
// by a rename only once every write, the flush to the disk and the close
// have succeeded. When anything fails the new file is removed: a file of
// that name stays as it was, and where there was none there is none. A
// disk that fills up in the middle of a save therefore never leaves half a
// file.
//
// The file gets the permissions a file of that name had, or those of a plain
// create (0644 without the bits of the umask) when it is new. A name that is
// a symbolic link is followed, and the file it leads to is replaced. A name
// that stands for something other than a plain file (a device, a FIFO, a
// dangling link) cannot be replaced and is written in place, each write
// checked, as a plain open would write it; but a FIFO that no process has
// open for reading is a failure at once, never a wait for a reader.
#pragma once

#include <string>

// A program the bytes pass through on their way into the file, reading them
// on its standard input and writing what goes into the file on its standard
// output (a compressor), with one argument or none. What it writes on its
// standard error is dropped. It must end with status 0.
struct FileFilter {
    const char *path;
    const char *argument;  // null for none
};

// Writes bytes into the file name, through filter when it is not null.
// Returns whether the file now holds all of it; on false, errno tells the
// first failure.
bool write_whole_file(const std::string &name, const std::string &bytes, const FileFilter *filter = nullptr);
