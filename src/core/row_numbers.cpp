// The fields of row numbers. A row's number counts the data rows before it
// in its input, so that it is the number of its data line among them, as a
// user counts them; the lines that give no row (comments, headings again,
// the head) count nothing, and a blank line's row of NaN has no number:
// NaN, which breaks the line where the other fields break it, and which
// the bounds, the check of increasing x and the read-outs pass over. The
// ASCII reader marks the blank rows as its threads parse them
// (FieldStore::mark_blank_rows), the live view numbers its rows as they
// come (watch_input); a binary input's records are all data rows. So the
// numbers are the same whichever way the input was read, and they increase.
#include "row_numbers.h"

#include <cmath>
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

struct BlankMarks {
    int first_field;
    Data *marks;  // NaN at a blank line's row, 0 elsewhere
    unsigned long rows;
};

std::vector<InputFields> inputs;
std::vector<RowField> row_fields;
std::vector<BlankMarks> blank_marks;

// The marks of the input that begins at first_field, taken over; null
// when it has none.
Data *take_marks(int first_field, unsigned long rows)
{
    for (BlankMarks &m : blank_marks)
        if (m.first_field == first_field && m.rows == rows) {
            Data *marks = m.marks;
            m.marks = nullptr;
            return marks;
        }
    return nullptr;
}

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
    if (const int f = row_number_input_field(i); f >= 0)
        return f;
    const int f = plot->dim;
    plot->dim += 1;
    plot->num_points = LG_REALLOC(plot->num_points, static_cast<size_t>(plot->dim));
    realloc_plot_data_and_max_min(plot, 1);
    // The marks of blank rows are NaN, which keep no number; without marks
    // every row is a data row.
    Data *block = take_marks(inputs[static_cast<size_t>(i)].first_field, rows);
    const bool marked = block != nullptr;
    if (!marked)
        block = LG_ALLOC(Data, rows > 0 ? rows : 1);
    unsigned long data_rows = 0;
    for (unsigned long k = 0; k < rows; ++k)
        if (!marked || !std::isnan(block[k].value))
            block[k].value = static_cast<double>(data_rows++);
    plot->data[f] = block;
    plot->num_points[f] = rows;
    plot->min[f] = 0.0;
    plot->max[f] = data_rows > 0 ? static_cast<double>(data_rows - 1) : 0.0;
    row_fields.push_back({f, i});
    if (plot->flags & FLAG_VERBOSE)
        fprintf(stderr, "lumigraf Info: field %d holds the row numbers of %s, labelled %s\n", f,
                inputs[static_cast<size_t>(i)].name.c_str(), ROW_NUMBER_LABEL);
    return f;
}

}  // namespace

bool row_number_named(const Plot *plot, int first_field, int fields)
{
    for (int p = 0; p < plot->num_plots; ++p)
        if (plot->list[p][0] == ROW_NUMBER_FIELD && plot->list[p][1] >= first_field &&
            plot->list[p][1] < first_field + fields)
            return true;
    return false;
}

void keep_blank_marks(int first_field, Data *marks, unsigned long rows)
{
    if (!marks)
        return;
    blank_marks.push_back({first_field, LG_REALLOC(marks, rows > 0 ? rows : 1), rows});
}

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

int row_number_input_field(int input)
{
    for (const RowField &r : row_fields)
        if (r.input == input)
            return r.field;
    return -1;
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
    for (BlankMarks &m : blank_marks)
        free(m.marks);
    blank_marks.clear();
}
