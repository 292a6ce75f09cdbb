// The worker threads of the reading step. An input is read by as many
// threads as the process may run on (its CPU affinity, so `taskset -c 0`
// gives one), all started and joined inside one reader call; they never
// touch X, print nothing and leave the store exactly as one thread would.
// Tests and benchmarks can set the number of workers and the size of the
// blocks that an input is cut into, to drive the parallel paths on small
// inputs.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

// Number of threads that read one input: the set value, or else the number
// of CPUs in the process's affinity mask (at least 1).
int read_workers();

// Sets the number of reading threads; 0 goes back to the CPU count.
void set_read_workers(int workers);

// Threads for an input of `fields` fields: read_workers(), or fewer for a
// very wide input, since each thread holds a few doubles per field (the
// values of its line and the bounds of its chunk).
int read_workers_for(int fields);

// Bytes of input that one thread takes at a time: the set value, or 512 KiB
// (its buffer stays in the core's cache while it is parsed).
size_t read_block_bytes();

// Sets the block size; 0 goes back to the default.
void set_read_block_bytes(size_t bytes);

// Threads started for one step and joined when the object goes away, or
// by join(). A thread that the system refuses to start is left out: every
// user of these threads lets the calling thread do the work as well, or
// does it itself when none could be started.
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
