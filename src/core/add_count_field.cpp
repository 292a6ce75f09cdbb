// The counting field: values 0 .. length - 1, min 0, max length - 1. Like
// every field, it gets no records when plot lists are given and no plot
// uses it.
#include "add_count_field.h"

#include "read_file_utils.h"

void add_count_field(Plot *plot, int length)
{
    plot->dim += 1;
    const size_t dim = static_cast<size_t>(plot->dim);
    plot->num_points = LG_REALLOC(plot->num_points, dim);
    realloc_plot_data_and_max_min(plot, 1);
    const int c = plot->dim - 1;
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    plot->min[c] = 0.0;
    plot->max[c] = static_cast<double>(length - 1);
    if (field_is_plotted(plot, c)) {
        Data *block = LG_ALLOC(Data, n > 0 ? n : 1);
        for (size_t i = 0; i < n; ++i)
            block[i].value = static_cast<double>(i);
        plot->data[c] = block;
    }
    plot->num_points[c] = n;
    if (plot->flags & FLAG_VERBOSE)
        fprintf(stderr, "lumigraf Info: added additional counting field with %d points to the data.\n", length);
}
