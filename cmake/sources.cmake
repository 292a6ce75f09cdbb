# The modules of lumigraf, in two libraries. The core (src/core) reads,
# stores, validates and does all the arithmetic of a drawing without a
# display, and links no X library; the X side (src/x) builds the windows,
# draws and reads the mouse, on top of the core. The program is main and the
# two; the tests, the benchmarks and the fuzz harnesses link what they need.
# Paths are relative to the source tree.
set(lumigraf_core_sources
  src/core/add_count_field.cpp
  src/core/add_plots_list.cpp
  src/core/ascii_head.cpp
  src/core/axis_layout.cpp
  src/core/check.cpp
  src/core/check_for_stdin.cpp
  src/core/check_plots.cpp
  src/core/contrast.cpp
  src/core/field_kinds.cpp
  src/core/frame_layout.cpp
  src/core/get_infilenames.cpp
  src/core/get_num_lines_to_skip.cpp
  src/core/get_options.cpp
  src/core/initialize_Plot_struct.cpp
  src/core/iso_date.cpp
  src/core/log_axes.cpp
  src/core/make_labels.cpp
  src/core/malloc_scale_and_stuff.cpp
  src/core/paint_axis.cpp
  src/core/paint_frame.cpp
  src/core/plot.cpp
  src/core/plot_batch.cpp
  src/core/plot_walk.cpp
  src/core/read_ascii_chunks.cpp
  src/core/read_ascii_file.cpp
  src/core/read_binary_file.cpp
  src/core/read_chunks.cpp
  src/core/read_file_utils.cpp
  src/core/read_in_data.cpp
  src/core/set_options.cpp
  src/core/strict_lines.cpp
  src/core/ticks.cpp
  src/core/tolerant_lines.cpp
  src/core/usage.cpp
  src/core/visible_records.cpp
  src/core/watch_input.cpp
  src/core/watch_reader.cpp
  src/core/watch_store.cpp
  src/core/workers.cpp
  src/core/write_whole_file.cpp
)
set(lumigraf_x_sources
  src/x/do_event_loop.cpp
  src/x/draw_axis.cpp
  src/x/draw_plot.cpp
  src/x/draw_zoom_box.cpp
  src/x/icon.cpp
  src/x/init_colors.cpp
  src/x/init_windows.cpp
  src/x/readout.cpp
  src/x/scale_plot.cpp
  src/x/show_function_values.cpp
  src/x/show_point_values.cpp
  src/x/show_true_function_values.cpp
  src/x/values_window.cpp
  src/x/watch_view.cpp
  src/x/write_pixmap.cpp
  src/x/x_canvas.cpp
  src/x/x_connection_lost.cpp
)
