// The fast path cache watches each folder it holds: a change on disk reaches
// the folder-changed callback with the folder's id on the main thread, a
// folder removed from the cache is heard of no more, and a callback that
// removes the very folder it hears about is safe.  Waits have generous
// bounds; nothing asserts how fast the machine wakes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "locate_fixtures.h"
#include "watch_fixtures.h"
#include "vyl/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/vyl.h"

namespace {

// What the callback writes and the tests read. Paths are kept in order with repeats, so a test can
// tell one call from two.
struct Heard {
    t_pathcache_fast *cache = nullptr;
    std::vector<t_pathid> paths;
    bool remove_on_change = false;
};

void folder_changed(void *context, t_pathid path)
{
    auto *heard = static_cast<Heard *>(context);
    // Recorded before the removal, so the test still sees the call that made the folder leave the
    // cache.
    heard->paths.push_back(path);
    if (heard->remove_on_change)
        pathcache_fast_removefolder(heard->cache, path);
}

using watchtest::pump;

class PathCacheWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        cache = pathcache_fast_new(0);
        heard.cache = cache;
        // The cache is handed the address of heard, so heard must outlive it. TearDown frees the
        // cache before the fixture's members are destroyed.
        pathcache_fast_setfolderchangedcallback(cache, folder_changed, &heard);
    }
    void TearDown() override { pathcache_fast_free(cache); }

    TempHome home;
    t_pathcache_fast *cache = nullptr;
    Heard heard;
};

// Only folder a is changed, so b, watched by the same cache, must stay silent.
TEST_F(PathCacheWatch, AChangeOnDiskReachesTheCallbackUntilTheFolderLeaves)
{
    home.file("a/x.txt", "x");
    home.folder("b");
    const t_pathid a = locatetest::folder_id(home, "a");
    const t_pathid b = locatetest::folder_id(home, "b");
    ASSERT_EQ(pathcache_fast_addfolder(cache, a), 0);
    ASSERT_EQ(pathcache_fast_addfolder(cache, b), 0);
    home.file("a/y.txt", "y");
    pump([&] { return !heard.paths.empty(); }, std::chrono::seconds(30));
    // The condition is never true, so this runs for its whole time. It gives a second call for the
    // same change, or a stray one for b, time to arrive before the comparison below demands
    // exactly one.
    pump([] { return false; }, std::chrono::milliseconds(1500));
    // The braces make a vector holding the one id a; parentheses would take a as a size.
    ASSERT_EQ(heard.paths, std::vector<t_pathid>{a});

    heard.paths.clear();
    // The record is emptied and the folder removed before the next file is written, so anything
    // heard from here on comes from a folder the cache no longer holds.
    pathcache_fast_removefolder(cache, a);
    home.file("a/z.txt", "z");
    pump([] { return false; }, std::chrono::milliseconds(2500));
    EXPECT_TRUE(heard.paths.empty());
}

// The removal happens inside the call that reports the change, so the cache has to cope with
// losing the folder while it is still telling of it.
TEST_F(PathCacheWatch, ACallbackMayRemoveTheFolderItHearsAbout)
{
    home.folder("c");
    const t_pathid c = locatetest::folder_id(home, "c");
    ASSERT_EQ(pathcache_fast_addfolder(cache, c), 0);
    heard.remove_on_change = true;
    home.file("c/new.txt", "n");
    pump([&] { return !heard.paths.empty(); }, std::chrono::seconds(30));
    ASSERT_EQ(heard.paths, std::vector<t_pathid>{c});
    EXPECT_EQ(pathcache_fast_containsfolder(cache, c), 0);
    // A second change in the folder that has left: the count must stay at the one call already
    // recorded.
    home.file("c/later.txt", "l");
    pump([] { return false; }, std::chrono::milliseconds(2500));
    EXPECT_EQ(heard.paths.size(), 1u);
}

// The system's cache follows the search path: a folder deleted on disk
// leaves it with its subfolders, and a changed folder's files are read again.
class SearchPathWatch : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Empties the process-wide cache and search list, so that the next test starts without
        // these folders.
        path_freecache();
        while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
            path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
        path_freeunlinked();
    }
    TempHome home;
};

TEST_F(SearchPathWatch, AFolderDeletedOnDiskLeavesWithItsSubfoldersAndNewFilesAreFound)
{
    home.file("top/keep/k.txt", "k");
    home.file("top/sub/deeper/d.txt", "d");
    // The ids are taken while the folders exist, since a missing folder cannot be looked up by
    // name; the checks after the deletion still need them.
    const t_pathid top = locatetest::folder_id(home, "top");
    const t_pathid sub = locatetest::folder_id(home, "top/sub");
    const t_pathid deeper = locatetest::folder_id(home, "top/sub/deeper");
    const t_pathid keep = locatetest::folder_id(home, "top/keep");
    // The last argument 1 brings in the subfolders too, at every depth: the check below finds
    // deeper, two levels under top.
    path_build(path_listhead(PATHLIST_SEARCH), top, 1);
    path_buildcache();
    ASSERT_EQ(path_insearchpath(deeper), 1);

    std::filesystem::remove_all(home.path() + "/top/sub");
    // Waits for both ids, because sub may leave the list before deeper does.
    pump([&] { return !path_insearchpath(sub) && !path_insearchpath(deeper); }, std::chrono::seconds(30));
    EXPECT_EQ(path_insearchpath(sub), 0);
    EXPECT_EQ(path_insearchpath(deeper), 0);
    EXPECT_EQ(path_insearchpath(top), 1);
    EXPECT_EQ(path_insearchpath(keep), 1);
    EXPECT_EQ(pathcache_fast_containsfolder(path_getcache(), deeper), 0);

    home.file("top/keep/fresh.txt", "f");
    char name[MAX_PATH_CHARS] = "fresh.txt";
    t_pathid found = 0;
    pump(
        [&] {
            // Each try starts from the plain name again, as the lookup writes its answer into the
            // same buffer.
            std::strcpy(name, "fresh.txt");
            return pathcache_fast_locatefile(path_getcache(), name, &found, nullptr, nullptr, 0) == 0;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(found, keep);
}

// The folder "gone" is moved out of top rather than deleted, so it still exists on disk but no
// longer belongs to the tree that was added. Meanwhile b and inner appear together, and both must
// be picked up.
TEST_F(SearchPathWatch, ANewSubfolderIsAppendedWithTheRightTopAndParentAndAVanishedOneLeaves)
{
    home.file("top/a/a.txt", "a");
    home.file("top/gone/g.txt", "g");
    const t_pathid top = locatetest::folder_id(home, "top");
    const t_pathid gone = locatetest::folder_id(home, "top/gone");
    path_build(path_listhead(PATHLIST_SEARCH), top, 1);
    path_buildcache();

    std::filesystem::rename(home.path() + "/top/gone", home.path() + "/elsewhere");
    home.file("top/b/inner/z.txt", "z");
    const t_pathid b = locatetest::folder_id(home, "top/b");
    const t_pathid inner = locatetest::folder_id(home, "top/b/inner");
    pump([&] { return path_insearchpath(inner) == 1 && path_insearchpath(gone) == 0; }, std::chrono::seconds(30));
    std::vector<std::vector<t_pathid>> tail;
    // Collects path, top and parent for the folders of interest in list order. The expected rows
    // put b before inner: both have top as their top, but the parent of inner is b. A link left
    // for gone would add a third row and fail the comparison.
    for (t_pathlink *n = *path_listhead(PATHLIST_SEARCH); n; n = n->next)
        if (n->path == b || n->path == inner || n->path == gone)
            tail.push_back({n->path, n->top, n->parent});
    EXPECT_EQ(tail, (std::vector<std::vector<t_pathid>>{{b, top, top}, {inner, top, b}}));
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_SEARCH)), 4) << "top, a, b and inner";
    char name[MAX_PATH_CHARS] = "z.txt";
    t_pathid found = 0;
    // There is no further waiting here: once inner is on the search path, its files must already
    // be in the cache.
    EXPECT_EQ(pathcache_fast_locatefile(path_getcache(), name, &found, nullptr, nullptr, 0), 0);
    EXPECT_EQ(found, inner);
}

} // namespace
