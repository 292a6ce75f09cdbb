// The worker threads of the reading step.
#include "read_workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "check.h"

namespace {

constexpr size_t DEFAULT_BLOCK_BYTES = 512 << 10;

// A reader's worker needs little stack; a small one keeps fifteen of them
// light on address space, which a memory limit (ulimit -v) counts.
constexpr size_t WORKER_STACK_BYTES = 1 << 20;

std::atomic<int> workers_set{0};
std::atomic<size_t> block_bytes_set{0};

void *run_work(void *work)
{
    (*static_cast<std::function<void()> *>(work))();
    return nullptr;
}

}  // namespace

int read_workers()
{
    if (const int n = workers_set.load())
        return n;
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0)
        return 1;
    const int n = CPU_COUNT(&cpus);
    return n > 0 ? n : 1;
}

void set_read_workers(int workers) { workers_set.store(workers > 0 ? workers : 0); }

int read_workers_for(int fields)
{
    // What the threads of one input may hold besides their text.
    constexpr unsigned long THREAD_BYTES = 64ul << 20;
    const unsigned long most = THREAD_BYTES / (3 * sizeof(double) * static_cast<unsigned long>(fields));
    return static_cast<int>(std::max(1ul, std::min(most, static_cast<unsigned long>(read_workers()))));
}

size_t read_block_bytes()
{
    const size_t n = block_bytes_set.load();
    return n ? n : DEFAULT_BLOCK_BYTES;
}

void set_read_block_bytes(size_t bytes) { block_bytes_set.store(bytes); }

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
