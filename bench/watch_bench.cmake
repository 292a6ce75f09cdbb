# The live view (--watch) measured from outside: latency from a row written
# to its pixels, and the CPU of the program and its X server while rows come.
find_library(XDAMAGE_LIBRARY Xdamage REQUIRED)
add_executable(watch_bench ${CMAKE_CURRENT_SOURCE_DIR}/watch_bench.cpp)
target_link_libraries(watch_bench PRIVATE ${XDAMAGE_LIBRARY} X11::X11 Threads::Threads)
target_compile_definitions(watch_bench PRIVATE LUMIGRAF_BIN="$<TARGET_FILE:lumigraf>")
add_dependencies(watch_bench lumigraf)
