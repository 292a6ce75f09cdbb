// Worker threads for one step: the count taken from the CPUs the process may
// run on, and the pieces of a step shared among the threads while the
// calling thread keeps its checks.
#include "workers.h"

#include "check.h"

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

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
    unsigned n = cpus_allowed();
    return worth < n ? static_cast<unsigned>(worth ? worth : 1) : n;
}

bool run_pieces(size_t pieces, unsigned threads, const std::function<void(size_t, unsigned)> &work,
                const std::function<bool()> &check)
{
    Shared shared(work, pieces);
    // No more threads than pieces.
    size_t helpers = threads > 1 ? threads - 1 : 0;
    if (pieces < helpers + 1)
        helpers = pieces ? pieces - 1 : 0;
    std::thread *team = nullptr;
    size_t started = 0;
    if (helpers) {
        team = new (std::nothrow) std::thread[helpers];
        LG_CHECK(NULL != team);
        for (; started < helpers; ++started) {
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                ++shared.running;
            }
            try {
                team[started] = std::thread(&Shared::helper, &shared, static_cast<unsigned>(started + 1));
            } catch (const std::system_error &) {
                // No more threads: those running take the rest.
                std::lock_guard<std::mutex> lock(shared.mutex);
                --shared.running;
                break;
            }
        }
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
    for (size_t t = 0; t < started; ++t)
        team[t].join();
    delete[] team;
    return completed;
}
