// The data of an ASCII input in chunks of whole lines.
#include "read_ascii_chunks.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void TextBuffer::grow(size_t bytes)
{
    char *p = LG_REALLOC(data.get(), bytes + 1);
    data.release();
    data.reset(p);
    capacity = bytes;
}

size_t count_line_feeds(const char *p, size_t n)
{
    size_t count = 0, i = 0;
#if defined(__SSE2__)
    // Sixteen byte counters, summed before any of them can overflow.
    const __m128i lf = _mm_set1_epi8('\n');
    while (n - i >= 16) {
        __m128i counters = _mm_setzero_si128();
        for (size_t round = 0; round < 255 && n - i >= 16; ++round, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, lf));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

LineSource::LineSource(FILE *s) : stream(s), fd(fileno(s)), block(read_block_bytes())
{
    typed = fd >= 0 && isatty(fd);
    buffer.grow(block);
}

char *LineSource::next(size_t *length, bool *at_end)
{
    last_offset = consumed();
    char *b = next_line(length, at_end);
    last_begin = begin - *length - (line_feed ? 1 : 0);
    last_length = *length;
    return b;
}

void LineSource::give_back()
{
    if (line_feed)
        buffer.data.get()[last_begin + last_length] = '\n';
    begin = last_begin;
    searched = 0;
    // Bytes dropped from the line after a NUL in it count before it.
    dropped = last_offset - begin;
    line_feed = true;
}

char *LineSource::next_line(size_t *length, bool *at_end)
{
    char *b = buffer.data.get();
    for (;;) {
        if (char *nl = static_cast<char *>(memchr(b + begin + searched, '\n',
                                                  filled - begin - searched))) {
            char *line = b + begin;
            *nl = '\0';
            *length = static_cast<size_t>(nl - line);
            begin += *length + 1;
            searched = 0;
            *at_end = false;
            line_feed = true;
            return line;
        }
        searched = filled - begin;
        if (exhausted) {
            char *line = b + begin;
            *length = filled - begin;
            line[*length] = '\0';
            begin = filled;
            searched = 0;
            *at_end = at_eof;
            line_feed = false;
            return line;
        }
        refill();
        b = buffer.data.get();
    }
}

void LineSource::refill()
{
    char *b = buffer.data.get();
    if (begin > 0) {
        memmove(b, b + begin, filled - begin);
        filled -= begin;
        dropped += begin;
        begin = 0;
    }
    // [0, filled) is one unfinished line: the callers read on only when the
    // buffer holds no line feed after begin.
    if (filled == buffer.capacity && !dropping) {
        if (const void *nul = memchr(b, '\0', filled)) {
            const size_t kept = static_cast<size_t>(static_cast<const char *>(nul) - b) + 1;
            dropped += filled - kept;
            filled = kept;
            searched = std::min(searched, filled);
            dropping = true;
        }
    }
    if (filled == buffer.capacity)
        buffer.grow(buffer.capacity * 2);
    b = buffer.data.get();
    const size_t from = filled;
    if (typed) {
        // A bad line is reported as soon as it is typed, not at the end.
        int c = 0;
        while (filled < buffer.capacity && (c = getc(stream)) != EOF) {
            b[filled++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        if (c == EOF)
            end_of_stream();
    } else if (fd >= 0) {
        read_arrived();
        if (stopped)
            return;
    } else {
        const size_t want = buffer.capacity - filled;
        const size_t got = fread(b + filled, 1, want, stream);
        filled += got;
        if (got < want)
            end_of_stream();
    }
    if (dropping)
        drop_to_line_feed(from);
    const void *nl = memrchr(b + begin, '\n', filled - begin);
    complete = nl ? static_cast<size_t>(static_cast<const char *>(nl) - b) + 1 : 0;
}

void LineSource::end_of_stream()
{
    exhausted = true;
    at_eof = feof(stream) != 0;
}

namespace {

// Whether fd has bytes to read, or its end, without waiting; with a wake
// descriptor, waits until either fd or the wake descriptor is ready and
// tells whether fd is.
bool readable(int fd, int wake, bool wait)
{
    pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    for (;;) {
        const int n = poll(p, wake >= 0 ? 2 : 1, wait ? -1 : 0);
        if (n >= 0 || errno != EINTR)
            return n > 0 && p[0].revents != 0;
    }
}

}  // namespace

void LineSource::read_arrived()
{
    char *b = buffer.data.get();
    // Waits for the first bytes (or for the wake descriptor, which stops the
    // reading), then takes what else has arrived, until the buffer is full
    // or the stream has nothing more for the moment.
    if (wake_fd >= 0 && !readable(fd, wake_fd, true)) {
        stopped = true;
        return;
    }
    for (bool wait = true; filled < buffer.capacity;) {
        if (!wait && !readable(fd, -1, false))
            return;
        const ssize_t n = ::read(fd, b + filled, buffer.capacity - filled);
        if (n > 0) {
            filled += static_cast<size_t>(n);
            wait = false;
        } else if (n == 0) {
            exhausted = at_eof = true;
            return;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            readable(fd, -1, true);  // a descriptor left non-blocking
        } else if (errno != EINTR) {
            exhausted = true;  // a read error ends the input
            return;
        }
    }
}

void LineSource::drop_to_line_feed(size_t from)
{
    char *b = buffer.data.get();
    const char *nl = static_cast<const char *>(memchr(b + from, '\n', filled - from));
    const size_t cut = nl ? static_cast<size_t>(nl - b) : filled;
    memmove(b + from, b + cut, filled - cut);
    dropped += cut - from;
    filled -= cut - from;
    dropping = nl == nullptr;
}

void LineSource::next_chunk(TextBuffer *spare, ChunkText *c)
{
    while (complete <= begin && !exhausted && !stopped)
        refill();
    if (stopped) {
        *c = ChunkText{};
        return;
    }
    // Once the stream has ended, all that is left is the last chunk.
    const size_t cut = exhausted ? filled : complete;
    c->length = cut - begin;
    c->final = exhausted;
    c->at_end = c->final && at_eof;
    if (!spare) {
        c->text = buffer.data.get() + begin;
        begin = cut;
        searched = 0;
        return;
    }
    const size_t rest = filled - cut;
    if (spare->capacity < std::max(block, rest))
        spare->grow(std::max(block, rest));
    memcpy(spare->data.get(), buffer.data.get() + cut, rest);
    std::swap(buffer, *spare);
    c->text = spare->data.get() + begin;
    dropped += cut;
    begin = searched = complete = 0;
    filled = rest;
}

size_t FileChunks::long_line_bytes() const { return std::max<size_t>(4 * block, 1u << 20); }

size_t FileChunks::read_block(long i, TextBuffer &buf, bool *eof, size_t *text) const
{
    // From the byte before the block, so that a line feed there starts
    // the chunk's first line.
    const off_t base = start + static_cast<off_t>(i) * static_cast<off_t>(block) - 1;
    const size_t want = block + 1;
    if (buf.capacity < want)
        buf.grow(want);
    const size_t have = read_at(fd, buf.data.get(), want, base, eof);
    const char *b = buf.data.get();
    const char *first = static_cast<const char *>(memchr(b, '\n', std::min(have, block)));
    *text = first ? static_cast<size_t>(first - b) + 1 : 0;
    return have;
}

unsigned long FileChunks::count(long i, TextBuffer &buf) const
{
    bool eof;
    size_t text;
    const size_t have = read_block(i, buf, &eof, &text);
    if (text == 0)
        return 0;
    const char *b = buf.data.get();
    const unsigned long lines = count_line_feeds(b + text, have - text);
    // Cut short, the chunk ends with the input's last line; otherwise a
    // last line that goes on past the block is ended by a line feed or by
    // the end of the input: either way one line more.
    return have < block + 1 || b[block] != '\n' ? lines + 1 : lines;
}

void FileChunks::read(long i, TextBuffer &buf, ChunkText *c, bool *last, std::unique_lock<std::mutex> *hold) const
{
    bool eof;
    size_t text;
    const size_t want = block + 1;
    size_t have = read_block(i, buf, &eof, &text);
    *c = ChunkText{};
    *last = have < want;
    if (text == 0)
        return;  // no line begins in the block
    if (*last) {
        *c = {buf.data.get() + text, have - text, true, eof};
        return;
    }
    // The last line that begins in the block goes on past it, unless the
    // block's last byte ends it.
    if (buf.data.get()[block] == '\n') {
        *c = {buf.data.get() + text, want - text, false, false};
        return;
    }
    const char *b = buf.data.get();
    const size_t line = static_cast<size_t>(static_cast<const char *>(memrchr(b, '\n', want)) - b) + 1;
    // Once the line holds a NUL, what is read on is dropped up to its line
    // feed: `kept` stays behind the NUL.
    const void *nul = memchr(b + line, '\0', want - line);
    bool dropping = nul != nullptr;
    size_t kept = dropping ? static_cast<size_t>(static_cast<const char *>(nul) - b) + 1 : have;
    const off_t base = start + static_cast<off_t>(i) * static_cast<off_t>(block) - 1;
    const size_t most_dropped = std::max<size_t>(block, 65536);  // bytes read at a time while dropping
    for (size_t step = 256;; step = dropping ? std::min(2 * step, most_dropped) : 2 * step) {
        if (!hold->owns_lock() && kept + step > long_line_bytes())
            hold->lock();
        if (buf.capacity < kept + step)
            buf.grow(kept + step);
        char *more = buf.data.get() + kept;
        const size_t n = read_at(fd, more, step, base + static_cast<off_t>(have), &eof);
        have += n;
        if (char *nl = static_cast<char *>(memchr(more, '\n', n))) {
            if (dropping)
                *more = *nl;
            const size_t end = dropping ? kept + 1 : static_cast<size_t>(nl - buf.data.get()) + 1;
            *c = {buf.data.get() + text, end - text, false, false};
            return;
        }
        if (!dropping) {
            nul = memchr(more, '\0', n);
            dropping = nul != nullptr;
            kept = dropping ? static_cast<size_t>(static_cast<const char *>(nul) - buf.data.get()) + 1 : kept + n;
        }
        if (n < step) {
            *c = {buf.data.get() + text, kept - text, true, eof};
            *last = true;
            return;
        }
    }
}
