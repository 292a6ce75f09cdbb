// Worker threads for one step: the count taken from the CPUs the process may
// run on, the threads started and joined, and the pieces of a step shared
// among them while the calling thread keeps its checks.
#include "workers.h"

#include "check.h"

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A worker needs little stack; a small one keeps fifteen of them light on
// address space, which a memory limit (ulimit -v) counts.
constexpr size_t WORKER_STACK_BYTES = 1 << 20;

void *run_work(void *work)
{
    (*static_cast<std::function<void()> *>(work))();
    return nullptr;
}

// The count chosen by set_worker_count, 0 when none.
std::atomic<unsigned> chosen_count{0};

unsigned cpus_allowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    int n = CPU_COUNT(&set);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

// What the threads of one run_pieces share.
struct Shared {
    Shared(const std::function<void(size_t, unsigned)> &w, size_t n) : work(w), pieces(n) {}

    const std::function<void(size_t, unsigned)> &work;
    size_t pieces;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = 0;  // helpers not yet finished, guarded by mutex

    // Takes pieces until none is left or the run is stopped.
    void take_pieces(unsigned thread)
    {
        while (!stop.load(std::memory_order_relaxed)) {
            size_t piece = next.fetch_add(1, std::memory_order_relaxed);
            if (piece >= pieces)
                return;
            work(piece, thread);
        }
    }
    void helper(unsigned thread)
    {
        take_pieces(thread);
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_one();
    }
};

}  // namespace

unsigned worker_count()
{
    unsigned n = chosen_count.load();
    return n ? n : cpus_allowed();
}

void set_worker_count(unsigned n)
{
    chosen_count.store(n);
}

unsigned threads_for(size_t worth)
{
    unsigned chosen = chosen_count.load();
    if (chosen)
        return chosen;
    // One thread whatever the CPUs: the system is not asked, which a
    // drawing of thousands of small plots would do once a plot.
    if (worth <= 1)
        return 1;
    unsigned n = cpus_allowed();
    return worth < n ? static_cast<unsigned>(worth ? worth : 1) : n;
}

int WorkerThreads::start(int n, std::function<void()> work)
{
    join();
    if (n <= 0)
        return 0;
    work_ = std::move(work);
    threads_ = LG_ALLOC(pthread_t, static_cast<size_t>(n));
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, WORKER_STACK_BYTES);
    while (started_ < n && pthread_create(&threads_[started_], &attr, run_work, &work_) == 0)
        ++started_;
    pthread_attr_destroy(&attr);
    return started_;
}

void WorkerThreads::join()
{
    for (int i = 0; i < started_; ++i)
        pthread_join(threads_[i], nullptr);
    free(threads_);
    threads_ = nullptr;
    started_ = 0;
}

bool run_pieces(size_t pieces, unsigned threads, const std::function<void(size_t, unsigned)> &work,
                const std::function<bool()> &check)
{
    Shared shared(work, pieces);
    // No more threads than pieces.
    size_t helpers = threads > 1 ? threads - 1 : 0;
    if (pieces < helpers + 1)
        helpers = pieces ? pieces - 1 : 0;
    // The helpers are numbered from 1 in the order they start; those the
    // system refuses leave the rest to the threads running.
    std::atomic<unsigned> numbered{0};
    shared.running = static_cast<unsigned>(helpers);
    WorkerThreads team;
    int started = team.start(static_cast<int>(helpers), [&] { shared.helper(++numbered); });
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.running -= static_cast<unsigned>(helpers) - static_cast<unsigned>(started);
    }

    bool completed = true;
    auto stop_unless = [&](bool go_on) {
        if (!go_on) {
            completed = false;
            shared.stop = true;
        }
    };
    while (!shared.stop.load(std::memory_order_relaxed)) {
        size_t piece = shared.next.fetch_add(1, std::memory_order_relaxed);
        if (piece >= pieces)
            break;
        work(piece, 0);
        stop_unless(check());
    }
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        while (shared.running) {
            if (shared.finished.wait_for(lock, CHECK_PERIOD, [&] { return shared.running == 0; }) || !completed)
                continue;
            lock.unlock();
            stop_unless(check());
            lock.lock();
        }
    }
    team.join();
    return completed;
}
