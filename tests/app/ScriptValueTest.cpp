/*
 * Checks how script text becomes words and how words become typed values that can be compared,
 * without starting a game. ScriptLine splits a line into words that remember whether they were
 * quoted, ScriptValue::Literal turns a word into a value, and ScriptValue::Holds applies an
 * operator to two values. A word that is no literal gives an empty result, while broken quoting
 * and comparisons that make no sense throw ScriptError.
 */
#include <gtest/gtest.h>

#include "app/ScriptError.h"
#include "app/ScriptLine.h"
#include "app/ScriptValue.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneObject.h"

namespace hw::test {
namespace {

using Op = ScriptValue::Op;

// Throws with the offending text when the word is not a literal, so that a test never dereferences
// an empty result.
Value Lit(const char* text, bool quoted = false) {
    auto v = ScriptValue::Literal({text, quoted});
    if (!v) throw std::runtime_error(std::string("not a literal: ") + text);
    return *v;
}

// The spelling decides the type: 12 is an int, 0.5 and 1e-3 are floats, three numbers in
// parentheses make a Vec3 and four a Color. Quotes switch all of this off.
TEST(ScriptValueTest, Literals) {
    EXPECT_TRUE(Lit("12").Is<int>());
    EXPECT_EQ(Lit("-3").As<int>(), -3);
    EXPECT_TRUE(Lit("0.5").Is<float>());
    EXPECT_TRUE(Lit("1e-3").Is<float>());
    EXPECT_EQ(Lit("true").As<bool>(), true);
    EXPECT_TRUE(Lit("null").IsNull());
    EXPECT_TRUE(Lit("absent").IsNull());
    EXPECT_EQ(Lit("true", true).As<std::string>(), "true");  // quoted: text, not a bool
    EXPECT_EQ(Lit("12", true).As<std::string>(), "12");
    EXPECT_EQ(Lit("(1, 2.5, -3)").As<Vec3>().y, 2.5f);
    EXPECT_EQ(Lit("(1,0,0,0.5)").As<Color>().a, 0.5f);
    // Standard number parsing such as strtod would accept nan, inf and 0x10, so these cases keep
    // the accepted spellings narrower than that.
    for (const char* notLiteral : {"Manager.isPause", "nan", "inf", "0x10", "1.2.3", "(1, 2)", "(a, b, c)", "-"})
        EXPECT_FALSE(ScriptValue::Literal({notLiteral, false})) << notLiteral;
}

TEST(ScriptValueTest, Comparisons) {
    // Two objects share a name so that the cases can tell identity from name: object against
    // object compares identity, object against text compares the name.
    SceneObject truck("Truck"), other("Truck");
    Asset sky;
    sky.name = "sky_day";
    struct Case {
        Value a;
        const char* op;
        Value b;
        bool holds;
    };
    // The tolerance grows with the size of the numbers: a difference of 0.05 is equal at 1000,
    // while 0.01 is not at 3. Near zero it is tight enough to keep 0.000001 apart from 0, yet
    // 0.00000003 counts as 0.
    const Case cases[] = {
        {Value(3), "==", Value(3), true},
        {Value(3), "==", Value(3.00005f), true},  // within the tolerance
        {Value(3), "==", Value(3.01f), false},
        {Value(3), "!=", Value(4), true},
        {Value(0.000001f), "==", Value(0), false},  // the game's "zero time" scale is not a stop
        {Value(0.000001f), "==", Value(0.000001f), true},
        {Value(0.001f), "==", Value(0.0010001f), true},
        {Value(0.00000003f), "==", Value(0), true},  // noise around zero
        {Value(1000.0f), "==", Value(1000.05f), true},
        {Value(0.000001f), ">", Value(0), true},
        {Value(2), "<", Value(2.5f), true},
        {Value(2), ">=", Value(2), true},
        {Value(2), "<=", Value(1), false},
        {Value("abc"), "==", Value("abc"), true},
        {Value("abc"), "==", Value("ABC"), false},
        {Value("abc"), "<", Value("abd"), true},
        {Value(true), "==", Value(true), true},
        {Value(true), "!=", Value(false), true},
        {Value{}, "==", Value{}, true},
        {Value(3), "==", Value{}, false},
        {Value(3), "!=", Value{}, true},
        {Value(&truck), "==", Value(&truck), true},
        {Value(&truck), "==", Value(&other), false},  // same name, other object
        {Value(&truck), "==", Value("Truck"), true},
        {Value(static_cast<const Asset*>(&sky)), "==", Value("sky_day"), true},
        {Value("sky_day"), "==", Value(static_cast<const Asset*>(&sky)), true},
        {Value(Vec3{1, 2, 3}), "==", Value(Vec3{1, 2, 3.00001f}), true},
        {Value(Vec3{1, 2, 3}), "!=", Value(Vec3{1, 2, 4}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.ToString() + " " + c.op + " " + c.b.ToString());
        EXPECT_EQ(ScriptValue::Holds(c.a, *ScriptValue::ParseOp(c.op), c.b), c.holds);
    }
}

TEST(ScriptValueTest, MismatchedKindsAreAnErrorNotAFalse) {
    // An int is not converted to match a bool or a string, and bools, null and vectors have no
    // order. Null may still be tested with == and !=, as the cases above show.
    const std::tuple<Value, Op, Value> cases[] = {
        {Value(1), Op::Eq, Value(true)}, {Value(1), Op::Eq, Value("1")},         {Value(true), Op::Lt, Value(false)},
        {Value{}, Op::Lt, Value(1)},     {Value(Vec3{}), Op::Gt, Value(Vec3{})},
    };
    for (const auto& [a, op, b] : cases) EXPECT_THROW(ScriptValue::Holds(a, op, b), ScriptError) << a.ToString();
}

TEST(ScriptLineTest, WordsStringsAndComments) {
    auto line = ScriptLine::Split(R"(  expect Manager.label == "two words \"quoted\"" # note)", 4);
    // The words are expect, the path, the operator and the unescaped string; the trailing note is
    // dropped. arg(0) is the path, because the command word is not an argument.
    ASSERT_EQ(line.words.size(), 4u);
    EXPECT_EQ(line.command(), "expect");
    EXPECT_EQ(line.arg(2).text, "two words \"quoted\"");
    EXPECT_TRUE(line.arg(2).quoted);
    EXPECT_FALSE(line.arg(0).quoted);

    EXPECT_TRUE(ScriptLine::Split("# a comment", 1).empty());
    EXPECT_TRUE(ScriptLine::Split("   ", 1).empty());
    // A # attached to a name is part of the word, unlike the # followed by a space above, which
    // starts a comment.
    auto tag = ScriptLine::Split("expect active #Player/[0] true", 1);
    ASSERT_EQ(tag.argCount(), 3u);
    EXPECT_EQ(tag.arg(1).text, "#Player/[0]");
    // Parentheses hold a tuple together across its spaces, so it arrives as one argument.
    auto tuple = ScriptLine::Split("set Hub.target.position (1, 2, 3)", 1);
    ASSERT_EQ(tuple.argCount(), 2u);
    EXPECT_EQ(tuple.arg(1).text, "(1, 2, 3)");

    EXPECT_THROW(ScriptLine::Split("print \"open", 1), ScriptError);
    EXPECT_THROW(ScriptLine::Split("set X (1, 2", 1), ScriptError);

    // Blank and comment lines are left out of the result but still counted, so the second entry
    // has number 4. The \r of a Windows line ending must not stay in the last word, or "2" would
    // not match.
    auto lines = ScriptLine::SplitScript("wait 1\n\n# c\r\nframes 2\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].number, 4);
    EXPECT_EQ(lines[1].arg(0).text, "2");
}

}  // namespace
}  // namespace hw::test
