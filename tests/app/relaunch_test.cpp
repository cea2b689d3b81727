// The relaunch's child: it starts the new run only once the process that
// asked for it has ended, with the arguments it was given.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "temp_home.h"
#include "vyl/internal/relaunch.h"

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Relaunch, TheNewRunStartsOnceTheOldOneHasEndedWithItsArguments)
{
    TempHome home;
    const std::string marker = home.path() + "/started";
    const pid_t old_run = fork();
    ASSERT_GE(old_run, 0);
    if (old_run == 0) {
        const pid_t child = relaunch_after_exit(
            "/bin/sh", {"sh", "-c", "printf '%s|%s' \"$1\" \"$2\" > \"$0.part\" && mv \"$0.part\" \"$0\"", marker,
                        "two words", "*"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        _exit(child <= 0 ? 1 : std::filesystem::exists(marker) ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(old_run, &status, 0), old_run);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no child; 2: the new run started while the old one ran";
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read_file(marker), "two words|*") << "each argument arrives whole, unexpanded";
}

TEST(Relaunch, NothingToRunIsRefused)
{
    EXPECT_EQ(relaunch_after_exit(nullptr, {"x"}), -1);
    EXPECT_EQ(relaunch_after_exit("", {"x"}), -1);
    EXPECT_EQ(relaunch_after_exit("/bin/true", {}), -1);
}

} // namespace
