// The order of an input's chunks while several threads read them.
//
// Merging bounds chunk by chunk gives the bounds of one pass over all values:
// a chunk's bound starts from -inf or +inf and moves only on a strict
// comparison, so it is the first of its equal extremes and never a NaN
// unless none of its values compares; merged in input order with the same
// strict comparison, the first of the equal extremes of the whole input wins
// (which matters for -0 against 0), and a NaN bound of the first row gives
// way to the first value that compares, as it does in one pass.
#include "read_chunks.h"

#include <sys/stat.h>
#include <unistd.h>

#include "workers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>

namespace {

constexpr size_t DEFAULT_BLOCK_BYTES = 512 << 10;

std::atomic<size_t> block_bytes_set{0};

constexpr std::chrono::microseconds DEFAULT_HELP_AFTER{300};

std::atomic<long long> help_after_set{-1};

}  // namespace

long long regular_file_size(FILE *stream, off_t *start)
{
    const int fd = fileno(stream);
    struct stat st;
    *start = ftello(stream);
    if (fd < 0 || *start < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long long>(st.st_size);
}

size_t read_at(int fd, void *p, size_t n, off_t at, bool *eof)
{
    char *to = static_cast<char *>(p);
    size_t got = 0;
    if (eof)
        *eof = false;
    while (got < n) {
        const ssize_t r = pread(fd, to + got, n - got, at + static_cast<off_t>(got));
        if (r > 0) {
            got += static_cast<size_t>(r);
        } else if (r == 0) {
            if (eof)
                *eof = true;
            break;
        } else if (errno != EINTR) {
            break;
        }
    }
    return got;
}

int read_workers_for(int fields)
{
    // What the threads of one input may hold besides their text.
    constexpr unsigned long THREAD_BYTES = 64ul << 20;
    const unsigned long most = THREAD_BYTES / (3 * sizeof(double) * static_cast<unsigned long>(fields));
    return static_cast<int>(std::max(1ul, std::min(most, static_cast<unsigned long>(worker_count()))));
}

size_t read_block_bytes()
{
    const size_t n = block_bytes_set.load();
    return n ? n : DEFAULT_BLOCK_BYTES;
}

void set_read_block_bytes(size_t bytes) { block_bytes_set.store(bytes); }

std::chrono::microseconds read_help_after()
{
    const long long us = help_after_set.load();
    return us < 0 ? DEFAULT_HELP_AFTER : std::chrono::microseconds(us);
}

void set_read_help_after(std::chrono::microseconds wait) { help_after_set.store(wait.count()); }

void ChunkResult::start_bounds(int fields)
{
    min.assign(static_cast<size_t>(fields), std::numeric_limits<double>::infinity());
    max.assign(static_cast<size_t>(fields), -std::numeric_limits<double>::infinity());
}

ChunkOrder::ChunkOrder(int fields, double *min, double *max, unsigned long first_row)
    : fields_(fields), min_(min), max_(max), rows_before_(first_row), stored_(first_row)
{
}

bool ChunkOrder::claim(long *chunk)
{
    std::lock_guard lock(mutex_);
    if (next_claim_ > last_)
        return false;
    *chunk = next_claim_++;
    return true;
}

void ChunkOrder::stop_after(long chunk)
{
    std::lock_guard lock(mutex_);
    last_ = std::min(last_, chunk);
}

bool ChunkOrder::past_end(long chunk)
{
    std::lock_guard lock(mutex_);
    return chunk > last_;
}

bool ChunkOrder::end_known()
{
    std::lock_guard lock(mutex_);
    return last_ != LONG_MAX;
}

void ChunkOrder::finish(long chunk, ChunkResult &&result)
{
    std::lock_guard lock(mutex_);
    if (end_ != ChunkEnd::NONE || chunk > last_)
        return;
    waiting_.emplace(chunk, std::move(result));
    // A later chunk may have finished before an earlier one found that the
    // data ends in it (a file read past its end by that chunk's thread, in a
    // state of the file in which the later chunk's lines were there): what
    // waits after the last chunk is never merged, or its rows would follow
    // the earlier chunk's rows of another state.
    for (auto it = waiting_.find(merged_); merged_ <= last_ && it != waiting_.end(); it = waiting_.find(merged_)) {
        merge(merged_, it->second);
        waiting_.erase(it);
        ++merged_;
        if (end_ != ChunkEnd::NONE)
            break;
    }
    if (end_ != ChunkEnd::NONE || merged_ > last_)
        waiting_.clear();
}

void ChunkOrder::merge(long chunk, const ChunkResult &r)
{
    if (in_tail_) {
        merge_tail(chunk, r);
        return;
    }
    for (size_t k = 0; k < r.min.size() && k < static_cast<size_t>(fields_); ++k) {
        // A chunk without a finite value keeps its bounds at +inf and -inf
        // and moves nothing. Bounds of the first row that are not finite
        // give way to the first chunk that has a finite value.
        if (!(r.min[k] <= r.max[k]))
            continue;
        if (!std::isfinite(max_[k]) || !std::isfinite(min_[k])) {
            max_[k] = r.max[k];
            min_[k] = r.min[k];
            continue;
        }
        if (r.max[k] > max_[k])
            max_[k] = r.max[k];
        if (r.min[k] < min_[k])
            min_[k] = r.min[k];
    }
    stored_ = r.first_row + r.rows;
    end_ = r.end;
    tally_.add(r.tally);
    if (r.end != ChunkEnd::BAD_LINE)
        return;
    const TailLook &look = r.after_bad;
    if (look.begins && !look.data_after) {
        // The tail's first line: the data ends before it, unless a data
        // line follows in a later chunk.
        tally_.tail = look.lines;
        in_tail_ = !look.final;
        end_ = look.final ? ChunkEnd::DATA_ENDS : ChunkEnd::NONE;
        if (in_tail_)
            return;
    }
    last_ = std::min(last_, chunk);
}

void ChunkOrder::merge_tail(long chunk, const ChunkResult &r)
{
    const bool data = r.tally.data_end > 0 || (r.end == ChunkEnd::BAD_LINE && r.after_bad.data_after);
    if (data) {
        // The tail's first line is a bad line after all.
        in_tail_ = false;
        end_ = ChunkEnd::BAD_LINE;
        tally_.tail = 0;
        last_ = std::min(last_, chunk);
        return;
    }
    tally_.tail += r.rows + r.tally.comments + r.tally.headings + (r.end == ChunkEnd::BAD_LINE ? r.after_bad.lines : 0);
    if (r.end == ChunkEnd::DATA_ENDS || (r.end == ChunkEnd::BAD_LINE && r.after_bad.final)) {
        in_tail_ = false;
        end_ = ChunkEnd::DATA_ENDS;
        last_ = std::min(last_, chunk);
    }
}
