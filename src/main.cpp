// lumigraf: an interactive plotting tool for the X Window System. main runs
// the start-up sequence once, in order, and hands control to the event loop;
// every step either succeeds or ends the process with its own message.
#include "add_count_field.h"
#include "add_plots_list.h"
#include "check_plots.h"
#include "do_event_loop.h"
#include "draw_zoom_box.h"
#include "get_infilenames.h"
#include "get_options.h"
#include "init_colors.h"
#include "init_windows.h"
#include "initialize_Plot_struct.h"
#include "log_axes.h"
#include "make_labels.h"
#include "malloc_scale_and_stuff.h"
#include "output_options.h"
#include "picture_output.h"
#include "plot_ranges.h"
#include "read_in_data.h"
#include "records.h"
#include "row_numbers.h"
#include "scale_plot.h"
#include "set_options.h"
#include "watch_reader.h"
#include "watch_view.h"
#include "x_connection_lost.h"

int main(int argc, char **argv)
{
    static Plot plot;
    static Win win;
    int xt_argc = 0, lg_argc = 0;
    char **Xt_options = nullptr, **Lg_options = nullptr;

    initialize_Plot_struct(&plot);
    set_options(&xt_argc, &Xt_options, &lg_argc, &Lg_options, argc, argv);
    get_options(lg_argc, Lg_options, &plot);
    get_infilenames(lg_argc, Lg_options, &plot);
    const bool picture = !output_options().file.empty();
    if (picture)
        check_output_name(output_options().file);
    if ((plot.flags & FLAG_WATCH) && !picture)
        watch_read_heads(&plot, argc, argv[0]);
    else
        read_in_data(&plot, argc, argv[0]);
    add_row_number_fields(&plot);
    if (plot.num_plots < 1 && plot.dim > 1)
        make_default_plots_list(&plot);
    if (plot.dim == 1) {
        add_count_field(&plot, static_cast<int>(plot.num_points[0]));
        if (plot.num_plots < 1)
            add_plots_list(&plot, "0 1", plot.flags);
    }
    make_labels(&plot);
    check_plots(&plot);
    find_plot_ranges(&plot);
    // The live view has yet to read the rows.
    if (!(plot.flags & FLAG_WATCH) || picture)
        warn_without_points();
    report_left_out(&plot);
    if (picture)
        return write_output_picture(xt_argc, Xt_options, &plot);
    set_x_connection_lost_handler();
    init_windows(xt_argc, Xt_options, &win, &plot);
    malloc_scale_and_stuff(&plot);
    init_colors(&win, &plot);
    start_in_view(&win, &plot);
    setup_rubber_bands(&win);
    draw_first_frame(&win, &plot);
    start_live_view(&win, &plot);
    do_event_loop(&win, &plot);
}
