// The start-up steps of main for the in-process benchmarks.
#include "program_start.h"

#include "add_count_field.h"
#include "add_plots_list.h"
#include "check_plots.h"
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

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Field 0 the count, field 1 a sine with noise: n points of one function plot.
void synthetic(Plot *plot, unsigned long n)
{
    plot->dim = 2;
    plot->num_points = new unsigned long[2]{n, n};
    plot->min = new double[2];
    plot->max = new double[2];
    plot->data = new Data *[2];
    plot->label = new char *[2];
    // The fixed seed gives every run the same noise, so timings compare equal data.
    std::mt19937 gen(1);
    std::normal_distribution<double> noise(0, 0.05);
    for (int k = 0; k < 2; ++k) {
        Data *d = plot->data[k] = new Data[n];
        for (unsigned long j = 0; j < n; ++j) {
            // The angle runs from 0 to just under 6 radians, a little less than one full period
            // whatever n is.
            double v = k == 0 ? static_cast<double>(j) : std::sin(6.0 * j / static_cast<double>(n)) + noise(gen);
            d[j] = Data{v};
            // The first point sets both limits, so the new arrays need no starting values.
            plot->min[k] = j ? std::min(plot->min[k], v) : v;
            plot->max[k] = j ? std::max(plot->max[k], v) : v;
        }
        plot->label[k] = strdup(k ? "       field-1" : "       field-0");
    }
    add_plots_list(plot, "1 0", 0);
    plot->flags |= FLAG_SAME_SCALE;
}

}  // namespace

// Fills the plot and hands back the argument list that start_program_windows later passes to
// init_windows. The synthetic case returns early, with its data, labels and plot list already
// built in memory.
void load_as_main(Plot *plot, int argc, char **argv, int *xt_argc, char ***xt_argv)
{
    initialize_Plot_struct(plot);
    int lg_argc = 0;
    char **lg_argv = nullptr;
    *xt_argc = 0;
    *xt_argv = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "--synthetic") == 0) {
        synthetic(plot, std::strtoul(argv[2], nullptr, 10));
        // A count of 1 passes on the program name alone, keeping "--synthetic" and its number away
        // from option handling.
        set_options(xt_argc, xt_argv, &lg_argc, &lg_argv, 1, argv);
        return;
    }
    set_options(xt_argc, xt_argv, &lg_argc, &lg_argv, argc, argv);
    get_options(lg_argc, lg_argv, plot);
    get_infilenames(lg_argc, lg_argv, plot);
    read_in_data(plot, argc, argv[0]);
    if (plot->num_plots < 1 && plot->dim > 1)
        make_default_plots_list(plot);
    // The number of fields is known only after reading. A single field gets a count field as its
    // partner, and the default plot is field 0 against field 1 unless plots were already listed.
    if (plot->dim == 1) {
        add_count_field(plot, static_cast<int>(plot->num_points[0]));
        if (plot->num_plots < 1)
            add_plots_list(plot, "0 1", plot->flags);
    }
    make_labels(plot);
    check_plots(plot);
}

// init_windows comes first because the later steps use the window record it is given. The closing
// XSync waits for the server, so a caller's timing includes the requests made here.
void start_program_windows(Win *win, Plot *plot, int xt_argc, char **xt_argv)
{
    init_windows(xt_argc, xt_argv, win, plot);
    malloc_scale_and_stuff(plot);
    init_colors(win, plot);
    setup_rubber_bands(win);
    XSync(win->display, False);
}

void drop_all_events(Win *win)
{
    // Brings in events caused by earlier requests before the queue is emptied. XPending guards
    // XNextEvent, which would block on an empty queue.
    XSync(win->display, False);
    XEvent event;
    while (XPending(win->display))
        XNextEvent(win->display, &event);
}
