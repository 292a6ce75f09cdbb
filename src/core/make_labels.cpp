// Display labels of the fields. The label text is split at runs of
// label_separator; its words name the fields in order, each cut to
// DATA_LABEL_SIZE characters.
#include "make_labels.h"

#include <cstring>

#include "row_numbers.h"

namespace {

// Formats text through the label format into a label.
void set_label(char *label, const char *format, const char *text)
{
    snprintf(label, DATA_LABEL_SIZE + 1, format, text);
}

void apply_label_text(Plot *plot, const char *format)
{
    const char *text = plot->labels;
    const size_t length = strlen(text);
    const char sep = plot->label_separator;
    size_t pos = 0;
    for (int i = 0; i < plot->dim && pos < length; ++i) {
        while (pos < length && text[pos] == sep)
            ++pos;
        size_t end = pos;
        while (end < length && text[end] != sep)
            ++end;
        if (end > pos) {
            char word[DATA_LABEL_SIZE + 1];
            const size_t n = end - pos < DATA_LABEL_SIZE ? end - pos : DATA_LABEL_SIZE;
            memcpy(word, text + pos, n);
            word[n] = '\0';
            set_label(plot->label[i], format, word);
        }
        pos = end + 1;
    }
}

}  // namespace

void make_labels(Plot *plot)
{
    char format[32];
    snprintf(format, sizeof format, "%c%d.%ds", '%', DATA_LABEL_SIZE, DATA_LABEL_SIZE);
    const size_t dim = static_cast<size_t>(plot->dim);
    plot->label = LG_ALLOC(char *, dim > 0 ? dim : 1);
    for (int i = 0; i < plot->dim; ++i) {
        plot->label[i] = LG_ALLOC(char, DATA_LABEL_SIZE + 1);
        char text[32];
        snprintf(text, sizeof text, "field-%d", i);
        set_label(plot->label[i], format, text);
    }
    // --tolerant takes labels from headings as -R does from label lines.
    if ((plot->flags & (FLAG_LABELS_GIVEN | FLAG_READ_LABELS | FLAG_TOLERANT)) && !(plot->flags & FLAG_BINARY) &&
        plot->labels != nullptr)
        apply_label_text(plot, format);
    label_row_number_fields(plot, format);
}
