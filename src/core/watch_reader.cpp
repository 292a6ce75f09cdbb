// The inputs of the live view and the thread that reads them.
//
// The thread waits in poll on the pipes (and on a pipe of its own that stops
// it) and looks at the followed files every FILE_LOOK_MS, since a regular
// file is always readable and poll cannot tell that it grew. What an input
// gives is parsed at once; the rows wait on the thread until HANDOVER_MS
// have passed since the last hand-over, so that a burst of rows costs the X
// thread one update, and then go under the lock. The notification byte is
// written once for each hand-over; the pipe is never filled beyond one, so
// the thread never blocks on it.
#include "watch_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "ascii_head.h"
#include "read_ascii_file.h"
#include "read_chunks.h"
#include "read_file_utils.h"
#include "read_in_data.h"
#include "row_numbers.h"
#include "watch_input.h"
#include "watch_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bytes taken from an input at a time, and from a followed file at one turn
// of the thread at most, so that a large file goes over in parts while it is
// read rather than held whole in the thread's buffers.
constexpr size_t READ_BYTES = size_t{1} << 18;
constexpr size_t FILE_TURN_BYTES = 16 * READ_BYTES;
// An input whose rows wait for the inputs joined to it is read on only while
// it is fewer values than this ahead of the slowest of them; the rest waits
// in the file or the pipe.
constexpr unsigned long AHEAD_VALUES = 1ul << 22;
// The last bytes read from a followed file that are kept, to see that they
// are still there.
constexpr size_t TAIL_BYTES = 4096;

// One input and how it is read.
struct Source {
    WatchInput input;
    WatchedInput known;
    int fd = -1;
    bool followed = false;  // a named regular file, read past its end
    std::string path;       // its name, looked at to see that it was replaced
    dev_t dev = 0;
    ino_t ino = 0;
    off_t offset = 0;       // bytes read from a followed file
    off_t largest = 0;      // the largest size it was seen with
    std::string tail;       // its last bytes read, up to TAIL_BYTES
    int group = 0;          // the first input of the group that grows with it
    bool over = false;      // no more rows come from it
    bool draining = false;  // a stream whose rows are no longer taken, still read to its end
    bool more = false;      // a followed file that had more bytes than one turn reads

    Source(WatchInputSetup setup, std::unique_ptr<LineGrammar> grammar) : input(std::move(setup), std::move(grammar)) {}
};

// The inputs, in field order; released at exit, after the thread is joined
// (stop_reading is registered after this list's construction, so it runs
// before its destruction).
std::vector<std::unique_ptr<Source>> sources;

// What waits for the X thread, one entry per input, under the lock.
std::mutex news_lock;
InputNews *waiting = nullptr;
bool news_waiting = false;

int notify_pipe[2] = {-1, -1};
int stop_pipe[2] = {-1, -1};
pthread_t reader_thread;
bool reader_started = false;

void make_pipe(int fds[2])
{
    LG_CHECK(0 == pipe2(fds, O_CLOEXEC | O_NONBLOCK));
}

// The input ended or failed, or its reading was stopped.
bool finished(const WatchInput &in)
{
    const WatchInput::State s = in.state();
    return s == WatchInput::State::ENDED || s == WatchInput::State::STOPPED || s == WatchInput::State::FAILED;
}

// Reads what a stream has now: one read, which poll said would not wait;
// its end (or a failed read) ends the input. A stream whose rows are no
// longer taken is still read, and what it gives dropped, so that the
// program that writes it is neither stopped by a full pipe nor ended by a
// closed one.
void read_stream(Source &s, Buffer<char> &buf)
{
    buf.reserve(READ_BYTES);
    const ssize_t n = read(s.fd, buf.items, READ_BYTES);
    const bool ended = n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
    if (s.draining)
        s.draining = !ended;
    else if (n > 0)
        s.input.add(buf.items, static_cast<size_t>(n));
    else if (ended)
        s.input.end();
}

// Closes an input that is no longer read. A pipe read to its end is closed
// as it ends, so that a named pipe has no reader left and a later writer is
// refused at once instead of filling it; standard input is closed onto
// /dev/null, so that its descriptor is not taken by the next file opened.
void close_source(Source &s)
{
    if (s.fd < 0)
        return;
    const int null = s.fd == 0 ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
    if (null >= 0) {
        dup2(null, 0);
        close(null);
    } else {
        close(s.fd);
    }
    s.fd = -1;
}

// Whether the name of a followed file still leads to the file that is read.
// A name that leads nowhere (the file was removed) leaves the file followed:
// its writer may go on writing.
bool replaced(const Source &s)
{
    struct stat st;
    return stat(s.path.c_str(), &st) == 0 && (st.st_dev != s.dev || st.st_ino != s.ino);
}

// Stops following a file, with the warning why.
void stop_following(Source &s, const char *why)
{
    fprintf(stderr, "lumigraf WARNING: file %s %s; it is no longer followed\n", s.path.c_str(), why);
    s.over = true;
}

// Keeps the last TAIL_BYTES of a followed file read so far, after n more.
void keep_tail(Source &s, const char *bytes, size_t n)
{
    if (n >= TAIL_BYTES) {
        s.tail.assign(bytes + n - TAIL_BYTES, TAIL_BYTES);
        return;
    }
    s.tail.append(bytes, n);
    if (s.tail.size() > TAIL_BYTES)
        s.tail.erase(0, s.tail.size() - TAIL_BYTES);
}

// Whether the last bytes read from a followed file are no longer there: it
// was cut and written again, maybe past its old size, since the last look.
bool rewritten(const Source &s)
{
    char now[TAIL_BYTES];
    const size_t n = s.tail.size();
    return n && (read_at(s.fd, now, n, s.offset - static_cast<off_t>(n)) != n || memcmp(now, s.tail.data(), n) != 0);
}

bool far_ahead(const Source &s);

// Reads a followed file up to its present end, then looks whether it got
// shorter or was replaced. It is read no further while it is far ahead of
// the inputs joined to it.
void read_file(Source &s, Buffer<char> &buf)
{
    buf.reserve(READ_BYTES);
    s.more = false;
    if (rewritten(s)) {
        stop_following(s, "got shorter");
        return;
    }
    for (size_t turn = 0;; turn += READ_BYTES) {
        if (turn >= FILE_TURN_BYTES) {
            s.more = true;
            return;
        }
        if (far_ahead(s))
            return;
        const size_t n = read_at(s.fd, buf.items, READ_BYTES, s.offset);
        if (n == 0)
            break;
        s.offset += static_cast<off_t>(n);
        keep_tail(s, buf.items, n);
        s.input.add(buf.items, n);
        if (finished(s.input))
            return;
    }
    struct stat st;
    if (fstat(s.fd, &st) == 0) {
        if (st.st_size < s.largest || st.st_size < s.offset) {
            stop_following(s, "got shorter");
            return;
        }
        s.largest = st.st_size;
    }
    if (replaced(s))
        stop_following(s, "was replaced");
}

// Once its input has ended or was stopped, no more rows come from a source;
// a stopped stream is still read to its end.
void note_finished(Source &s)
{
    if (finished(s.input) && !s.over) {
        s.over = true;
        s.draining = !s.followed && s.input.state() == WatchInput::State::STOPPED;
    }
}

void read_source(Source &s, Buffer<char> &buf)
{
    if (s.followed)
        read_file(s, buf);
    else
        read_stream(s, buf);
    note_finished(s);
}

// A source named `name`, read with the grammar of plot's ASCII inputs.
std::unique_ptr<Source> make_source(Plot *plot, const char *name)
{
    WatchInputSetup setup{name,
                          (plot->flags & FLAG_BINARY) != 0,
                          plot->skip_lines,
                          (plot->flags & FLAG_READ_LABELS) != 0,
                          (plot->flags & FLAG_LABELS_GIVEN) != 0,
                          (plot->flags & FLAG_VERBOSE) != 0};
    std::unique_ptr<Source> s(new (std::nothrow) Source(setup, grammar_for(plot)));
    LG_CHECK(NULL != s);
    return s;
}

// Opens a named input: a regular file is followed, anything else read as a
// stream to its end.
std::unique_ptr<Source> open_named(Plot *plot, const char *name)
{
    FILE *stream = open_input_file(name);
    std::unique_ptr<Source> s = make_source(plot, name);
    s->fd = dup(fileno(stream));
    LG_CHECK(s->fd >= 0);
    fclose(stream);
    struct stat st;
    if (fstat(s->fd, &st) == 0 && S_ISREG(st.st_mode)) {
        s->followed = true;
        s->path = name;
        s->dev = st.st_dev;
        s->ino = st.st_ino;
    }
    return s;
}

std::unique_ptr<Source> open_stdin(Plot *plot)
{
    std::unique_ptr<Source> s = make_source(plot, STDIN_NAME);
    s->fd = 0;
    return s;
}

// Waits until the input can give more: a stream until it is readable, a
// followed file for one look's time.
void wait_for_more(const Source &s)
{
    if (s.followed) {
        if (!s.more)
            poll(nullptr, 0, FILE_LOOK_MS);
        return;
    }
    pollfd p{s.fd, POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// Reads an input until its head is done; ends the process when the head
// cannot be read.
void read_head(Source &s)
{
    Buffer<char> buf;
    while (!s.input.head_done()) {
        read_source(s, buf);
        if (s.input.head_done())
            break;
        if (s.over)
            input_trouble(s.input.name().c_str());
        wait_for_more(s);
    }
}

// Moves the values of one buffer to the end of another; into an empty one
// by taking its place.
void move_values(Buffer<double> &from, Buffer<double> &to)
{
    if (from.size == 0)
        return;
    if (to.size == 0) {
        to.swap(from);
        from.size = 0;
        return;
    }
    to.reserve(to.size + from.size);
    memcpy(to.items + to.size, from.items, sizeof(double) * from.size);
    to.size += from.size;
    from.size = 0;
}

// The rows that the inputs joined to s have: the fewest that one of them
// has that still grows (s itself counted), and the fewest that one of them
// has that is over (ULONG_MAX when none is), beyond which rows of s are
// never shown.
void group_rows(const Source &s, unsigned long *growing, unsigned long *over)
{
    *growing = s.input.rows();
    *over = ULONG_MAX;
    for (const std::unique_ptr<Source> &t : sources)
        if (t->group == s.group) {
            unsigned long &fewest = t->over ? *over : *growing;
            fewest = std::min(fewest, t->input.rows());
        }
}

// Whether s has AHEAD_VALUES values more than the slowest input joined to it
// that still grows: it is not read on until that one catches up. While the
// heads are read no input is ahead: no row beyond the first is taken before
// the reading thread starts (give_rules).
bool far_ahead(const Source &s)
{
    unsigned long growing, over;
    group_rows(s, &growing, &over);
    const unsigned long fields = static_cast<unsigned long>(std::max(1, s.input.fields()));
    return s.input.rows() - growing >= std::max(1ul, AHEAD_VALUES / fields);
}

// An input that has every row its group will show, since an input joined to
// it is over with as many rows, is over too: a followed file is no longer
// read, and a stream is read to its end and what it gives dropped.
void hold_only_rows_that_can_show()
{
    for (const std::unique_ptr<Source> &s : sources) {
        unsigned long growing, over;
        group_rows(*s, &growing, &over);
        if (!s->over && s->input.rows() >= over) {
            s->over = true;
            s->draining = !s->followed;
        }
    }
}

// Hands over what the inputs gave since the last hand-over.
void hand_over(std::vector<InputNews> &pending)
{
    {
        std::lock_guard lock(news_lock);
        for (size_t i = 0; i < pending.size(); ++i) {
            move_values(pending[i].rows, waiting[i].rows);
            waiting[i].over = waiting[i].over || pending[i].over;
        }
        if (news_waiting)
            return;
        news_waiting = true;
    }
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(notify_pipe[1], &byte, 1);
}

// Moves the rows each input gave into pending; true when there is news.
bool gather(std::vector<InputNews> &pending)
{
    bool news = false;
    for (size_t i = 0; i < sources.size(); ++i) {
        Source &s = *sources[i];
        Buffer<double> &taken = s.input.taken();
        if (taken.size) {
            move_values(taken, pending[i].rows);
            news = true;
        }
        if (s.over && !pending[i].over) {
            pending[i].over = true;
            news = true;
        }
    }
    return news;
}

bool stop_asked()
{
    char byte;
    return read(stop_pipe[0], &byte, 1) >= 0 || errno != EAGAIN;
}

int milliseconds_until(Clock::time_point t)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 0 ? 0 : static_cast<int>(ms) + 1;
}

// When the news gathered are handed over: HANDOVER_MS after the last
// hand-over at the soonest, and once the inputs have given nothing for
// QUIET_MS, so that a burst that takes several reads goes over whole; but
// HANDOVER_MS after the first news at the latest, so that rows that keep
// coming are shown.
struct HandoverTimes {
    Clock::time_point last_handover = Clock::now() - std::chrono::milliseconds(HANDOVER_MS);
    Clock::time_point first_news, last_news;
    bool unsent = false;  // news gathered and not handed over yet

    void news()
    {
        last_news = Clock::now();
        if (!unsent)
            first_news = last_news;
        unsent = true;
    }
    Clock::time_point due() const
    {
        const auto rest = std::min(last_news + std::chrono::milliseconds(QUIET_MS),
                                   first_news + std::chrono::milliseconds(HANDOVER_MS));
        return std::max(last_handover + std::chrono::milliseconds(HANDOVER_MS), rest);
    }
    void handed_over()
    {
        last_handover = Clock::now();
        unsent = false;
    }
};

void *read_inputs(void *)
{
    Buffer<char> buf;
    std::vector<InputNews> pending(sources.size());
    HandoverTimes times;
    Clock::time_point next_look = Clock::now();
    std::vector<pollfd> fds;
    std::vector<Source *> polled;
    for (;;) {
        hold_only_rows_that_can_show();
        for (const std::unique_ptr<Source> &s : sources)
            if (s->over && !s->draining)
                close_source(*s);
        // Also the rows that the head's reading left to parse, at the start.
        if (gather(pending))
            times.news();
        if (times.unsent && Clock::now() >= times.due()) {
            hand_over(pending);
            times.handed_over();
        }
        fds.assign(1, pollfd{stop_pipe[0], POLLIN, 0});
        polled.clear();
        bool any_followed = false, all_over = true;
        for (const std::unique_ptr<Source> &s : sources) {
            all_over = all_over && s->over;
            if (s->draining || (!s->over && !s->followed && !far_ahead(*s))) {
                fds.push_back(pollfd{s->fd, POLLIN, 0});
                polled.push_back(s.get());
            }
            any_followed = any_followed || (!s->over && s->followed);
        }
        if (all_over && !times.unsent && polled.empty())
            return nullptr;
        int timeout = -1;
        if (any_followed)
            timeout = milliseconds_until(next_look);
        if (times.unsent) {
            const int t = milliseconds_until(times.due());
            timeout = timeout < 0 || t < timeout ? t : timeout;
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return nullptr;
        if (fds[0].revents && stop_asked())
            return nullptr;
        for (size_t i = 0; i < polled.size(); ++i)
            if (fds[i + 1].revents)
                read_source(*polled[i], buf);
        if (any_followed && Clock::now() >= next_look) {
            bool more = false;
            for (const std::unique_ptr<Source> &s : sources)
                if (s->followed && !s->over && !far_ahead(*s)) {
                    read_source(*s, buf);
                    more = more || s->more;
                }
            next_look = Clock::now() + std::chrono::milliseconds(more ? 0 : FILE_LOOK_MS);
        }
    }
}

// Stops the thread and waits for it; at the exit of the process.
void stop_reading()
{
    if (!reader_started)
        return;
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(stop_pipe[1], &byte, 1);
    pthread_join(reader_thread, nullptr);
    reader_started = false;
}

// The function plots' x fields that lie in input i, each with the first
// plot that uses it.
std::vector<IncreaseRule> rules_for(const Plot *plot, const WatchedInput &in)
{
    std::vector<IncreaseRule> rules;
    for (int p = 0; p < plot->num_plots; ++p) {
        const int x = plot->list[p][0];
        if ((plot->plot_opt[p] & PLOT_PHASE) || x < in.first_field || x >= in.first_field + in.fields)
            continue;
        bool known = false;
        for (const IncreaseRule &r : rules)
            known = known || r.field == x - in.first_field;
        if (!known)
            rules.push_back({x - in.first_field, p + 1, plot->label[x]});
    }
    return rules;
}

// Which of an input's fields the store keeps, as the readers keep them.
std::vector<bool> stored_fields(const Plot *plot, const WatchedInput &in)
{
    std::vector<bool> kept;
    for (int k = 0; k < in.fields; ++k)
        kept.push_back(field_is_plotted(plot, in.first_field + k));
    return kept;
}

// Reads the head of the newest source and appends its labels and its
// fields, as the loading driver appends an input's before it reads the next.
void add_head(Plot *plot)
{
    Source &s = *sources.back();
    read_head(s);
    if (s.input.has_label_line())
        append_labels(plot, s.input.label_line().c_str());
    s.known = {s.input.name(), plot->dim, s.input.fields()};
    note_input_fields(plot->dim, s.input.fields(), s.input.name().c_str());
    add_first_row(plot, s.input.fields(), s.input.first_row());
}

}  // namespace

bool watch_reads_stdin(const Plot *plot, int argc, const char *program_name, bool named_files)
{
    if (!named_files)
        return !(plot->flags & FLAG_NO_PIPE);
    return stdin_is_read(plot, argc, program_name, named_files);
}

void watch_read_heads(Plot *plot, int argc, const char *program_name)
{
    forget_row_numbers();
    bool named_files = false;
    for (char **name = plot->infiles; name && *name; ++name) {
        named_files = true;
        sources.push_back(open_named(plot, *name));
        add_head(plot);
    }
    if (watch_reads_stdin(plot, argc, program_name, named_files)) {
        sources.push_back(open_stdin(plot));
        add_head(plot);
    }
    if (sources.empty())
        no_data_to_plot();
}

int watched_inputs()
{
    return static_cast<int>(sources.size());
}

const WatchedInput &watched_input(int i)
{
    return sources[static_cast<size_t>(i)]->known;
}

void watch_start_reading(const Plot *plot)
{
    make_pipe(notify_pipe);
    make_pipe(stop_pipe);
    waiting = new (std::nothrow) InputNews[sources.size()];
    LG_CHECK(NULL != waiting);
    std::vector<int> first, fields, group(sources.size());
    for (const std::unique_ptr<Source> &s : sources) {
        first.push_back(s->known.first_field);
        fields.push_back(s->known.fields);
    }
    join_inputs(plot, watched_inputs(), first.data(), fields.data(), group.data());
    for (size_t i = 0; i < sources.size(); ++i) {
        Source &s = *sources[i];
        s.group = group[i];
        if (row_number_input_field(static_cast<int>(i)) >= 0)
            s.input.number_rows();
        s.input.give_rules(rules_for(plot, s.known), stored_fields(plot, s.known));
        note_finished(s);
    }
    LG_CHECK(0 == pthread_create(&reader_thread, nullptr, read_inputs, nullptr));
    reader_started = true;
    atexit(stop_reading);
}

int watch_notify_fd()
{
    return notify_pipe[0];
}

void drain_notifications()
{
    char bytes[64];
    while (read(notify_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool watch_take_news(InputNews *news)
{
    std::lock_guard lock(news_lock);
    if (!news_waiting)
        return false;
    for (size_t i = 0; i < sources.size(); ++i) {
        news[i].rows.swap(waiting[i].rows);
        news[i].over = waiting[i].over;
    }
    news_waiting = false;
    return true;
}
