// Loading speed: the ASCII reader and the bare parsing loop on the same
// inputs of 100 thousand, 1 million and 10 million rows, in one run, and the
// binary reader on 10 million records. Counters: rows per second and
// nanoseconds per row. The readers run on as many threads as the process
// may use (workers 0) and on one (workers 1); the 4-field input is read for
// one plot of two of its fields, so that two fields are stored.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "add_plots_list.h"
#include "inputs.h"
#include "read_ascii_file.h"
#include "read_binary_file.h"
#include "workers.h"
#include "core_records.h"

namespace {

// Releases the store that one load made, so that every iteration starts
// with nothing, as a process does.
void release(Plot *plot)
{
    for (int i = 0; i < plot->dim; ++i)
        free(plot->data[i]);
    free(plot->data);
    free(plot->num_points);
    free(plot->min);
    free(plot->max);
    for (int p = 0; p < plot->num_plots; ++p)
        free(plot->list[p]);
    free(plot->list);
    free(plot->plot_opt);
    *plot = Plot{};
}

void set_counters(benchmark::State &state, long rows)
{
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["time/row"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AsciiFloor(benchmark::State &state)
{
    const long rows = state.range(0);
    const std::string path = ascii_input(input_dir(), rows);
    for (auto _ : state) {
        long tokens = 0;
        benchmark::DoNotOptimize(floor_loop(path, &tokens));
        if (tokens != 2 * rows)
            state.SkipWithError("wrong token count");
    }
    set_counters(state, rows);
}

// Loads of an ASCII input on state.range(1) threads (0: all), each into a
// fresh store, with the plot list `plots` when it is given.
void ascii_loads(benchmark::State &state, const std::string &path, const char *plots)
{
    const long rows = state.range(0);
    set_worker_count(static_cast<unsigned>(state.range(1)));
    for (auto _ : state) {
        Plot plot{};
        plot.label_separator = ' ';
        if (plots)
            add_plots_list(&plot, plots, 0);
        FILE *f = fopen(path.c_str(), "r");
        if (read_ascii_file(f, "bench", &plot) != 0 || plot.num_points[0] != static_cast<unsigned long>(rows))
            state.SkipWithError("load failed");
        fclose(f);
        state.PauseTiming();
        release(&plot);
        state.ResumeTiming();
    }
    set_worker_count(0);
    set_counters(state, rows);
}

void BM_AsciiLoad(benchmark::State &state)
{
    ascii_loads(state, ascii_input(input_dir(), state.range(0)), nullptr);
}

// The 4-field input for the plot of field 1 against field 0 (-f "1 0"):
// all four are read and checked, two are stored.
void BM_Ascii4OnePlot(benchmark::State &state)
{
    ascii_loads(state, ascii4_input(input_dir(), state.range(0)), "1 0");
}

// One load of the ASCII input into a fresh store, released afterwards.
bool load_ascii(const std::string &path, long rows)
{
    Plot plot{};
    plot.label_separator = ' ';
    FILE *f = fopen(path.c_str(), "r");
    const bool ok = read_ascii_file(f, "bench", &plot) == 0 && plot.num_points[0] == static_cast<unsigned long>(rows);
    fclose(f);
    release(&plot);
    return ok;
}

double seconds_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// The floor loop and the reader in turns on the same input: each iteration
// times one of each, so that both meet the same load of a shared machine.
// Counters: the fastest of each (noise only ever adds time) and their ratio,
// and the median ratio of the pairs. The reader runs on one thread here.
void BM_AsciiPaired(benchmark::State &state)
{
    const long rows = state.range(0);
    const std::string path = ascii_input(input_dir(), rows);
    // One reading thread, as the floor loop has.
    set_worker_count(1);
    std::vector<double> floor_times, load_times, ratios;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        long tokens = 0;
        benchmark::DoNotOptimize(floor_loop(path, &tokens));
        floor_times.push_back(seconds_since(t));
        t = std::chrono::steady_clock::now();
        if (!load_ascii(path, rows) || tokens != 2 * rows)
            state.SkipWithError("load failed");
        load_times.push_back(seconds_since(t));
        ratios.push_back(load_times.back() / floor_times.back());
    }
    std::sort(ratios.begin(), ratios.end());
    const double floor_min = *std::min_element(floor_times.begin(), floor_times.end());
    const double load_min = *std::min_element(load_times.begin(), load_times.end());
    state.counters["floor_ns/row"] = floor_min / static_cast<double>(rows) * 1e9;
    state.counters["load_ns/row"] = load_min / static_cast<double>(rows) * 1e9;
    state.counters["load_rows/s"] = static_cast<double>(rows) / load_min;
    state.counters["ratio_of_mins"] = load_min / floor_min;
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    set_worker_count(0);
}

void BM_BinaryLoad(benchmark::State &state)
{
    const long rows = state.range(0);
    set_worker_count(static_cast<unsigned>(state.range(1)));
    const std::string path = binary_input(input_dir(), rows);
    for (auto _ : state) {
        Plot plot{};
        plot.flags = FLAG_BINARY;
        FILE *f = fopen(path.c_str(), "r");
        if (read_binary_file(f, "bench", &plot) != 0 || plot.num_points[0] != static_cast<unsigned long>(rows))
            state.SkipWithError("load failed");
        fclose(f);
        state.PauseTiming();
        release(&plot);
        state.ResumeTiming();
    }
    set_worker_count(0);
    set_counters(state, rows);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(4 + rows * 2 * sizeof(double)));
}

}  // namespace

BENCHMARK(BM_AsciiFloor)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsciiLoad)
    ->ArgsProduct({{100000, 1000000, 10000000}, {0, 1}})
    ->ArgNames({"rows", "workers"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Ascii4OnePlot)
    ->ArgsProduct({{10000000}, {0, 1}})
    ->ArgNames({"rows", "workers"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AsciiPaired)->Arg(100000)->Iterations(41)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsciiPaired)->Arg(1000000)->Iterations(21)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsciiPaired)->Arg(10000000)->Iterations(9)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BinaryLoad)
    ->ArgsProduct({{100000, 1000000, 10000000}, {0, 1}})
    ->ArgNames({"rows", "workers"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // A process that loads its data has freed no large block before, so the
    // allocator still maps every large block on its own. Iterations here free
    // the blocks of the one before, which would make the allocator keep
    // blocks of up to 32 MB in its heap instead; a fixed threshold keeps
    // every iteration like the first one of a fresh process.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
