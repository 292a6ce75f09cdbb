// Times the start-up of lumigraf in two parts: loading the data (command
// line, reading, labels and plot checks) and the first frame (windows, scale
// store, colours, and the first drawing, onto the window and into the
// backing pixmap, until the server has carried out every request).
//
//   first_frame [lumigraf options and files...]
//
// prints "load <s> frame <s> total <s> total/load <ratio>" on standard output.
// With --synthetic N in place of files it builds a function plot of N points
// in memory (x the count, y a noisy sine) and times only the frame. With
// --output=FILE the frame is the picture file instead, written as lumigraf
// writes it with no display (picture_output.h), timed the same way.
#include "draw_plot.h"
#include "output_options.h"
#include "picture_output.h"
#include "program_start.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

double seconds_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char **argv)
{
    static Plot plot;
    static Win win;
    bool synthetic = argc == 3 && std::strcmp(argv[1], "--synthetic") == 0;
    auto start = std::chrono::steady_clock::now();
    int xt_argc = 0;
    char **xt_argv = nullptr;
    load_as_main(&plot, argc, argv, &xt_argc, &xt_argv);
    // Building the synthetic data is not loading: only the frame is timed then.
    if (synthetic)
        start = std::chrono::steady_clock::now();
    double load = seconds_since(start);

    auto frame_start = std::chrono::steady_clock::now();
    if (!output_options().file.empty()) {
        int status = write_output_picture(xt_argc, xt_argv, &plot);
        double frame = seconds_since(frame_start);
        double total = seconds_since(start);
        std::printf("load %.3f frame %.3f (picture file) total %.3f total/load %.3f\n", load, frame, total,
                    load > 0 ? total / load : 0.0);
        return status;
    }
    start_program_windows(&win, &plot, xt_argc, xt_argv);
    double windows = seconds_since(frame_start);
    draw_plot(&win, &plot);
    XSync(win.display, False);
    double frame = seconds_since(frame_start);
    double total = seconds_since(start);

    PlotStats s = plot_stats();
    std::printf("load %.3f frame %.3f (windows %.3f, drawing %.4f) total %.3f total/load %.3f (drawings %lu)\n", load,
                frame, windows, frame - windows, total, load > 0 ? total / load : 0.0, s.drawings);
    return 0;
}
