// Times the start-up of lumigraf in two parts: loading the data (command
// line, reading, labels and plot checks) and the first frame (windows, scale
// store, colours, and the first drawing, onto the window and into the
// backing pixmap, until the server has carried out every request).
//
//   first_frame [lumigraf options and files...]
//
// prints "load <s> frame <s> total <s> total/load <ratio>" on standard output.
// With --synthetic N in place of files it builds a function plot of N points
// in memory (x the count, y a noisy sine) and times only the frame.
#include "add_count_field.h"
#include "add_plots_list.h"
#include "check_plots.h"
#include "draw_plot.h"
#include "draw_zoom_box.h"
#include "get_infilenames.h"
#include "get_options.h"
#include "init_colors.h"
#include "init_windows.h"
#include "initialize_Plot_struct.h"
#include "make_labels.h"
#include "malloc_scale_and_stuff.h"
#include "read_in_data.h"
#include "set_options.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

double seconds_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Field 0 the count, field 1 a sine with noise: n points of one function plot.
void synthetic(Plot *plot, unsigned long n)
{
    plot->dim = 2;
    plot->num_points = new unsigned long[2]{n, n};
    plot->min = new double[2];
    plot->max = new double[2];
    plot->data = new Data *[2];
    plot->label = new char *[2];
    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0, 0.05);
    for (int k = 0; k < 2; ++k) {
        Data *d = plot->data[k] = new Data[n];
        for (unsigned long j = 0; j < n; ++j) {
            double v = k == 0 ? static_cast<double>(j) : std::sin(6.0 * j / static_cast<double>(n)) + noise(gen);
            d[j] = {j ? &d[j - 1] : nullptr, v, j + 1 < n ? &d[j + 1] : nullptr};
            plot->min[k] = j ? std::min(plot->min[k], v) : v;
            plot->max[k] = j ? std::max(plot->max[k], v) : v;
        }
        plot->label[k] = strdup(k ? "       field-1" : "       field-0");
    }
    add_plots_list(plot, "1 0", 0);
    plot->flags |= FLAG_SAME_SCALE;
}

}  // namespace

int main(int argc, char **argv)
{
    static Plot plot;
    static Win win;
    auto start = std::chrono::steady_clock::now();
    initialize_Plot_struct(&plot);
    int xt_argc = 0, lg_argc = 0;
    char **Xt_options = nullptr, **Lg_options = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "--synthetic") == 0) {
        synthetic(&plot, std::strtoul(argv[2], nullptr, 10));
        argc = 1;
        set_options(&xt_argc, &Xt_options, &lg_argc, &Lg_options, argc, argv);
        start = std::chrono::steady_clock::now();
    } else {
        set_options(&xt_argc, &Xt_options, &lg_argc, &Lg_options, argc, argv);
        get_options(lg_argc, Lg_options, &plot);
        get_infilenames(lg_argc, Lg_options, &plot);
        read_in_data(&plot, argc, argv[0]);
        if (plot.num_plots < 1 && plot.dim > 1)
            make_default_plots_list(&plot);
        if (plot.dim == 1) {
            add_count_field(&plot, static_cast<int>(plot.num_points[0]));
            if (plot.num_plots < 1)
                add_plots_list(&plot, "0 1", plot.flags);
        }
        make_labels(&plot);
        check_plots(&plot);
    }
    double load = seconds_since(start);

    auto frame_start = std::chrono::steady_clock::now();
    init_windows(xt_argc, Xt_options, &win, &plot);
    malloc_scale_and_stuff(&plot);
    init_colors(&win, &plot);
    setup_rubber_bands(&win);
    XSync(win.display, False);
    double windows = seconds_since(frame_start);
    draw_plot(&win, &plot);
    XSync(win.display, False);
    double frame = seconds_since(frame_start);
    double total = seconds_since(start);

    PlotStats s = plot_stats();
    std::printf("load %.3f frame %.3f (windows %.3f, drawing %.3f) total %.3f total/load %.3f (drawings %lu)\n",
                load, frame, windows, frame - windows, total, load > 0 ? total / load : 0.0, s.drawings);
    return 0;
}
