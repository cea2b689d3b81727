// Processes: splitting a launch's argument text, launching a program with
// it, the limit of the argument vector, asking whether processes run, and
// watchers of ended processes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_home.h"
#include "vyl/internal/console.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/sysprocess.h"

#include "sysprocess_internal.h"

namespace {

using Args = std::vector<std::string>;

TEST(LaunchArguments, SplitsAtUnquotedSpaces)
{
    // Quotes or a backslash before a space keep the space in the argument, and other backslashes
    // stay as they are. Runs of spaces yield no empty arguments, but a pair of quotes yields one.
    // A quote left open reaches to the end.
    struct Case {
        const char *text;
        Args args;
    } cases[] = {
        {"x \"y z\" u\\ w", {"x", "y z", "u w"}},
        {"  a   b  ", {"a", "b"}},
        {"", {}},
        {"\"\"", {""}},
        {"\"open ended", {"open ended"}},
        {"back\\slash\\", {"back\\slash\\"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vyl::files::split_arguments(c.text), c.args) << c.text;
}

TEST(Launch, RunsTheProgramWithTheSplitArguments)
{
    TempHome home;
    std::string dir = home.folder("made");
    // One name is quoted and the other escaped. The folder stands unquoted in the second, so this
    // holds only while its path has no space. touch makes one file per argument, so the files show
    // how the text was split.
    std::string text = "\"" + dir + "/a b\" " + dir + "/c\\ d";
    long pid = sysprocess_launch("/usr/bin/touch", text.c_str());
    ASSERT_GT(pid, 0);
    int status = -1;
    ASSERT_EQ(waitpid(static_cast<pid_t>(pid), &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/a b"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/c d"));
}

TEST(Launch, DropsArgumentsBeyondTheVectorWithAnError)
{
    vyl::console::clear();
    std::string text;
    for (int i = 1; i <= 19; ++i)
        text += "a" + std::to_string(i) + " ";
    // Too many arguments don't stop the launch: the program runs with the first 17, and each
    // dropped one posts its own row.
    long pid = sysprocess_launch("/bin/true", text.c_str());
    ASSERT_GT(pid, 0);
    waitpid(static_cast<pid_t>(pid), nullptr, 0);
    std::vector<std::string> posted;
    for (const auto &row : vyl::console::rows())
        posted.push_back(row.text);
    // The executable and 17 arguments fill the 18 entries.
    EXPECT_EQ(posted, (std::vector<std::string>{"sysprocess_launch: too many arguments, skipping a18",
                                                "sysprocess_launch: too many arguments, skipping a19"}));
}

TEST(Launch, NothingRunnableGivesZero)
{
    EXPECT_EQ(sysprocess_launch("/nonexistent/program", ""), 0);
    EXPECT_EQ(sysprocess_launch("/tmp", ""), 0);
    EXPECT_EQ(sysprocess_launch("", ""), 0);
}

TEST(Processes, RunningAndReaping)
{
    // Far above the highest process id Linux gives out, so it can't belong to a process.
    EXPECT_EQ(sysprocess_isrunning(999999999), 0) << "no such process";
    EXPECT_EQ(sysprocess_isrunning(sysprocess_getcurrentid()), 1) << "not a child, but it exists";
    // The inner quotes keep "exit 3" one argument. Split, the shell would run a bare exit and the
    // 3 would be lost.
    long pid = sysprocess_launch("/bin/sh", "-c \"exit 3\"");
    ASSERT_GT(pid, 0);
    int status = -1;
    // The call doesn't block, so it is asked again every 5 ms. The one that answers zero has also
    // fetched the exit status, so no waitpid follows.
    while (sysprocess_isrunning_with_returnvalue(pid, &status))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    EXPECT_EQ(sysprocess_activate(999999999), -1);
}

TEST(Processes, PathsAndArchitecture)
{
    char *path = nullptr;
    ASSERT_EQ(sysprocess_getpath(sysprocess_getcurrentid(), &path), 0);
    std::string own = path;
    // The path belongs to the caller, who copies it first and then frees it.
    sysmem_freeptr(path);
    EXPECT_EQ(own, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(sysprocess_getpath(999999999, &path), -1);
    EXPECT_EQ(path, nullptr);
    EXPECT_NE(sysprocess_getid(own.c_str()), 0);
    EXPECT_EQ(sysprocess_getid("/nonexistent/program"), 0);
    EXPECT_NE(sysprocess_fitsarch(sysprocess_getcurrentid()), 0);
}

TEST(Processes, KillEndsAChild)
{
    long pid = sysprocess_launch("/bin/sleep", "30");
    ASSERT_GT(pid, 0);
    sysprocess_kill(pid);
    int status = 0;
    while (sysprocess_isrunning_with_returnvalue(pid, &status))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Tells the kill apart from a sleep that ran its 30 seconds and exited normally.
    EXPECT_TRUE(WIFSIGNALED(status));
}

// Shared between the test and the watcher's callback, which may come on another thread; the
// callback counts under the mutex.
struct Called {
    std::mutex mutex;
    std::condition_variable cv;
    int count = 0;
};

void note_call(void *arg)
{
    auto *c = static_cast<Called *>(arg);
    std::lock_guard<std::mutex> lock(c->mutex);
    ++c->count;
    c->cv.notify_all();
}

TEST(ProcessWatcher, CallsBackOnceWhenTheProcessHasEnded)
{
    long pid = sysprocess_launch("/bin/true", "");
    ASSERT_GT(pid, 0);
    // Gives the program time to end before the watch begins, as an end already past must be
    // reported too.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Called called;
    void *watcher = sysprocesswatcher_new(pid, note_call, &called);
    ASSERT_NE(watcher, nullptr);
    {
        std::unique_lock<std::mutex> lock(called.mutex);
        // Waiting releases the mutex so that note_call can take it. The condition is checked
        // first, so a call made before the wait isn't missed.
        EXPECT_TRUE(called.cv.wait_for(lock, std::chrono::seconds(2), [&] { return called.count > 0; }));
    }
    // The watcher goes before the count is read without the lock, and before the object it points
    // to leaves the stack.
    object_free(watcher);
    EXPECT_EQ(called.count, 1);
}

TEST(ProcessWatcher, FreeingStopsTheWatchOfARunningProcess)
{
    long pid = sysprocess_launch("/bin/sleep", "30");
    ASSERT_GT(pid, 0);
    Called called;
    void *watcher = sysprocesswatcher_new(pid, note_call, &called);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Freed while the process still runs, so the kill that follows must not be reported.
    object_free(watcher);
    sysprocess_kill(pid);
    waitpid(static_cast<pid_t>(pid), nullptr, 0);
    EXPECT_EQ(called.count, 0);
}

} // namespace
