/*
 * Holds JsonFile::Parse against the JSON library's own parser by giving both the same text. Where
 * the library reads it, Same walks the two documents side by side and names the path of the first
 * difference. Where the library refuses it, the game must throw a SceneLoadError that starts with
 * the file's name and carries the library's own message. The two limits that belong to the game
 * alone, on the size of numbers and on nesting, have no library answer to compare with, so their
 * messages are checked word for word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/InputFile.h"
#include "platform/core/JsonFile.h"
#include "platform/core/LoadContext.h"

namespace hw::test {
namespace {

using nlohmann::json;

// The same document down to the kind of every number (5 unsigned, -5 signed, 5.0 a double) and
// the sign of a zero: the library's == would take 5 and 5.0 as equal.
::testing::AssertionResult Same(const json& a, const json& b, const std::string& at = "") {
    // Kinds are compared before values, and this is where 5 against 5.0 fails. Everything below
    // relies on it: b can be searched, indexed or read as a double because it is known to be of
    // a's kind.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << "at '" << at << "': " << a.type_name() << " vs " << b.type_name();
    if (a.is_object()) {
        // With equal counts, finding each key of a in b is enough: b has no room for a key of its
        // own.
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "at '" << at << "': member counts differ";
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end()) return ::testing::AssertionFailure() << "at '" << at << "': no key " << it.key();
            // The path grows by one step a level, so a difference in {"b": {"x": 1}} is reported
            // at '/b/x', and the first one found ends the walk.
            if (auto r = Same(it.value(), *other, at + "/" + it.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "at '" << at << "': lengths differ";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = Same(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        // -0.0 == 0.0 holds in C++, so the sign bit is compared apart. It matters for input such
        // as -1e-400, which underflows to a zero that keeps its minus.
        if (x != y || std::signbit(x) != std::signbit(y))
            return ::testing::AssertionFailure() << "at '" << at << "': " << a.dump() << " vs " << b.dump();
        return ::testing::AssertionSuccess();
    }
    // What is left here is strings, booleans, null and whole numbers, for which the library's ==
    // is exact once the kinds agree.
    if (a != b) return ::testing::AssertionFailure() << "at '" << at << "': " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

// Nested(3) gives [[[]]]: as many lists as levels, the innermost one empty.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Whatever text the game reads, it gets the document the JSON library's own parser builds from
// it: strings with every escape and well-formed UTF-8, numbers of each kind and at the edges of
// their range, repeated keys, a byte-order mark, nesting up to the limit.
TEST(JsonFileTest, ReadsTheDocumentTheLibraryBuilds) {
    // Each pair is a label for the trace and the text to parse. Where a byte matters it is written
    // as a \x escape in an ordinary literal; in the raw literals a backslash reaches the parser as
    // it stands. The 64-bit edges come in pairs: 18446744073709551615 still fits an unsigned
    // integer, while one more has to become a double.
    const std::pair<const char*, std::string> cases[] = {
        {"an object as a scene writes it",
         R"({"name":"Sun","id":"l01_sun","rotation":[40,88.26,0],"components":[{"type":"Light","color":[1.0,0.95,0.84,1],"shadows":2,"on":true,"mesh":null}]})"},
        {"space of every kind", " \t\r\n{ \"a\" :\n[ 1 ,\t2 ] , \"b\" : { } , \"c\" : [ ] }\r\n "},
        {"a bare value", "\"just text\""},
        {"escapes", R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20AC", "\ud83d\ude00", "a\u0000b"])"},
        {"UTF-8 of two, three and four bytes", "[\"caf\xC3\xA9\", \"\xE2\x82\xAC\", \"\xF0\x9F\x98\x80\", \"\x7F\"]"},
        {"UTF-8 at the edges of its ranges",
         "[\"\xE0\xA0\x80\", \"\xED\x9F\xBF\", \"\xF0\x90\x80\x80\", \"\xF4\x8F\xBF\xBF\"]"},
        {"integers", "[0, -0, 7, -7, 2147483648, -2147483649]"},
        {"integers at the edges of 64 bits", "[18446744073709551615, -9223372036854775808]"},
        {"integers beyond 64 bits", "[18446744073709551616, -9223372036854775809, 123456789012345678901234567890]"},
        {"doubles", "[0.1, -0.0, 1e5, 1E+5, -2.5e-3, 3.0, 1.7976931348623157e308, 0.30000000000000004]"},
        {"doubles that underflow", "[4.9e-324, 2.2250738585072011e-308, 1e-400, -1e-400]"},
        {"the last of two equal keys", R"({"a": 1, "b": {"x": 1}, "a": [2], "b": "two"})"},
        {"a byte-order mark", "\xEF\xBB\xBF{\"a\": 1}"},
        {"nesting at the limit", Nested(JsonFile::MaxDepth)},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        json ours;
        // A throw here ends the whole test, not just this case, as there would be no document to
        // compare.
        ASSERT_NO_THROW(ours = JsonFile::Parse(text, "f.json"));
        EXPECT_TRUE(Same(ours, json::parse(text)));
    }
}

// Every scene, level, template and settings file the game ships reads as the library reads it.
TEST(JsonFileTest, EveryShippedFileReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HAULWAY_SOURCE_ASSETS)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        std::string text;
        // Read answers with an empty string on success and puts the contents in text; anything
        // else is the problem, and it shows in the failure.
        ASSERT_EQ(InputFile::Read(entry.path().string(), InputFile::MaxJsonBytes, text), "");
        EXPECT_TRUE(Same(JsonFile::Parse(text, entry.path().string()), json::parse(text)));
        ++files;
    }
    EXPECT_GT(files, 30);  // the levels at least: the folder was found
}

// Text the library refuses is refused with the file's name and the library's own account of
// where it went wrong, whichever rule it breaks.
TEST(JsonFileTest, RefusesWhatTheLibraryRefuses) {
    // Each text breaks one rule of JSON or of UTF-8. The library is asked again for each of them
    // below, so a text it does accept shows up as a mistake in this table.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"only space", "  \n"},
        {"a comma before the end of a list", "[1,]"},
        {"a comma before the end of an object", R"({"a": 1,})"},
        {"a key without quotes", "{a: 1}"},
        {"no colon", R"({"a" 1})"},
        {"not closed", R"({"a": [1, 2)"},
        {"more after the document", "[1] [2]"},
        {"a comment", "// level\n{}"},
        {"a leading zero", "[01]"},
        {"a point without digits", "[1.]"},
        {"a point first", "[.5]"},
        {"a plus sign", "[+1]"},
        {"an exponent without digits", "[1e]"},
        {"a word cut short", "[tru]"},
        {"an unknown escape", R"(["\x41"])"},
        {"a short \\u escape", R"(["\u12"])"},
        {"a high surrogate alone", R"(["\ud83d"])"},
        {"a high surrogate before a plain escape", R"(["\ud83d\u0041"])"},
        {"a low surrogate alone", R"(["\ude00"])"},
        {"a control character", "[\"a\x01\"]"},
        {"a line break in a string", "[\"a\nb\"]"},
        {"an overlong UTF-8 form", "[\"\xC0\x80\"]"},
        {"a surrogate in UTF-8", "[\"\xED\xA0\x80\"]"},
        {"UTF-8 beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
        {"UTF-8 cut short", "[\"\xE2\x82\"]"},
        {"a stray continuation byte", "[\"\x80\"]"},
        {"half a byte-order mark", "\xEF\xBB{}"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        std::string library;
        try {
            const json read = json::parse(text);
            ADD_FAILURE() << "the library reads this: " << read.dump();
        } catch (const json::parse_error& e) {
            library = e.what();
            // The tail quoting the last characters read is left out of the comparison. A message
            // without that tail is kept whole, because find then gives npos and substr runs to the
            // end.
            library = library.substr(0, library.find("; last read"));
        }
        try {
            (void)JsonFile::Parse(text, "f.json");
            ADD_FAILURE() << "read";
        } catch (const SceneLoadError& e) {
            const std::string msg = e.what();
            // rfind with position 0 can match at the start only, so this asks whether the message
            // begins with the prefix.
            EXPECT_EQ(msg.rfind("f.json: not valid JSON: ", 0), 0u) << msg;
            // The part looked for includes the library's line and column, so the game has to
            // report the same place as well as the same reason.
            EXPECT_NE(msg.find(library), std::string::npos) << msg << "\n  vs the library's " << library;
        }
    }
}

// The limits of the game's own: a number no double holds, and nesting past MaxDepth.
TEST(JsonFileTest, RefusesNumbersBeyondDoublesAndNestingPastTheLimit) {
    // The largest double is about 1.797e308, so -1.8e308 is just past it. In the last case the
    // object is a level too: MaxDepth lists inside it make MaxDepth + 1, one more than allowed.
    const std::pair<std::string, const char*> cases[] = {
        {"[1e400]", "f.json: cannot be read as JSON: a number beyond the range of a double"},
        {"{\"a\": -1.8e308}", "f.json: cannot be read as JSON: a number beyond the range of a double"},
        {Nested(JsonFile::MaxDepth + 1), "f.json: nested deeper than 256 levels of lists and objects"},
        {"{\"a\":" + Nested(JsonFile::MaxDepth) + "}", "f.json: nested deeper than 256 levels of lists and objects"},
    };
    for (const auto& [text, message] : cases) {
        // Only the start of the text goes into the trace, since the nested cases run to hundreds
        // of brackets.
        SCOPED_TRACE(text.substr(0, 40));
        try {
            (void)JsonFile::Parse(text, "f.json");
            ADD_FAILURE() << "read";
        } catch (const SceneLoadError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

}  // namespace
}  // namespace hw::test
