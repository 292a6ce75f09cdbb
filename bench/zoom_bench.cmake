# zoom_bench: the redraws of the zoom (half of x, ~1/1000 of x, back to the
# full view) and the full-view drawing against a plain per-column pass.
add_executable(zoom_bench ${CMAKE_CURRENT_LIST_DIR}/zoom_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp)
target_link_libraries(zoom_bench PRIVATE lumigraf_x)
