/*
 * Checks ShaderLibrary in three ways: how it rewrites a driver's compile log, how it assembles the
 * source handed to the driver, and how it loads a directory of stages. The first two tests pass
 * literal strings to static functions. The last two go through Load on disk, once with a temporary
 * directory filled here and once with the game's own assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/ShaderLibrary.h"

namespace hw {
namespace {

// Drivers word their compile logs differently; each must come out as the file and the line
// the player or a developer can open.
TEST(ShaderLibraryTest, CompileErrorsNameTheFileAndLine) {
    struct Case {
        const char* driver;
        const char* log;
        const char* expected;
    };
    for (const Case& c : {
             // The number in parentheses is a column here but the line in the next case: "0:12(5)"
             // must give 12, "0(7)" must give 7. The log's final newline is dropped too.
             Case{"mesa", "0:12(5): error: `foo' undeclared\n", "shaders/sky.frag:12: error: `foo' undeclared"},
             Case{"other", "0(7) : error C1008: undefined variable \"foo\"",
                  "shaders/sky.frag:7: error C1008: undefined variable \"foo\""},
             Case{"prefixed", "ERROR: 0:3: 'x' : syntax error", "shaders/sky.frag:3: 'x' : syntax error"},
             Case{"two lines", "0:2(1): error: a\n0:9(4): error: b\n",
                  "shaders/sky.frag:2: error: a\nshaders/sky.frag:9: error: b"},
             Case{"no line", "internal compiler error", "shaders/sky.frag: internal compiler error"},
             Case{"empty", "", "shaders/sky.frag: does not compile (the driver says nothing)"},
         })
        EXPECT_EQ(ShaderLibrary::DescribeError("shaders/sky.frag", c.log), c.expected) << c.driver;
}

// The driver must count the file's own lines, whatever defines come before them.
TEST(ShaderLibraryTest, SourceRestartsTheLineCountAtTheFile) {
    const std::string source = ShaderLibrary::Source({"x.frag", "void main() {}\n"}, "#define MODE 2\n#define FOG 1\n");
    // rfind from position 0 can match only at the start, so this is a prefix test. GLSL allows
    // nothing but blanks and comments before #version.
    EXPECT_EQ(source.rfind("#version 330 core\n", 0), 0u);
    const size_t line = source.find("#line 1\n");
    ASSERT_NE(line, std::string::npos);
    EXPECT_LT(source.find("#define FOG 1"), line);
    EXPECT_EQ(source.substr(line + 8), "void main() {}\n");
}

TEST(ShaderLibraryTest, LoadsEveryStageAndNamesAMissingOne) {
    const auto dir = std::filesystem::temp_directory_path() / "haulway-shader-library-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Each file holds its own name, so a mix-up between stages would show in Get. The temporary
    // stream closes at the end of the statement, which puts the text on disk before Load reads it.
    for (std::string_view name : ShaderLibrary::Files) std::ofstream(dir / name) << "// " << name << "\n";
    ShaderLibrary library;
    std::string error;
    ASSERT_TRUE(library.Load(dir.string(), error)) << error;
    EXPECT_EQ(library.Get("edges.frag").text, "// edges.frag\n");
    EXPECT_EQ(library.Get("edges.frag").path, (dir / "edges.frag").string());
    EXPECT_TRUE(library.Get("no.such").text.empty());

    // The same library has already loaded once, so stages kept from that load must not hide the
    // missing file.
    std::filesystem::remove(dir / "sky.vert");
    EXPECT_FALSE(library.Load(dir.string(), error));
    EXPECT_NE(error.find("sky.vert"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// The game's own shaders are all there.
TEST(ShaderLibraryTest, TheGameShipsEveryStage) {
    ShaderLibrary library;
    std::string error;
    EXPECT_TRUE(library.Load(std::string(HAULWAY_TEST_DATA) + "/../../assets/shaders", error)) << error;
}

}  // namespace
}  // namespace hw
