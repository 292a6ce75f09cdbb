// The kinds of the fields, in one growable array indexed by field number.
// Marks come from the reading thread, before any window exists, and are read
// afterwards, so no lock is needed.
#include "field_kinds.h"

#include "buffer.h"

namespace {

Buffer<FieldKind> kinds;

}  // namespace

void set_field_kind(int field, FieldKind kind)
{
    if (field < 0)
        return;
    size_t n = static_cast<size_t>(field) + 1;
    while (kinds.size < n)
        kinds.push(FieldKind::NUMBER);
    kinds[static_cast<size_t>(field)] = kind;
}

FieldKind field_kind(int field)
{
    if (field < 0 || static_cast<size_t>(field) >= kinds.size)
        return FieldKind::NUMBER;
    return kinds[static_cast<size_t>(field)];
}

bool holds_times(int field)
{
    const FieldKind kind = field_kind(field);
    return kind == FieldKind::DATE || kind == FieldKind::CLOCK;
}

void reset_field_kinds()
{
    kinds.size = 0;
}
