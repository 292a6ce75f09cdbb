# Start-up to the first complete frame, against the data loading alone.
add_executable(first_frame ${CMAKE_CURRENT_SOURCE_DIR}/first_frame.cpp ${CMAKE_CURRENT_SOURCE_DIR}/program_start.cpp)
target_link_libraries(first_frame PRIVATE lumigraf_x)
