// What the values of each field are besides numbers: dates read as seconds
// since 1970 UTC, times of day read as seconds since midnight, or text,
// which reads as NaN. The readers mark a field's kind when its first data row
// shows it; the drawing labels a date axis with calendar dates and a time of
// day axis with times of day, and -v names the text and time of day fields.
// Fields not marked are plain numbers. The kinds are kept for the life of the
// process, one entry a field number, as the fields are.
#pragma once

enum class FieldKind : unsigned char {
    NUMBER,  // plain numbers
    DATE,    // seconds since 1970-01-01 00:00:00 UTC, read from dates
    CLOCK,   // seconds since midnight, read from times of day without a date
    TEXT,    // words that are no value: NaN throughout
};

// Marks field `field` (0 or more) as holding values of `kind`.
void set_field_kind(int field, FieldKind kind);

// The kind of field `field`; NUMBER for a field never marked.
FieldKind field_kind(int field);

// Whether field `field` holds times: dates or times of day.
bool holds_times(int field);

// Forgets every mark (for tests, and for a new reading).
void reset_field_kinds();
