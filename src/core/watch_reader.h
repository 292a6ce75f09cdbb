// The inputs of the live view (--watch) and the thread that reads them.
//
// Start-up opens the inputs as the loading driver does (the named files in
// order, then standard input when the driver would read it) and reads the
// head of each, up to its first data line, on the calling thread: every
// input's fields are known before the window is built, and a head that
// cannot be read ends the process with the reader's message. The rest is
// read by a thread of its own, started once the plots are checked: it waits
// on the pipes, reads a named regular file past its end as tail -f does
// (a file that gets shorter, also one cut and written again past its old
// size between two looks, or that is replaced is reported and no longer
// followed), turns the bytes into rows, and hands complete rows over at most
// 20 times a second. A pipe is closed at its end. Inputs that the plots join
// show the rows they all have (watch_store.h), so the thread holds no more
// than those can show soon: an input far ahead of the slowest one joined to
// it is not read on until that one catches up, and once one of them is over,
// the others are over when they have as many rows (a stream is then read to
// its end and what it gives dropped). It never touches X or the Plot record: what it hands
// over waits under a lock until the X thread takes it, and one byte written
// to a pipe (notify_fd) tells that thread, through the toolkit's input
// sources, that there is something to take. The thread is stopped and joined
// when the process exits.
#pragma once

#include "buffer.h"
#include "core_records.h"

#include <string>

// Opens the inputs and reads their heads; appends each input's fields to
// plot with the first row as their only value. Ends the process, with the
// loading driver's messages, when an input cannot be opened or its head
// cannot be read, or when there is no input at all.
void watch_read_heads(Plot *plot, int argc, const char *program_name);

// Whether the live view reads standard input: without a named input it
// waits for it as long as it takes, with no look for waiting data, no usage
// text and no prompt (-N still keeps it unread); with named inputs as the
// loading driver decides.
bool watch_reads_stdin(const Plot *plot, int argc, const char *program_name, bool named_files);

// One input as the X thread knows it.
struct WatchedInput {
    std::string name;  // in messages
    int first_field;   // its fields are first_field to first_field + fields - 1
    int fields;
};
// The inputs read by watch_read_heads, in field order.
int watched_inputs();
const WatchedInput &watched_input(int i);

// Starts the reading thread. The function plots of plot (the plot list
// final and checked) tell which x fields must go on increasing.
void watch_start_reading(const Plot *plot);

// Readable when the reading thread has handed something over; the X thread
// reads what is there with drain_notifications and then takes the news.
int watch_notify_fd();
void drain_notifications();

// What the thread handed over for one input since the last take.
struct InputNews {
    Buffer<double> rows;  // the new rows, the input's fields values a row
    bool over = false;    // no more rows will come from the input
};
// Moves what was handed over into news (one entry per input, emptied by the
// caller); false when nothing was.
bool watch_take_news(InputNews *news);

// Milliseconds between two hand-overs at the least; of quiet on the inputs
// before rows are handed over, so that a burst goes over whole; and between
// two looks at a followed file past its end.
inline constexpr int HANDOVER_MS = 50;
inline constexpr int QUIET_MS = 2;
inline constexpr int FILE_LOOK_MS = 25;
