# readout_bench: the function and true read-outs on a plot of many points,
# with the cursors that remember the last search against a search from the
# first record.
add_executable(readout_bench ${CMAKE_CURRENT_LIST_DIR}/readout_bench.cpp)
target_link_libraries(readout_bench PRIVATE lumigraf_x)
