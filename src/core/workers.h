// Worker threads for one step: the reading of an input, or the arithmetic
// of a drawing such as the reduction of a plot's records to the requests that
// draw it. Their number follows the CPUs the process may run on. The calling
// thread keeps X and all event handling and takes a share of the work
// itself; the workers never touch X and print nothing, and every worker is
// joined before the step returns, so nothing observable changes but the time
// taken.
#pragma once

#include <pthread.h>

#include <chrono>
#include <cstddef>
#include <functional>

// The number of threads a step may use: the CPUs this process may run on
// (sched_getaffinity, so `taskset -c 0` gives 1), unless set_worker_count
// chose another number. At least 1.
unsigned worker_count();
// Chooses the number of threads for tests and measurements; 0 goes back to
// the CPUs the process may run on.
void set_worker_count(unsigned n);
// The number of threads for a step whose size makes `worth` threads worth
// starting: worker_count(), but not more than worth (and at least 1) unless
// set_worker_count chose the number, which then holds for steps of any size.
unsigned threads_for(size_t worth);

// Threads started for one step and joined when the object goes away, or by
// join(). A thread that the system refuses to start is left out: every user
// of these threads lets the calling thread do the work as well, or does it
// itself when none could be started.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads &) = delete;
    WorkerThreads &operator=(const WorkerThreads &) = delete;
    ~WorkerThreads() { join(); }

    // Starts up to n threads, each running work(); returns how many started.
    int start(int n, std::function<void()> work);
    void join();

private:
    std::function<void()> work_;
    pthread_t *threads_ = nullptr;
    int started_ = 0;
};

// How often the calling thread of run_pieces calls its check while it waits.
inline constexpr std::chrono::microseconds CHECK_PERIOD{1000};

// Runs work(piece, thread) for every piece from 0 to pieces - 1 on up to
// `threads` threads, the calling thread being thread 0; the others are
// numbered from 1. Each thread takes the next piece not yet taken, so a
// thread that falls behind (on a busy machine) takes fewer. The calling
// thread calls check() after each of its pieces and every CHECK_PERIOD
// while it waits for the others; when check() returns false, no further
// piece is started, the running ones are finished, and the result is false. When the system refuses a thread, the
// threads already running do its share. Returns true when every piece ran.
bool run_pieces(size_t pieces, unsigned threads, const std::function<void(size_t piece, unsigned thread)> &work,
                const std::function<bool()> &check);
