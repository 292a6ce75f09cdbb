// Cost of the function and true read-outs on a big plot: the text of one
// function plot of N points for every column of a 600 pixel window, swept
// left to right and back, with the cursors that remember where the last
// search ended, against a search that starts at the first record each time.
//
//   cmake -S . -B build-bench -DLUMIGRAF_BENCH=ON -DLUMIGRAF_TESTS=OFF
//   cmake --build build-bench -j6 && build-bench/bench/readout_bench [N]
#include "records.h"
#include "show_function_values.h"
#include "show_true_function_values.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct BigPlot {
    explicit BigPlot(unsigned long n)
    {
        for (int k = 0; k < 2; ++k) {
            fields[k].resize(n);
            for (unsigned long i = 0; i < n; ++i)
                fields[k][i].value = k == 0 ? static_cast<double>(i) : static_cast<double>(i % 1000);
            data[k] = fields[k].data();
            num_points[k] = n;
        }
        plot.dim = 2;
        plot.data = data;
        plot.num_points = num_points;
        std::strcpy(labels[0], "       field-0");
        std::strcpy(labels[1], "       field-1");
        label[0] = labels[0];
        label[1] = labels[1];
        plot.label = label;
        plot.num_plots = 1;
        plot.plot_opt = &opt;
        list_row[0] = 0;
        list_row[1] = 1;
        plot.list = list;
        list[0] = list_row;
        scale[0][0] = W / static_cast<double>(n - 1);
        shift[0][0] = 0;
        scale[0][1] = -H / 999.0;
        shift[0][1] = H;
        plot.scale = scale;
        plot.shift = shift;
        z_scale[0][0] = z_scale[0][1] = 0.95;
        z_shift[0][0] = W * (1 - 0.95) / 2;
        z_shift[0][1] = H * (1 - 0.95) / 2;
        plot.z_scale = z_scale;
        plot.z_shift = z_shift;
    }

    static constexpr double W = 600, H = 500;
    std::vector<Data> fields[2];
    Data *data[2];
    unsigned long num_points[2];
    char labels[2][DATA_LABEL_SIZE + 1];
    char *label[2];
    int opt = 0;
    int list_row[2];
    int *list[1];
    double scale[1][2], shift[1][2], z_scale[1][2], z_shift[1][2];
    Plot plot{};
};

template <class F> double seconds(F &&f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char **argv)
{
    unsigned long n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000000;
    BigPlot big(n);
    Plot *plot = &big.plot;
    Data *dx = &big.fields[0][0], *dy = &big.fields[1][0];
    size_t sink = 0;
    int column = 0;
    const int columns = 600;

    double kept = seconds([&] {
        for (int c = 0; c < columns; ++c)
            sink += function_value_text(plot, 0, c, &dx, &dy).size();
        for (int c = columns - 1; c >= 0; --c)
            sink += true_value_text(plot, 0, c, &dx, &dy, &column).size();
    });
    // One update after a jump of one pixel, as a drag makes them.
    double step = seconds([&] {
        for (int i = 0; i < 1000; ++i)
            sink += function_value_text(plot, 0, 300 + (i & 1), &dx, &dy).size();
    });
    double from_start = seconds([&] {
        for (int c = 0; c < columns; c += 10) {
            dx = &big.fields[0][0];
            dy = &big.fields[1][0];
            sink += function_value_text(plot, 0, c, &dx, &dy).size();
        }
    });
    std::printf("%lu points, %d columns swept there and back with kept cursors: %.3f s (%.1f us a column)\n", n,
                columns, kept, kept / (2 * columns) * 1e6);
    std::printf("one-pixel steps with kept cursors: %.2f us an update\n", step / 1000 * 1e6);
    std::printf("search from the first record: %.1f ms an update (every 10th column)\n",
                from_start / (columns / 10) * 1e3);
    return sink == 0;
}
