// Named semaphores and shared memory: replacing by name, the owner-only
// mode of new ones, and a read-only view of a segment from another
// process (this test program run again with one test selected).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <semaphore.h>
#include <spawn.h>
#include <vector>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vyl/syssem.h"
#include "vyl/sysshmem.h"

// Works on real system objects and checks them from outside too, through /dev/shm, the process's
// memory map and a second process. Names carry the process id so that runs at the same time don't
// meet, and the tests remove the names they made. The last two tests are a pair:
// ReadOnlyViewInAnotherProcess fills a segment, puts its name into a copy of this environment and
// starts the program again with only ViewFromAnotherProcess selected. The exit status brings the
// result back.
extern char **environ;

namespace {

std::string unique_name(const char *stem)
{
    return "/vyl-test-" + std::string(stem) + "-" + std::to_string(getpid());
}

mode_t mode_of(const std::string &path)
{
    struct stat st {};
    // A missing file gives 0, which fails the comparison with 0600.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(Semaphore, CreateReplacesAnExistingOne)
{
    std::string name = unique_name("sem");
    t_syssem first = nullptr, second = nullptr, opened = nullptr;
    ASSERT_EQ(syssem_create(&first, name.c_str(), 0, 0), 0);
    // Linux keeps a named semaphore as a file with the prefix "sem.", and the name's leading slash
    // is dropped for it.
    EXPECT_EQ(mode_of("/dev/shm/sem." + name.substr(1)), 0600u);
    ASSERT_EQ(syssem_create(&second, name.c_str(), 0, 1), 0);
    ASSERT_EQ(syssem_open(&opened, name.c_str(), 0, 0), 0);
    // Takes the value from 1 to 0 through one handle, so the try through the second one fails:
    // both are the same semaphore.
    EXPECT_EQ(syssem_trywait(opened), 0) << "the name holds the new semaphore of value 1";
    EXPECT_EQ(syssem_trywait(second), -1);
    EXPECT_EQ(syssem_post(first), 0) << "the old one lives on, unnamed";
    // The post raised only the replaced semaphore; the new one is still at 0.
    EXPECT_EQ(syssem_trywait(opened), -1);
    for (t_syssem s : {first, second, opened})
        EXPECT_EQ(syssem_close(s), 0);
    // Succeeds only if the name is still there, so closing the handles has not removed it.
    EXPECT_EQ(sem_unlink(name.c_str()), 0);
}

TEST(Semaphore, NullsAndMissingNames)
{
    t_syssem s = reinterpret_cast<t_syssem>(1);
    EXPECT_EQ(syssem_create(nullptr, "/x", 0, 0), -1);
    EXPECT_EQ(syssem_create(&s, nullptr, 0, 0), -1);
    EXPECT_EQ(syssem_open(&s, unique_name("absent").c_str(), 0, 0), -1);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(syssem_close(nullptr), 0);
    EXPECT_EQ(syssem_wait(nullptr), -1);
    EXPECT_EQ(syssem_post(nullptr), -1);
}

TEST(SharedMemory, NewSegmentIsTheOwnersOnlyAndReplacesAnOldOne)
{
    std::string name = unique_name("shm");
    t_sysshmem *a = nullptr, *b = nullptr;
    ASSERT_EQ(sysshmem_alloc(&a, name.c_str(), 100, 0), 0);
    EXPECT_EQ(mode_of("/dev/shm" + name), 0600u);
    // Fills the old segment with a value other than zero, so that a zero in the new one proves it
    // isn't the same memory.
    std::memset(sysshmem_getptr(a), 7, 100);
    ASSERT_EQ(sysshmem_alloc(&b, name.c_str(), 8192, 0), 0);
    EXPECT_EQ(sysshmem_getsize(b), 8192u);
    EXPECT_EQ(static_cast<unsigned char *>(sysshmem_getptr(b))[0], 0) << "a new, empty segment";
    EXPECT_EQ(sysshmem_close(a), 0);
    EXPECT_EQ(sysshmem_close(b), 0);
    EXPECT_EQ(sysshmem_open(&a, unique_name("absent").c_str(), 0), -1);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(sysshmem_close(nullptr), -1);
    EXPECT_EQ(sysshmem_getsize(nullptr), 0u);
    std::remove(("/dev/shm" + name).c_str());
}

// The mapping's protection, from the process's map of its memory.
std::string protection_of(const void *address)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    auto at = reinterpret_cast<uintptr_t>(address);
    while (std::getline(maps, line)) {
        uintptr_t from = 0, to = 0;
        char perms[5] = {};
        // The end address of a range is not part of it. Four permission characters and the
        // terminator fill the array of five.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) == 3 && at >= from && at < to)
            return perms;
    }
    return {};
}

// Runs in the second process: VYL_SHM_VIEW names the segment.
TEST(SharedMemory, ViewFromAnotherProcess)
{
    const char *name = std::getenv("VYL_SHM_VIEW");
    // The variable is set only by the partner test, so an ordinary run skips this one.
    if (!name)
        GTEST_SKIP() << "run by ReadOnlyViewInAnotherProcess";
    t_sysshmem *view = nullptr;
    ASSERT_EQ(sysshmem_open(&view, name, SYSSHMEM_FLAGS_READONLY), 0);
    ASSERT_EQ(sysshmem_getsize(view), 4096u);
    const auto *bytes = static_cast<const unsigned char *>(sysshmem_getptr(view));
    EXPECT_EQ(bytes[0], 42);
    EXPECT_EQ(bytes[4095], 43);
    // Readable only, and shared: a private copy would show p in place of s.
    EXPECT_EQ(protection_of(bytes), "r--s");
    EXPECT_EQ(sysshmem_close(view), 0);
}

TEST(SharedMemory, ReadOnlyViewInAnotherProcess)
{
    std::string name = unique_name("view");
    t_sysshmem *shm = nullptr;
    ASSERT_EQ(sysshmem_alloc(&shm, name.c_str(), 4096, 0), 0);
    auto *bytes = static_cast<unsigned char *>(sysshmem_getptr(shm));
    bytes[0] = 42;
    // The last byte shows that the view reaches to the end of the segment.
    bytes[4095] = 43;
    std::string variable = "VYL_SHM_VIEW=" + name;
    // The list holds pointers and no copies, so the string must live until the spawn. It stands
    // first, ahead of the inherited entries.
    std::vector<char *> env{variable.data()};
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char filter[] = "--gtest_filter=SharedMemory.ViewFromAnotherProcess";
    char *argv[] = {self.data(), filter, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()), 0);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // gtest exits with a non-zero status when a check fails, so failures in the second process
    // show up here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(sysshmem_close(shm), 0);
    std::remove(("/dev/shm" + name).c_str());
}

} // namespace
