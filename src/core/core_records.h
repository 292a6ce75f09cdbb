// The records of the X-free core, which every operation of lumigraf works on:
// the central Plot record, the Data record holding one value of one field,
// the option constants, and (through check.h) the allocation check. Nothing
// here needs a display; the X side adds its own record in records.h.
#pragma once

#include "check.h"  // LG_CHECK and the checked allocations, which every module uses


// One value of one field. The records of a field lie in one array, in input
// order, and hold nothing but their values: the neighbours of a record are
// the records before and after it in that array, within the field's count
// (num_points), and a record pointer stands for its index in the field.
struct Data {
    double value;  // the value
};
static_assert(sizeof(Data) == sizeof(double), "a record holds its value alone");

// A pair of record pointers, element 0 for the x field and 1 for the y field.
using DataPair = Data *[2];

// The central record: options, loaded fields, plots, scales and the zoom stack.
struct Plot {
    int flags;                  // option flags (FLAG_*)
    int dim;                    // number of fields loaded so far; only grows
    char **infiles;             // copies of the input file names, null-terminated
    int skip_lines;             // lines (records) to skip at the start of every input
    unsigned long *num_points;  // [dim] number of values held for each field
    double *max;                // [dim] largest value of each field
    double *min;                // [dim] smallest value of each field
    Data **data;                // [dim] the values of each field, one array per field
    char *labels;               // raw label text, from -l or from label lines
    char label_separator;       // separates the labels inside `labels`; default space
    char **label;               // [dim] display label of each field, DATA_LABEL_SIZE wide
    int num_plots;              // number of plots
    int *plot_opt;              // [num_plots] option word of each plot
    unsigned long *point_color; // [num_plots] pixel for the points of each plot
    unsigned long *line_color;  // [num_plots] pixel for the lines of each plot
    int **list;                 // [num_plots] field pair: [0] the x field, [1] the y field
    double (*scale)[2];         // [num_plots] per-plot scale factor, [0] x, [1] y
    double (*shift)[2];         // [num_plots] per-plot shift, [0] x, [1] y
    DataPair **start;           // [num_zoom][num_plots] first visible record of x and y
    DataPair **end;             // [num_zoom][num_plots] last visible record of x and y
    int zoom_level;             // current zoom level; 0 is the unzoomed view
    int num_zoom;               // zoom levels allocated
    double (*z_scale)[2];       // [num_zoom] zoom scale of each level, [0] x, [1] y
    double (*z_shift)[2];       // [num_zoom] zoom shift of each level, [0] x, [1] y
};

// Bits of Plot::flags.
inline constexpr int FLAG_SAME_SCALE = 0x1;            // -s: all plots share one scale
inline constexpr int FLAG_PIPE = 0x2;                  // -P: read standard input unchecked
inline constexpr int FLAG_BINARY = 0x4;                // -b: inputs are binary
inline constexpr int FLAG_VERBOSE = 0x8;               // -v: information messages
inline constexpr int FLAG_LABELS_GIVEN = 0x10;         // the first -l: labels came from the command line
inline constexpr int FLAG_READ_LABELS = 0x20;          // -R: read labels from the input
inline constexpr int FLAG_NO_PIXMAP = 0x40;            // -X: no backing pixmap
inline constexpr int FLAG_NO_PIPE = 0x100;             // -N: never read standard input
inline constexpr int FLAG_NO_AXES = 0x200;             // -a: draw no axes
inline constexpr int FLAG_NO_LINES = 0x1000;           // -n: points only (also a plot_opt bit)
inline constexpr int FLAG_BLACK_AND_WHITE = 0x10000;   // -B: all plots in the foreground colour
inline constexpr int FLAG_TOLERANT = 0x20000;          // --tolerant: ASCII files of other programs
inline constexpr int FLAG_WATCH = 0x100000;            // --watch: the live view of growing inputs
inline constexpr int FLAG_GRID = 0x200000;             // --grid: a frame with round ticks, names and a key
inline constexpr int FLAG_XLOG = 0x400000;             // --xlog: a logarithmic x axis
inline constexpr int FLAG_YLOG = 0x800000;             // --ylog: a logarithmic y axis
inline constexpr int FLAG_DECIMAL_COMMA = 0x1000000;   // --decimal-comma: a comma between digits is the point

// Bits of Plot::plot_opt, besides FLAG_NO_LINES.
inline constexpr int PLOT_PHASE = 0x8000;  // phase plot: any pair of fields

// Width of a field label in characters.
inline constexpr int DATA_LABEL_SIZE = 14;
