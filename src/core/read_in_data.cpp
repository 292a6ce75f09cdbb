// The loading driver. Each input appends its fields behind those already
// loaded, so field numbers continue across inputs and the fields of standard
// input come last. Standard input is read when -P asks for it, when data is
// waiting on it, or, when no file was named, after a prompt for typed data;
// -N keeps it unread in every case.
#include "read_in_data.h"

#include <sys/stat.h>

#include "check_for_stdin.h"
#include "read_ascii_file.h"
#include "read_binary_file.h"
#include "row_numbers.h"
#include "usage.h"

namespace {

// Reads one input and notes the fields it appended.
int read_input(FILE *stream, const char *name, Plot *plot)
{
    const int first = plot->dim;
    const int failed = (plot->flags & FLAG_BINARY) ? read_binary_file(stream, name, plot)
                                                   : read_ascii_file(stream, name, plot);
    note_input_fields(first, plot->dim - first, name);
    return failed;
}

// A directory opens for reading but has no data stream to read; it is
// refused like a file that cannot be opened.
bool is_directory(FILE *stream)
{
    struct stat st;
    return fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void no_data_to_plot()
{
    fprintf(stderr, "lumigraf ERROR: I've got no data to plot. Where is the data?\n");
    exit(1);
}

void input_trouble(const char *name)
{
    fprintf(stderr, "lumigraf ERROR: Having trouble interpeting file %s\n", name);
    exit(1);
}

bool stdin_is_read(const Plot *plot, int argc, const char *program_name, bool named_files)
{
    if (plot->flags & FLAG_NO_PIPE)
        return false;
    if (plot->flags & FLAG_PIPE)
        return true;
    if (check_for_stdin())
        return true;
    if (argc > 1 && named_files)
        return false;
    usage(program_name, stderr);
    fprintf(stderr, "lumigraf Info: No input file given. Reading in %s data from standard input.\n=>",
            (plot->flags & FLAG_BINARY) ? "binary" : "ASCII");
    fflush(stderr);
    return true;
}

FILE *open_input_file(const char *name)
{
    FILE *stream = fopen(name, "r");
    if (stream && is_directory(stream)) {
        fclose(stream);
        stream = nullptr;
    }
    // An open that failed for want of memory is a failed allocation, not a file that cannot be opened.
    LG_CHECK(NULL != stream || errno != ENOMEM);
    if (!stream) {
        fprintf(stderr, "lumigraf ERROR: can't open file: %s\n", name);
        exit(1);
    }
    return stream;
}

void read_in_data(Plot *plot, int argc, const char *program_name)
{
    forget_row_numbers();
    bool named_files = false;
    for (char **name = plot->infiles; name && *name; ++name) {
        named_files = true;
        FILE *stream = open_input_file(*name);
        if (read_input(stream, *name, plot))
            input_trouble(*name);
        fclose(stream);
    }
    if (stdin_is_read(plot, argc, program_name, named_files) && read_input(stdin, STDIN_NAME, plot))
        input_trouble(STDIN_NAME);
    if (plot->dim == 0)
        no_data_to_plot();
}
