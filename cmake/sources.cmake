# The modules of the core library, which the program, the tests, the
# benchmarks and the fuzz harnesses link: every module of src/ but main and
# the tests beside the modules. Paths are relative to the source tree.
set(lumigraf_core_sources
  src/add_count_field.cpp
  src/add_plots_list.cpp
  src/check_for_stdin.cpp
  src/check_plots.cpp
  src/do_event_loop.cpp
  src/draw_axis.cpp
  src/draw_plot.cpp
  src/draw_zoom_box.cpp
  src/get_infilenames.cpp
  src/get_num_lines_to_skip.cpp
  src/get_options.cpp
  src/icon.cpp
  src/init_colors.cpp
  src/init_windows.cpp
  src/initialize_Plot_struct.cpp
  src/make_labels.cpp
  src/malloc_scale_and_stuff.cpp
  src/plot.cpp
  src/plot_batch.cpp
  src/read_ascii_file.cpp
  src/read_binary_file.cpp
  src/read_file_utils.cpp
  src/read_in_data.cpp
  src/readout.cpp
  src/scale_plot.cpp
  src/set_options.cpp
  src/show_function_values.cpp
  src/show_point_values.cpp
  src/show_true_function_values.cpp
  src/usage.cpp
  src/values_window.cpp
  src/write_pixmap.cpp
  src/x_connection_lost.cpp
)
