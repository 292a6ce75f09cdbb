// Inputs of the loading benchmarks and the bare parsing loop they are
// measured against.
#pragma once

#include <string>

// Path of an ASCII input of `rows` lines "%.6f %.6f" (x increasing, y
// random) in dir, written when it does not exist yet.
std::string ascii_input(const std::string &dir, long rows);

// Path of an ASCII input of `rows` lines "%.6f %.6f %.6f %.6f" (x
// increasing, three random fields) in dir, written when it does not exist
// yet: the file of a plot of two fields among four.
std::string ascii4_input(const std::string &dir, long rows);

// Path of a binary input of `rows` records of two doubles in dir, written
// when it does not exist yet.
std::string binary_input(const std::string &dir, long rows);

// The directory for inputs: $LUMIGRAF_BENCH_DIR, or /tmp/lumigraf-bench
// (outside the work tree: the inputs are hundreds of megabytes).
std::string input_dir();

// The floor: reads the file in blocks, splits it at spaces, tabs, commas and
// line feeds, and parses every token with std::from_chars. Returns the sum
// of the values and counts the tokens.
double floor_loop(const std::string &path, long *tokens);
