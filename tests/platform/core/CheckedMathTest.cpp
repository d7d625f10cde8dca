/*
 * Checks that integer sums clamp at the limits of int, and that a number enters an int or float
 * field only if that type can take it. Both tests walk a table of cases. A refused write returns
 * false and leaves the field alone, while the plain conversions return nullopt.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/CheckedMath.h"
#include "platform/core/FieldCodec.h"

namespace hw::test {
namespace {

TEST(CheckedMathTest, SumsOfSavedCountsSaturateInsteadOfWrapping) {
    struct Case {
        int a, b, sum, difference;
    };
    // Each row tests both operations on one pair. With 0 and INT_MIN the sum fits, but the
    // difference would be 2147483648, one above INT_MAX, so it clamps.
    const Case cases[] = {
        {3, 4, 7, -1},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1},
        {INT_MIN, 1, INT_MIN + 1, INT_MIN},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1},
        {5, INT_MIN, INT_MIN + 5, INT_MAX},  // 5 - INT_MIN: the coin pack label's case
        {-5, INT_MAX, INT_MAX - 5, INT_MIN},
        {0, INT_MIN, INT_MIN, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(SaturatingSub(c.a, c.b), c.difference);
    }
}

// A script or event argument written into an int field: a whole number in range goes in, anything
// else is refused and the field keeps its value.
TEST(CheckedMathTest, NumbersIntoIntFieldsAreCheckedNeverWrapped) {
    const float inf = std::numeric_limits<float>::infinity();
    // The flag is for int fields. 2.5 and 3e9 are refused there, yet a float field accepts both
    // because they are finite.
    const std::pair<Value, bool> cases[] = {
        {Value(7), true},     {Value(12.0f), true},  {Value(2.5f), false},
        {Value(inf), false},  {Value(-inf), false},  {Value(std::nanf("")), false},
        {Value(3e9f), false}, {Value(-3e9f), false}, {Value("7"), false},
    };
    for (const auto& [value, fits] : cases) {
        SCOPED_TRACE(value.ToString());
        // No case holds 42, so finding it afterwards proves that nothing was written.
        int field = 42;
        EXPECT_EQ(FieldCodec<int>::Set(field, value), fits);
        if (fits)
            EXPECT_EQ(field, static_cast<int>(value.Number()));
        else
            EXPECT_EQ(field, 42);
        float f = 1.5f;
        // The type is tested first, so Number() is not called on the text "7".
        bool floatFits = value.IsNumber() && std::isfinite(value.Number());
        EXPECT_EQ(FieldCodec<float>::Set(f, value), floatFits);
        if (!floatFits) EXPECT_EQ(f, 1.5f);
    }
    // Doubles hold both int limits exactly; as a float, 2147483647 would round up to 2147483648.
    EXPECT_EQ(WholeInt(2147483647.0), INT_MAX);
    EXPECT_EQ(WholeInt(2147483648.0), std::nullopt);
    EXPECT_EQ(WholeInt(-2147483648.0), INT_MIN);
    // Finite as a double, but beyond the largest float, about 3.4e38.
    EXPECT_EQ(FiniteFloat(1e308), std::nullopt);
    EXPECT_EQ(FiniteFloat(-1e39), std::nullopt);
}

}  // namespace
}  // namespace hw::test
