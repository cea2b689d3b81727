// The fast path cache: the first folder wins a shared name, typed lookups
// rank by the wanted list, keys ignore letter case, duplicates are reported
// once, files gone from disk are dropped, the system's cache follows the
// search path, and lookups on many threads while the main thread edits
// the search path.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "locate_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/symbol.h"

namespace {

using locatetest::kJson;
using locatetest::kText;

// Copies out the text of the console rows in the order they stand. SetUp clears the console, so a
// test sees just the rows posted since it began and can check both their number and their order.
std::vector<std::string> posted()
{
    std::vector<std::string> out;
    for (const auto &row : vyl::console::rows())
        out.push_back(row.text);
    return out;
}

class PathCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        fileformat_init();
        vyl::console::clear();
    }
    void TearDown() override
    {
        // The search list belongs to the process, not to the fixture, so whatever stays on it
        // would be searched by the next test too. The cache goes first, then the list it was built
        // from. All of this runs before home is destroyed, while the folders are still on disk.
        path_freecache();
        // The head is read afresh on every pass because path_remove takes that link out of the
        // list; the loop ends when the head is null.
        while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
            path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
        path_freeunlinked();
    }

    t_pathid id(const std::string &relative) { return locatetest::folder_id(home, relative); }

    void search(const std::string &relative) { path_build(path_listhead(PATHLIST_SEARCH), id(relative), 0); }

    // Gives the answer relative to home, such as "one/x.vylpat", or "miss: " followed by the asked
    // name when nothing is found. An empty types list asks for the name whatever its type.
    std::string locate(const std::string &asked, std::initializer_list<t_fourcc> types = {})
    {
        return locatetest::located(home, asked, types);
    }

    TempHome home;
};

// The order of the two search() calls decides the winner: "one" is put on the path first, so its
// file answers. The rows are read after the build and one lookup, and the lookups that follow must
// leave the count at 4.
TEST_F(PathCache, FirstFolderWinsAndDuplicatesAreReportedOnce)
{
    home.file("one/x.vylpat", "{}");
    home.file("two/x.vylpat", "{}");
    search("one");
    search("two");
    path_buildcache();
    EXPECT_EQ(locate("x.vylpat"), "one/x.vylpat");
    const std::vector<std::string> first = posted();
    // Stops the test here if the count differs, since the lines below index rows 0 to 3.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], "you have multiple files in your search path with the name x.vylpat");
    EXPECT_EQ(first[1], "  using this file: " + std::string(PATH_BOOT_VOLUME_NAME) + ":" + home.path() +
                            "/one/x.vylpat");
    EXPECT_EQ(first[2], "here are the other files with this name:");
    EXPECT_EQ(first[3], "  " + std::string(PATH_BOOT_VOLUME_NAME) + ":" + home.path() + "/two/x.vylpat");
    EXPECT_EQ(locate("x", {kJson}), "one/x.vylpat");
    EXPECT_EQ(posted().size(), 4u) << "later lookups post nothing";
    EXPECT_EQ(locate("X.VYLPAT"), "one/x.vylpat") << "keys are lower case, the answer as on disk";

    // Taking away the folder that lost changes nothing; taking away the winner as well leaves no
    // file to answer. The cache is not built again in between, so path_removepath itself has to
    // reach it.
    path_removepath(id("two"));
    EXPECT_EQ(locate("x.vylpat"), "one/x.vylpat");
    path_removepath(id("one"));
    EXPECT_EQ(locate("x.vylpat"), "miss: x.vylpat");
}

// The rank in the wanted list beats the order of the folders: for "x" with JSON before text,
// two/x.vylpat wins although folder "one" comes earlier on the path. With the list turned round,
// one/x.txt wins.
TEST_F(PathCache, TypedLookupsRankByTheWantedList)
{
    home.file("one/x.txt", "text");
    home.file("two/x.vylpat", "{}");
    home.file("two/y.vylpat", "{}");
    home.file("three/y", "{}");
    home.file("three/.hidden.vylpat", "{}");
    // A folder inside a searched folder is no file entry, so asking for its name must miss. The
    // other node_modules, beside "three", is put on the search path itself, and its z.vylpat must
    // still not be found.
    home.folder("three/node_modules");
    home.file("node_modules/z.vylpat", "{}");
    for (const char *folder : {"one", "two", "three", "node_modules"})
        search(folder);
    path_buildcache();
    struct Case {
        const char *asked;
        // The arrays behind these lists live as long as cases, because the braces below initialise
        // the members directly. A Case copied out of this scope would refer to arrays that are
        // gone.
        std::initializer_list<t_fourcc> types;
        const char *answer;
    } cases[] = {
        {"x", {kJson, kText}, "two/x.vylpat"},
        {"x", {kText, kJson}, "one/x.txt"},
        {"x", {kText}, "one/x.txt"},
        {"y", {kJson}, "two/y.vylpat"}, /* "y" has no type of its own here */
        {".hidden.vylpat", {}, "miss: .hidden.vylpat"},
        {"z.vylpat", {}, "miss: z.vylpat"},
        {"node_modules", {}, "miss: node_modules"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(locate(c.asked, c.types), c.answer) << c.asked;
    long folders = 0, files = 0, bases = 0;
    pathcache_fast_counts(path_getcache(), &folders, &files, &bases);
    EXPECT_EQ(folders, 3) << "node_modules is never cached";
}

// Nothing rebuilds the cache between the deletions and the lookups, so the lookups themselves have
// to notice that a file is gone.
TEST_F(PathCache, FilesGoneFromDiskAreDropped)
{
    const std::string first = home.file("one/x.vylpat", "{}");
    home.file("two/x.vylpat", "{}");
    const std::string only = home.file("two/solo.vylpat", "{}");
    search("one");
    search("two");
    path_buildcache();
    long before = 0, after = 0;
    pathcache_fast_counts(path_getcache(), nullptr, &before, nullptr);
    std::filesystem::remove(first);
    std::filesystem::remove(only);
    EXPECT_EQ(locate("x", {kJson}), "two/x.vylpat") << "the base key answers another file";
    EXPECT_EQ(locate("solo.vylpat"), "miss: solo.vylpat") << "the full key fails";
    pathcache_fast_counts(path_getcache(), nullptr, &after, nullptr);
    // Two files were deleted but the count falls by one: the walk over the base key "x" frees the
    // entry of one/x.vylpat, while the failed lookup by full name leaves the count alone.
    EXPECT_EQ(after, before - 1) << "the entry found gone in the walk is freed";
}

TEST_F(PathCache, SingleFilesAndAPathCacheOfItsOwn)
{
    t_pathcache_fast *cache = pathcache_fast_new(0);
    const std::string file = home.file("loose/alone.vylpat", "{}");
    const t_pathid loose = id("loose");
    EXPECT_EQ(pathcache_fast_addfile(cache, "alone.vylpat", loose, 0), 0);
    // The buffer is both question and answer: "alone" goes in and the full file name comes back.
    // It therefore needs MAX_PATH_CHARS, and has to be filled again before the next lookup.
    char name[MAX_PATH_CHARS] = "alone";
    t_pathid path = 0;
    t_fourcc type = 0;
    const t_fourcc json = kJson;
    ASSERT_EQ(pathcache_fast_locatefile(cache, name, &path, &type, &json, 1), 0);
    EXPECT_STREQ(name, "alone.vylpat");
    EXPECT_EQ(path, loose);
    EXPECT_EQ(type, kJson);
    EXPECT_EQ(pathcache_fast_removefileinfolder(cache, "alone.vylpat", loose), 0);
    std::strcpy(name, "alone.vylpat");
    // Returns 1 for a name not found; the null list with count 0 sets no wish for a type.
    EXPECT_EQ(pathcache_fast_locatefile(cache, name, &path, &type, nullptr, 0), 1);
    EXPECT_EQ(pathcache_fast_addfolder(cache, id(".dot")), -1);
    EXPECT_EQ(pathcache_fast_containsfolder(cache, loose), 0);
    pathcache_fast_free(cache);
}

TEST_F(PathCache, LookupsOnManyThreadsWhileTheSearchPathChanges)
{
    for (int i = 0; i < 8; ++i)
        home.file("f" + std::to_string(i) + "/x" + std::to_string(i) + ".vylpat", "{}");
    search("f0");
    path_buildcache();
    std::atomic<bool> stop{false};
    std::atomic<long> hits{0};
    std::vector<std::thread> readers;
    // Odd threads and thread 0 ask for x0, whose folder f0 stays on the path throughout, so they
    // have a steady target. Threads 2, 4 and 6 ask for files whose folders come and go, so a miss
    // is a normal result for them and is not counted.
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&, t] {
            const t_fourcc json = kJson;
            while (!stop) {
                char name[MAX_PATH_CHARS];
                // Written again on each turn, since a successful lookup replaces the name in
                // place.
                std::snprintf(name, sizeof name, "x%d", t % 2 ? 0 : t);
                t_pathid path = 0;
                t_fourcc type = 0;
                if (locatefile_extended(name, &path, &type, &json, 1) == 0)
                    ++hits;
            }
        });
    for (int round = 0; round < 30; ++round)
        for (int i = 1; i < 8; ++i) {
            const t_pathid folder = id("f" + std::to_string(i));
            path_build(path_listhead(PATHLIST_SEARCH), folder, 0);
            path_removepath(folder);
        }
    // The readers use locals of this test by reference and look in the cache that TearDown frees,
    // so they must be stopped and joined before the test returns.
    stop = true;
    for (std::thread &r : readers)
        r.join();
    EXPECT_GT(hits.load(), 0);
}

} // namespace
