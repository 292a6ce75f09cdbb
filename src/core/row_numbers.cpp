// The fields of row numbers. A row's number is its index among the rows
// its input stored, so a blank line's row of NaN has a number too (it sits
// where the line breaks), while lines that give no row (comments, headings
// again, the head) have none: the number is the same whichever way the
// input was read (a file or a stream, in chunks on threads, binary or
// ASCII, or growing in the live view), and a field of them always
// increases.
#include "row_numbers.h"

#include <string>
#include <vector>

#include "read_file_utils.h"

namespace {

struct InputFields {
    int first_field, fields;
    std::string name;
};

struct RowField {
    int field, input;
};

std::vector<InputFields> inputs;
std::vector<RowField> row_fields;

// The input that holds field f, or -1.
int input_holding(int f)
{
    for (size_t i = 0; i < inputs.size(); ++i)
        if (f >= inputs[i].first_field && f < inputs[i].first_field + inputs[i].fields)
            return static_cast<int>(i);
    return -1;
}

// The field of input i's row numbers, appended with `rows` values when
// there is none yet.
int row_field_of(Plot *plot, int i, unsigned long rows)
{
    for (const RowField &r : row_fields)
        if (r.input == i)
            return r.field;
    const int f = plot->dim;
    plot->dim += 1;
    plot->num_points = LG_REALLOC(plot->num_points, static_cast<size_t>(plot->dim));
    realloc_plot_data_and_max_min(plot, 1);
    Data *block = LG_ALLOC(Data, rows > 0 ? rows : 1);
    for (unsigned long k = 0; k < rows; ++k)
        block[k].value = static_cast<double>(k);
    plot->data[f] = block;
    plot->num_points[f] = rows;
    plot->min[f] = 0.0;
    plot->max[f] = rows > 0 ? static_cast<double>(rows - 1) : 0.0;
    row_fields.push_back({f, i});
    if (plot->flags & FLAG_VERBOSE)
        fprintf(stderr, "lumigraf Info: field %d holds the row numbers of %s (%lu rows), labelled %s\n", f,
                inputs[static_cast<size_t>(i)].name.c_str(), rows, ROW_NUMBER_LABEL);
    return f;
}

}  // namespace

void note_input_fields(int first_field, int fields, const char *name)
{
    inputs.push_back({first_field, fields, name});
}

void add_row_number_fields(Plot *plot)
{
    for (int p = 0; p < plot->num_plots; ++p) {
        if (plot->list[p][0] != ROW_NUMBER_FIELD)
            continue;
        const int y = plot->list[p][1];
        const int i = y < plot->dim ? input_holding(y) : -1;
        plot->list[p][0] = i < 0 ? y : row_field_of(plot, i, plot->num_points[y]);
    }
}

int row_number_input(int field)
{
    for (const RowField &r : row_fields)
        if (r.field == field)
            return r.input;
    return -1;
}

int row_number_fields()
{
    return static_cast<int>(row_fields.size());
}

int row_number_field(int k)
{
    return row_fields[static_cast<size_t>(k)].field;
}

void label_row_number_fields(Plot *plot, const char *format)
{
    for (const RowField &r : row_fields)
        if (r.field < plot->dim)
            snprintf(plot->label[r.field], DATA_LABEL_SIZE + 1, format, ROW_NUMBER_LABEL);
}

void forget_row_numbers()
{
    inputs.clear();
    row_fields.clear();
}
