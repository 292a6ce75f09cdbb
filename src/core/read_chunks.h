// The chunks of an input while several threads read them: their size, the
// number of threads, and their order. An input is cut into chunks that threads take in input order and convert at the
// same time, each into its own rows of the store; this record hands out the
// chunks, gives a chunk its first row from the line counts of the chunks
// before it when only those tell it, and takes the chunks' results back in
// input order: their bounds are merged as one thread would have met the
// values, and the first chunk in which the data ends (a bad line, or the end
// of the input) ends the input, so that nothing after it counts. A bad line
// that may begin the input's tail and has no data line after it in its
// chunk ends the data only once the chunks after it, to the input's end,
// hold no data line either (then the lines from it on are the tail, passed
// over); a data line in them makes it the bad line.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "read_file_utils.h"

// Releases with free(), for std::unique_ptr.
struct FreeDeleter {
    void operator()(void *p) const { free(p); }
};

// The size of the regular file that a stream reads, with the stream's
// position in it (*start); -1 for any other stream (a pipe, a terminal).
long long regular_file_size(FILE *stream, off_t *start);

// Reads at most n bytes at offset `at` of a file; fewer only at its end
// (*eof, when given, is set) or on a read error.
size_t read_at(int fd, void *p, size_t n, off_t at, bool *eof = nullptr);

// Threads for an input of `fields` fields: worker_count(), or fewer for a
// very wide input, since each thread holds a few doubles per field (the
// values of its line and the bounds of its chunk).
int read_workers_for(int fields);

// Bytes of input that one thread takes at a time: the set value, or 512 KiB
// (its buffer stays in the core's cache while it is parsed).
size_t read_block_bytes();

// Sets the block size for tests and measurements, to drive the parallel
// paths on small inputs; 0 goes back to the default.
void set_read_block_bytes(size_t bytes);

// How long a thread waits for the line count of a chunk before it counts
// the chunk itself (see ChunkOrder::first_row): 300 microseconds, or the
// time set for tests, which make it short so that chunks are counted twice,
// by their own thread and by another, at different times. A negative time
// goes back to the default.
std::chrono::microseconds read_help_after();
void set_read_help_after(std::chrono::microseconds wait);

// Moves the bounds min and max of a field by one value: a value that is
// not finite (NaN, a missing value, or an infinite one, which has no place
// on a scale) never becomes a bound. A bound is not finite only when the
// field's first value was not, and it gives way to the first finite value,
// so that a field whose first value is missing (an empty field read as nan)
// or infinite is still scaled by the values it has. A later value that is
// not finite replaces no bound: a field without a finite value keeps the
// bits of its first value, however its values are cut into chunks.
inline void move_bounds(double v, double &min, double &max)
{
    if (!std::isfinite(v))
        return;
    if (v > max || !std::isfinite(max))
        max = v;
    if (v < min || !std::isfinite(min))
        min = v;
}

// What a chunk tells about the end of the data.
enum class ChunkEnd {
    NONE,       // the data goes on after the chunk
    BAD_LINE,   // a line of the chunk is bad: the row after its stored rows
    DATA_ENDS,  // the data ends in the chunk, after its stored rows
};

// What the lines of a part of an input gave besides the values of rows:
// the lines passed over, the blank lines (each a row of NaN), the missing
// values read as NaN, the row after the last row of values (0 when the
// part has none), and the lines of the input's tail after the data that
// hold none (a summary), passed over. A part's tally counts its lines up to
// where its data ends, and then the tail's.
struct LineTally {
    unsigned long comments = 0, headings = 0, blanks = 0, missing = 0;
    unsigned long data_end = 0;
    unsigned long tail = 0;

    void add(const LineTally &t)
    {
        comments += t.comments;
        headings += t.headings;
        blanks += t.blanks;
        missing += t.missing;
        data_end = std::max(data_end, t.data_end);
        tail += t.tail;
    }
};

// What the lines from a chunk's bad line on tell: whether the bad line may
// begin the input's tail (its first token is no value of the first field's
// kind), whether a data line follows it in the chunk, how many lines the
// chunk holds from it on (up to that data line), and whether the chunk is
// the input's last.
struct TailLook {
    bool looked = false;  // the grammar reads a tail and looked past the bad line
    bool begins = false, data_after = false, final = false;
    unsigned long lines = 0;
};

struct ChunkResult {
    unsigned long first_row = 0;  // row of the chunk's first line
    unsigned long rows = 0;       // rows stored from the chunk
    ChunkEnd end = ChunkEnd::NONE;
    LineTally tally;
    TailLook after_bad;  // with end BAD_LINE, for a grammar that reads a tail
    // Bounds of each field over the stored rows, found by move_bounds from
    // -inf and +inf (a value that is not finite never becomes one); empty
    // when the chunk moved the bounds of the input itself.
    std::vector<double> min, max;

    // Starts the bounds of `fields` fields.
    void start_bounds(int fields);
};

class ChunkOrder {
public:
    // Chunks of an input with `fields` fields whose first chunk begins at
    // row first_row; min and max hold the bounds so far (of the rows before
    // first_row) and receive the merged bounds.
    ChunkOrder(int fields, double *min, double *max, unsigned long first_row);

    // Hands out the next chunk number in input order; false once no chunk
    // after those handed out can matter.
    bool claim(long *chunk);

    // The first row of a chunk whose first row only the line counts of the
    // chunks before it tell, *lines being its own count. A chunk before it
    // that does not tell its count within read_help_after() is counted by
    // count_of(j) (which may run on several threads at once) rather than
    // waited for further, so a thread that the system holds back stops no
    // other. The first count told for a chunk is the one that counts:
    // *lines becomes it. False when the chunk comes after the one in which
    // the data ends.
    template <typename CountOf>
    bool first_row(long chunk, unsigned long *lines, unsigned long *row, CountOf count_of)
    {
        const std::chrono::microseconds help_after = read_help_after();
        std::unique_lock lock(mutex_);
        counts_.try_emplace(chunk, Count{*lines, 0});
        count_told_.notify_all();
        while (counted_ <= chunk && chunk <= last_) {
            auto it = counts_.find(counted_);
            if (it == counts_.end()) {
                const long j = counted_;
                // The thread that has chunk j is most likely about to tell
                // its count; only one that is held back is helped.
                const auto told = [&] { return counts_.count(j) > 0 || counted_ != j; };
                if (count_told_.wait_for(lock, help_after, told))
                    continue;
                lock.unlock();
                const unsigned long n = count_of(j);
                lock.lock();
                counts_.try_emplace(j, Count{n, 0});
                count_told_.notify_all();
                continue;
            }
            it->second.first_row = rows_before_;
            rows_before_ += it->second.lines;
            ++counted_;
        }
        const auto it = counts_.find(chunk);
        const Count c = it->second;
        counts_.erase(it);
        if (chunk > last_)
            return false;
        *lines = c.lines;
        *row = c.first_row;
        return true;
    }

    // Says that no chunk after this one can matter (the data ends in it).
    void stop_after(long chunk);

    // Whether a chunk comes after the one in which the data ends.
    bool past_end(long chunk);
    // Whether the chunk in which the data ends is known.
    bool end_known();

    // The course of chunk i from its first row on: room in the store for
    // `rows` rows at most, convert(min, max) to write them through the
    // thread's writer and move the bounds it is given, returning what it
    // stored, and the result back in order. With own_bounds, other threads
    // convert other chunks at the same time and the chunk's bounds are its
    // own until they are merged in order; a thread alone converts straight
    // into the bounds of the input. Returns the rows stored.
    template <typename Convert>
    unsigned long run(FieldStore &store, FieldStore::Writer &writer, long chunk, unsigned long row,
                      unsigned long rows, bool own_bounds, Convert convert)
    {
        ChunkResult r;
        if (own_bounds)
            r.start_bounds(fields_);
        if (rows > 0) {
            store.acquire(row + rows);
            writer.refresh();
        }
        const ChunkResult done = convert(own_bounds ? r.min.data() : min_, own_bounds ? r.max.data() : max_);
        if (rows > 0)
            store.release();
        r.first_row = row;
        r.rows = done.rows;
        r.end = done.end;
        r.tally = done.tally;
        r.after_bad = done.after_bad;
        if (r.end != ChunkEnd::NONE && !tail_undecided(r))
            stop_after(chunk);
        finish(chunk, std::move(r));
        return done.rows;
    }

    // Once every chunk is finished: the rows stored and how the data ended.
    // When no chunk ended it (an input that shrank while it was read), the
    // data ends after the last row.
    unsigned long stored() const { return stored_; }
    ChunkEnd end() const { return end_; }
    // The tallies of the chunks merged, up to where the data ends.
    const LineTally &tally() const { return tally_; }

private:
    // Whether the chunks before a chunk that ended the data decide where the
    // data ends: its bad line, with no data line after it in the chunk, may
    // begin the input's tail or be a line of a tail begun before it.
    static bool tail_undecided(const ChunkResult &r)
    {
        return r.end == ChunkEnd::BAD_LINE && r.after_bad.looked && !r.after_bad.data_after && !r.after_bad.final;
    }
    void finish(long chunk, ChunkResult &&result);
    void merge(long chunk, const ChunkResult &r);
    // A chunk after the tail's first line.
    void merge_tail(long chunk, const ChunkResult &r);

    int fields_;
    double *min_, *max_;
    std::mutex mutex_;
    std::condition_variable count_told_;  // a count was told
    long next_claim_ = 0;
    long last_ = LONG_MAX;                  // no chunk after this one matters
    struct Count {
        unsigned long lines;      // the first count told
        unsigned long first_row;  // once the counts before it are summed
    };
    std::map<long, Count> counts_;  // counts told, not yet taken by their chunk
    long counted_ = 0;              // chunks whose first row is known
    unsigned long rows_before_;     // first row of chunk counted_
    std::map<long, ChunkResult> waiting_;   // finished, not yet merged
    long merged_ = 0;                       // chunks merged so far
    unsigned long stored_;
    ChunkEnd end_ = ChunkEnd::NONE;
    LineTally tally_;
    bool in_tail_ = false;  // the chunks merged end with the tail's first lines
};

// Chunks of a stream handed from the thread that reads it to the threads
// that convert them, in input order, with their buffers coming back to be
// read into again. A Chunk has a member `buffer`; the chunk that the reader
// hands on first brings the first buffer.
template <typename Chunk>
class ChunkQueue {
public:
    using ChunkBuffer = decltype(Chunk::buffer);

    // Converts queued chunks, convert(chunk), until the queue is closed and
    // empty.
    template <typename Convert>
    void work(Convert convert)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            queued_.wait(lock, [&] { return !chunks_.empty() || closed_; });
            if (chunks_.empty())
                return;
            convert_next(lock, convert);
        }
    }

    void put(Chunk &&c)
    {
        std::lock_guard lock(mutex_);
        chunks_.push_back(std::move(c));
        queued_.notify_one();
    }

    // Puts a buffer among the free ones in place of one that the reading
    // thread kept.
    void give_back(ChunkBuffer &&b)
    {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(b));
        freed_.notify_one();
    }

    // No chunk follows.
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        queued_.notify_all();
    }

    // A buffer for the reading thread: a free one, a new empty one while
    // there are fewer than `limit`, or else one that comes back, converting
    // queued chunks itself in the meantime.
    template <typename Convert>
    ChunkBuffer spare(int limit, Convert convert)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!free_.empty()) {
                ChunkBuffer b = std::move(free_.back());
                free_.pop_back();
                return b;
            }
            if (buffers_ < limit) {
                ++buffers_;
                return ChunkBuffer{};
            }
            if (chunks_.empty())
                freed_.wait(lock);
            else
                convert_next(lock, convert);
        }
    }

private:
    // Converts the first queued chunk without the lock and keeps its buffer.
    template <typename Convert>
    void convert_next(std::unique_lock<std::mutex> &lock, Convert &convert)
    {
        Chunk c = std::move(chunks_.front());
        chunks_.pop_front();
        lock.unlock();
        convert(c);
        lock.lock();
        free_.push_back(std::move(c.buffer));
        freed_.notify_one();
    }

    std::mutex mutex_;
    // Converters wait for chunks, and the reading thread (the only one that
    // asks for spare buffers) for a buffer to come back: one waiter is woken
    // for each, not every thread at every chunk.
    std::condition_variable queued_, freed_;
    std::deque<Chunk> chunks_;
    std::vector<ChunkBuffer> free_;
    int buffers_ = 1;  // buffers made so far
    bool closed_ = false;
};
