/*
 * Runs LogRotation::Rotate on real files in a temporary folder and reads back which text ended up
 * under which number. Rotate comes before the new log is written, and it reports a problem as
 * text, with an empty string for success.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/LogRotation.h"
#include "platform/core/PrefsTestSupport.h"

namespace hw::test {
namespace {

// A file that cannot be opened reads as empty, so a missing log shows up as a wrong text.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts one after another: each log moves back a place, the oldest beyond the kept ones goes.
TEST(LogRotationTest, EachStartMovesTheLogsBackAndDropsTheOldest) {
    TempDir dir;
    const std::string log = dir.File("haulway.log");
    const int keep = 3;
    // Before the fifth Rotate the places hold starts 4, 3, 2 and 1; start 1 is in the last kept
    // place, .3, and is dropped.
    for (int start = 1; start <= 5; ++start) {
        ASSERT_EQ(LogRotation::Rotate(log, keep), "");
        std::ofstream(log) << "start " << start;
    }
    struct Expect {
        std::string file, text;
    };
    const std::vector<Expect> expected = {{"haulway.log", "start 5"},
                                          {"haulway.log.1", "start 4"},
                                          {"haulway.log.2", "start 3"},
                                          {"haulway.log.3", "start 2"}};
    for (const auto& e : expected) EXPECT_EQ(Read(dir.File(e.file)), e.text) << e.file;
    EXPECT_FALSE(std::filesystem::exists(dir.File("haulway.log.4")));
}

TEST(LogRotationTest, NothingToMoveAndGapsAreFine) {
    TempDir dir;
    EXPECT_EQ(LogRotation::Rotate(dir.File("haulway.log"), 3), "");  // the very first start
    std::ofstream(dir.File("haulway.log")) << "now";
    std::ofstream(dir.File("haulway.log.3")) << "oldest";  // .1 and .2 missing
    // The log in .3 goes even though .1 and .2 were free.
    EXPECT_EQ(LogRotation::Rotate(dir.File("haulway.log"), 3), "");
    EXPECT_EQ(Read(dir.File("haulway.log.1")), "now");
    EXPECT_FALSE(std::filesystem::exists(dir.File("haulway.log.3")));
}

TEST(LogRotationTest, AFolderInTheWayIsReportedNotThrown) {
    TempDir dir;
    std::ofstream(dir.File("haulway.log")) << "now";
    std::filesystem::create_directories(dir.File("haulway.log.2/inside"));  // cannot be removed
    // With two kept, .2 is the place to clear first, so the failure comes before the current log
    // has moved.
    std::string problem = LogRotation::Rotate(dir.File("haulway.log"), 2);
    EXPECT_NE(problem.find("haulway.log.2"), std::string::npos) << problem;
    EXPECT_EQ(Read(dir.File("haulway.log")), "now");  // left where it was
}

}  // namespace
}  // namespace hw::test
