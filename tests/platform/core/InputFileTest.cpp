#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/InputFile.h"
#include "platform/core/Log.h"

namespace hw::test {
namespace {

namespace fs = std::filesystem;

class InputFileTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/haulway-input-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Only a regular file within the size is read; everything else is refused at once, before a
// byte is read (a pipe nobody writes to would otherwise hang the game, /dev/zero never end).
TEST_F(InputFileTest, OnlyRegularFilesWithinTheSizeAreRead) {
    std::ofstream(dir + "/ok.txt") << "wait 1\n";
    std::ofstream(dir + "/big.txt") << std::string(2000, 'x');
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    fs::create_symlink(dir + "/ok.txt", dir + "/link.txt");
    const std::pair<std::string, const char*> cases[] = {
        {dir + "/ok.txt", ""},
        {dir + "/link.txt", ""},
        {dir + "/big.txt", "is larger than"},
        {dir + "/folder", "is a directory"},
        {dir + "/pipe", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir + "/missing.txt", "cannot be opened: No such file"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        std::string text = "left over";
        std::string problem = InputFile::Read(path, 1000, text);
        if (*why == 0) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(text, "wait 1\n");
        } else {
            EXPECT_NE(problem.find(why), std::string::npos) << problem;
            EXPECT_EQ(text, "");
        }
    }
}

// A browser the game starts inherits no file of the game: the log is opened close-on-exec.
TEST_F(InputFileTest, TheLogFileIsCloseOnExec) {
    Log log;
    const std::string file = fs::canonical(dir).string() + "/haulway.log";
    ASSERT_TRUE(log.OpenFile(file));
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec) != file) continue;
        int fd = std::stoi(entry.path().filename().string());
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
        ++found;
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace hw::test
