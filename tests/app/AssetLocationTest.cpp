/*
 * Checks how the asset folder is chosen and how the program finds its own file. The first test
 * lays out an installed copy, a checkout and a share folder without scenes in one scratch folder,
 * then runs a table of flag, program path and build tree through AssetLocation::Find. The second
 * asks ProgramPath about the running test binary.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AppTestSupport.h"
#include "app/AssetLocation.h"

namespace hw::test {
namespace {

// Where the assets are found, for each way the program can sit on a disk.
TEST(AssetLocationTest, FlagThenInstalledThenBuildTree) {
    ScratchDir root("assets");
    const std::string prefix = root.File("prefix");
    const std::string installed = prefix + "/share/haulway";
    const std::string program = prefix + "/bin/haulway";
    // The last row's "gone" folder is not created, unlike this one, so Find has to name a tree
    // that does not exist.
    const std::string tree = root.File("checkout/assets");
    root.Write("prefix/bin/haulway", "");
    root.Write("checkout/assets/scenes/gameplay.json", "{}");
    root.Write("empty/bin/haulway", "");
    root.Write("empty/share/haulway/readme", "");  // a share folder without the game's scenes

    struct Case {
        const char* what;
        std::string flag, program, buildTree;
        bool installedHasScenes;
        std::string dir, sourceStart;
    };
    const Case cases[] = {
        {"--assets wins over everything", "/elsewhere", program, tree, true, "/elsewhere", "--assets"},
        {"installed beside the program", "", program, tree, true, installed, "installed"},
        {"a share folder without scenes is not the game's", "", root.File("empty/bin/haulway"), tree, false, tree,
         "the build's source tree"},
        {"no installed copy: the checkout", "", root.File("nowhere/bin/haulway"), tree, false, tree,
         "the build's source tree"},
        {"the checkout gone too: named as missing", "", root.File("nowhere/bin/haulway"), root.File("gone"), false,
         root.File("gone"), "the build's source tree (missing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for each row, so an installed copy left by one row cannot affect another and the
        // rows can be reordered.
        std::filesystem::remove_all(installed);
        if (c.installedHasScenes) root.Write("prefix/share/haulway/scenes/gameplay.json", "{}");
        AssetLocation found = AssetLocation::Find(c.flag, c.program, c.buildTree);
        EXPECT_EQ(found.dir, c.dir);
        // rfind from position 0 matches at the start only, so this is a prefix test and the source
        // text may go on after it.
        EXPECT_EQ(found.source.rfind(c.sourceStart, 0), 0u) << found.source;
    }
}

TEST(AssetLocationTest, TheProgramKnowsItsOwnFile) {
    // The test program itself: the kernel names it whatever argv[0] says.
    std::string self = AssetLocation::ProgramPath("something-else");
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(self)) << self;
    // Tied to the name of the test executable; renaming that target means changing this line too.
    EXPECT_EQ(std::filesystem::path(self).filename(), "test_app");
}

}  // namespace
}  // namespace hw::test
