// The data of an ASCII input in chunks of whole lines, for the threads of
// the reader. A stream is split into lines in place from blocks read in
// turn (LineSource), and handed out a chunk at a time, each chunk with its
// own buffer so that it can be parsed while the stream is read on; a
// regular file is read by position (FileChunks), so that every thread reads
// its own chunks. Either way a chunk holds lines that end in line feeds and
// perhaps, last of all, the input's last line.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>

#include "read_chunks.h"

// A buffer of text with one byte more than its capacity, for a NUL.
struct TextBuffer {
    std::unique_ptr<char, FreeDeleter> data;
    size_t capacity = 0;

    void grow(size_t bytes);
};

// The lines of one chunk of the data: `length` bytes of lines that each end
// in a line feed and, when `final` is set, the last line of the input after
// them (perhaps empty), ended by the end of the input (at_end) or by a read
// error. The byte text[length] belongs to the chunk and may be overwritten.
struct ChunkText {
    char *text = nullptr;
    size_t length = 0;
    bool final = false;
    bool at_end = false;
};

// Number of line feeds among n bytes.
size_t count_line_feeds(const char *p, size_t n);

// The input split into lines in place, from blocks read from the stream.
// A stream with a file descriptor (a pipe, a FIFO, a file) is read through
// the descriptor, whatever has arrived at a time, so that what a writer has
// written is parsed while it holds the stream open; the stream's own buffer
// is not used and must be empty. Typed input is read a line at a time, and
// a stream without a descriptor through the stream.
//
// A line is a C string: nothing after a NUL byte in it can change what it
// reads as, so once an unfinished line that fills the buffer holds a NUL,
// its bytes after the NUL up to its line feed are dropped as they come, and
// a line of gigabytes of NULs costs no more memory than its text before them.
struct LineSource {
    FILE *stream;
    int fd;  // the stream's descriptor, or -1
    TextBuffer buffer;
    size_t block;            // bytes read from the stream at a time
    size_t begin = 0;        // start of the next line
    size_t filled = 0;       // bytes in the buffer
    size_t searched = 0;     // bytes from begin on known to hold no line feed
    size_t complete = 0;     // end of the last line feed in the buffer, plus one
    unsigned long long dropped = 0;  // bytes of the input before the buffer
    bool exhausted = false;  // the stream delivered less than asked
    bool typed;              // a terminal: read a line at a time, as it is typed
    bool line_feed = false;  // the last line taken ended in a line feed
    bool dropping = false;   // the unfinished line holds a NUL: drop up to its line feed
    bool at_eof = false;     // the stream reported its end (not a read error)
    // While it is set, a descriptor that, once readable, stops the reading:
    // the reading thread waits for it and for the stream at once, so that
    // the end of the data found by another thread is not held up by a
    // stream that stays open.
    int wake_fd = -1;
    bool stopped = false;    // the wake descriptor stopped the reading
    // The last line taken: where it begins in the buffer, its length, and
    // the bytes of the input before it.
    size_t last_begin = 0, last_length = 0;
    unsigned long long last_offset = 0;

    explicit LineSource(FILE *s);

    // Bytes of the input taken so far.
    unsigned long long consumed() const { return dropped + begin; }

    // The next line, NUL-terminated in place without its line feed; at its
    // end, empty lines. *at_end tells that the line was ended by the end of
    // the input (and the stream reports its end) rather than by a line feed.
    char *next(size_t *length, bool *at_end);

    // Gives the last line taken back, as it came, after a line that ended
    // in a line feed: the next chunk begins with it.
    void give_back();

    // next() without keeping where the line is.
    char *next_line(size_t *length, bool *at_end);

    // Moves the unfinished line to the front, grows the buffer when that line
    // fills it (and holds no NUL), and reads more.
    void refill();

    // Drops the bytes read from `from` on up to the line feed that ends the
    // unfinished line, which holds a NUL before `from`.
    void drop_to_line_feed(size_t from);

    // Reads from the descriptor what has arrived, waiting only for the
    // first bytes.
    void read_arrived();

    // The stream read through stdio delivered less than asked.
    void end_of_stream();

    // The next chunk: the whole lines in the buffer, read when there are
    // none, or once the input has ended all that is left; an empty chunk
    // once the wake descriptor stopped the reading. With a spare
    // buffer the chunk keeps the source's buffer and the source goes on in
    // the spare one, so that the chunk can be parsed while the source reads
    // on; without, the chunk lies in the source's buffer until the next call.
    void next_chunk(TextBuffer *spare, ChunkText *c);
};

// The data of a regular file, read by position so that several threads
// read at once. Chunk i holds the lines that begin in bytes [start + i *
// block, start + (i + 1) * block) of the file, the last of them read on to
// its line feed; `start` follows a line feed. A file that shrinks or grows
// while it is read gives the lines of some state of it, never a crash.
//
// The last line of a chunk is read on without bound, but once it holds a
// NUL the bytes after the NUL up to its line feed are not kept. Only one
// thread at a time holds a line much longer than a block (long_line), so
// that long lines met by several threads at once cost the memory of one.
struct FileChunks {
    int fd;
    off_t start;
    size_t block;
    mutable std::mutex long_line;

    // Reads chunk i; *last tells that the data ends in it. When its last
    // line grows long, *hold takes long_line, which the caller keeps until
    // it is done with the chunk's text.
    void read(long i, TextBuffer &buf, ChunkText *c, bool *last, std::unique_lock<std::mutex> *hold) const;

    // The number of lines of chunk i, read as read() reads it, from its
    // block alone: the last line that begins in the block counts as one
    // line wherever it ends.
    unsigned long count(long i, TextBuffer &buf) const;

    // Bytes of text beyond which a line is long.
    size_t long_line_bytes() const;

    // Reads the block of chunk i from the byte before it into buf: the bytes
    // read, whether they end the file (*eof), and where the chunk's text
    // begins (0 when no line begins in the block).
    size_t read_block(long i, TextBuffer &buf, bool *eof, size_t *text) const;
};
