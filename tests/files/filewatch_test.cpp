// File watchers: a burst of saves gives one "filechanged" after it settles,
// a touch that keeps the date gives none, a sub-folder name watches that
// folder, collective paths and missing files refuse to start, a stopped
// watcher stays silent, and watchers made and stopped while files change
// under them.  Waits have generous bounds; nothing asserts how fast the
// machine wakes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "locate_fixtures.h"
#include "watch_fixtures.h"
#include "vyl/filewatch.h"
#include "vyl/vyl.h"
#include "vyl/internal/types.h"
#include "vyl/internal/sched.h"

namespace {

using Clock = std::chrono::steady_clock;

// One delivered notification, stamped on arrival so that a test can measure how long the watcher
// waited after the last save.
struct Notice {
    std::string name;
    t_pathid path;
    Clock::time_point when;
};

// The t_object must stay the first member, because the object system's pointer is cast straight to
// Owner. The memory comes from object_alloc, which runs no C++ constructor, so the list is held by
// pointer and lives in the fixture.
struct Owner {
    t_object ob;
    std::vector<Notice> *heard;
};

void owner_filechanged(Owner *x, const char *name, void *path)
{
    // The path id arrives in a pointer-sized argument, so it goes through intptr_t before it
    // becomes a t_pathid. Copying the name into a std::string keeps it valid after the call
    // returns.
    x->heard->push_back({name, static_cast<t_pathid>(reinterpret_cast<intptr_t>(path)), Clock::now()});
}

t_class *owner_class()
{
    // The static initialiser runs once, so the class is made and registered on the first call and
    // shared by the later tests of the process.
    static t_class *c = [] {
        t_class *k = class_new("filewatch_test_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0, 0);
        class_addmethod(k, as_method(owner_filechanged), "filechanged", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

void set_mtime(const std::string &file, time_t when)
{
    utimbuf times{when, when};
    // A failed ASSERT leaves this helper, not the test that called it; the test is marked failed
    // and runs on.
    ASSERT_EQ(utime(file.c_str(), &times), 0);
}

class FileWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = static_cast<Owner *>(object_alloc(owner_class()));
        // This is set before a watcher can exist, as the handler uses the pointer without a null
        // check.
        owner->heard = &heard;
        folder = locatetest::folder_id(home, "watched");
    }
    void TearDown() override
    {
        // Watchers go before the owner, since each was given the owner's object to notify.
        for (void *w : watchers)
            object_free(w);
        object_free(owner);
    }

    void *watch(t_pathid path, const char *name)
    {
        void *w = filewatcher_new(&owner->ob, path, name);
        // A refused watcher is not recorded, so TearDown frees real objects only; the caller still
        // sees the null.
        if (w)
            watchers.push_back(w);
        return w;
    }

    static void pump(const std::function<bool()> &done, std::chrono::milliseconds bound)
    {
        watchtest::pump(done, bound);
    }
    // The wait also ends when the bound runs out, so callers check the size of the list
    // afterwards.
    void wait_for_notices(size_t count) { pump([&] { return heard.size() >= count; }, std::chrono::seconds(30)); }
    // Long enough for a second (wrong) notice to have settled.
    void settle() { pump([] { return false; }, std::chrono::milliseconds(2500)); }

    TempHome home;
    t_pathid folder = 0;
    Owner *owner = nullptr;
    std::vector<Notice> heard;
    std::vector<void *> watchers;
};

TEST_F(FileWatch, TenSavesInHalfASecondGiveOneNoticeAfterTheLast)
{
    const std::string file = home.file("watched/a.txt", "0");
    // The date goes back a whole day, so the first save is certain to change it.
    set_mtime(file, time(nullptr) - 86400);
    void *w = watch(folder, "a.txt");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(filewatcher_start(w), 0);
    EXPECT_EQ(object_attr_getchar(w, gensym("started")), 1);
    for (int i = 0; i < 10; ++i) {
        home.file("watched/a.txt", std::to_string(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    // Taken after the loop's last 40 ms sleep, so it lies at least 40 ms behind the last write. A
    // notice sent 1000 ms after that write would measure at most 960 ms here, which still meets
    // the bound of 900.
    const auto last_save = Clock::now();
    wait_for_notices(1);
    settle();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "a.txt");
    EXPECT_EQ(heard[0].path, folder);
    EXPECT_GE(heard[0].when - last_save, std::chrono::milliseconds(900));
    EXPECT_EQ(object_attr_getlong(w, gensym("path")), folder);
}

TEST_F(FileWatch, TouchKeepingTheDateGivesNoNoticeButANewDateDoes)
{
    const std::string file = home.file("watched/b.txt", "b");
    const time_t fixed = time(nullptr) - 3600;
    set_mtime(file, fixed);
    void *w = watch(folder, "b.txt");
    ASSERT_EQ(filewatcher_start(w), 0);
    // Setting the same date still touches the file's metadata, so the system may report an event
    // although the modification time is equal.
    set_mtime(file, fixed);
    settle();
    EXPECT_TRUE(heard.empty());
    set_mtime(file, fixed + 60);
    wait_for_notices(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "b.txt");
}

// A file written again within the second of its last write is a change
// all the same: the time is compared to the nanosecond, and the size too.
TEST_F(FileWatch, ASecondWriteWithinOneSecondIsSeen)
{
    // Row one writes "one" over "one", so only the time differs, by half a second. Row two puts
    // the old time back, so only the size differs, 3 bytes against 5.
    const struct {
        const char *change;
        const char *text;
        long nanoseconds;
    } cases[] = {
        {"another part of the same second", "one", 500000000},
        {"the same time to the nanosecond, another size", "three", 0},
    };
    const time_t second = time(nullptr) - 3600;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.change);
        heard.clear();
        const std::string file = home.file("watched/twice.txt", "one");
        auto stamp = [&](long nanoseconds) {
            const timespec times[2] = {{second, nanoseconds}, {second, nanoseconds}};
            ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        };
        stamp(0);
        void *w = watch(folder, "twice.txt");
        ASSERT_EQ(filewatcher_start(w), 0);
        home.file("watched/twice.txt", row.text);
        // The write has just stamped the file with the present time; this puts it back into the
        // chosen second before the watcher settles.
        stamp(row.nanoseconds);
        wait_for_notices(1);
        EXPECT_EQ(heard.size(), 1u);
        // Stopped here because the watcher lives until TearDown and would otherwise report the
        // next row's writes to the same file.
        filewatcher_stop(w);
    }
}

TEST_F(FileWatch, ASubFolderNameWatchesThatFolderWithAnEmptyName)
{
    home.folder("watched/sub");
    const t_pathid sub = locatetest::folder_id(home, "watched/sub");
    void *w = watch(folder, "sub");
    ASSERT_NE(w, nullptr);
    // The attribute already names the sub-folder before the start, so the name is resolved when
    // the watcher is made.
    EXPECT_EQ(object_attr_getlong(w, gensym("path")), sub);
    ASSERT_EQ(filewatcher_start(w), 0);
    home.file("watched/sub/new.txt", "n");
    wait_for_notices(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "");
    EXPECT_EQ(heard[0].path, sub);
}

TEST_F(FileWatch, CollectivePathsAndUnreadableFilesRefuseToStart)
{
    EXPECT_EQ(filewatcher_start(watch(7, "inside.vylpat")), -1);
    void *missing = watch(folder, "absent.txt");
    EXPECT_EQ(filewatcher_start(missing), -1);
    EXPECT_EQ(object_attr_getchar(missing, gensym("started")), 0);
    EXPECT_EQ(filewatcher_start(nullptr), -1);
}

TEST_F(FileWatch, AStoppedWatcherStaysSilent)
{
    const std::string file = home.file("watched/c.txt", "c");
    set_mtime(file, time(nullptr) - 86400);
    void *w = watch(folder, "c.txt");
    ASSERT_EQ(filewatcher_start(w), 0);
    home.file("watched/c.txt", "changed");
    pump([] { return false; }, std::chrono::milliseconds(200)); // the notice is taken, the clock runs
    // The stop falls inside the settling time, so it has to cancel a notice that is already
    // pending.
    filewatcher_stop(w);
    EXPECT_EQ(object_attr_getchar(w, gensym("started")), 0);
    settle();
    EXPECT_TRUE(heard.empty());
}

// Watchers come and go on the main thread while another thread keeps
// changing the folder, so notices race with unsubscribing.
TEST_F(FileWatch, WatchersMadeAndStoppedWhileTheFolderChanges)
{
    home.file("watched/d.txt", "d");
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            home.file("watched/w" + std::to_string(i % 8) + ".txt", std::to_string(i));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int round = 0; round < 200; ++round) {
        // Made without the watch helper, because this loop frees the object itself and TearDown
        // would free it a second time.
        void *w = filewatcher_new(&owner->ob, folder, "");
        ASSERT_EQ(filewatcher_start(w), 0);
        sched_poll(1);
        sched_dequeue();
        // Rounds 0, 3, 6 and so on free a watcher that is still running, 67 of the 200; the other
        // 133 stop it first. Both ways of ending must cope with notices under way.
        if (round % 3)
            filewatcher_stop(w);
        object_free(w);
    }
    stop = true;
    // The writer uses the fixture's home folder, so it must end before the fixture goes.
    writer.join();
}

} // namespace
