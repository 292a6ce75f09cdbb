/*
 * Marks fields out of order, twice and below zero, and checks the kinds read back before and after
 * a reset.
 */
#include "field_kinds.h"

#include <gtest/gtest.h>

TEST(FieldKinds, UnmarkedFieldsAreNumbersAndMarksAreKeptUntilReset)
{
    // The marks are process-wide, so those of an earlier test could linger.
    reset_field_kinds();
    EXPECT_EQ(field_kind(0), FieldKind::NUMBER);
    EXPECT_EQ(field_kind(-1), FieldKind::NUMBER);
    set_field_kind(3000, FieldKind::DATE);
    set_field_kind(2, FieldKind::TEXT);
    set_field_kind(-4, FieldKind::TEXT);
    set_field_kind(1, FieldKind::CLOCK);
    set_field_kind(1, FieldKind::NUMBER);
    set_field_kind(5, FieldKind::CLOCK);
    EXPECT_EQ(field_kind(3000), FieldKind::DATE);
    EXPECT_EQ(field_kind(2), FieldKind::TEXT);
    EXPECT_EQ(field_kind(1), FieldKind::NUMBER);
    // Marking 3000 filled the unmarked entries below it with NUMBER, while 3001 lies past the
    // array's end.
    EXPECT_EQ(field_kind(2999), FieldKind::NUMBER);
    EXPECT_EQ(field_kind(5), FieldKind::CLOCK);
    EXPECT_EQ(field_kind(3001), FieldKind::NUMBER);
    reset_field_kinds();
    EXPECT_EQ(field_kind(3000), FieldKind::NUMBER);
    EXPECT_EQ(field_kind(5), FieldKind::NUMBER);
}
