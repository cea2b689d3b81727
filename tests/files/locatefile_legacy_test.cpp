// The older lookups (one type and creator; legacy patcher types) along the
// default path and the search path, the type and creator stored with a
// file, which win when wanted, and single files added to and taken out of
// the search path through the fast path cache.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "locate_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/fileformat.h"
#include "vyl/locatefile_legacy.h"
#include "vyl/internal/object.h"
#include "vyl/path_singlefiles.h"
#include "vyl/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/symbol.h"

namespace fs = std::filesystem;

namespace {

using locatetest::kJson;
using locatetest::kText;

// Runs the older lookup calls against path lists shared by the whole process. Each test writes
// files under its own temporary home, turns their folders into ids, links those folders into the
// default or search list, and checks what the lookups answer. A folder that is on neither list can
// be reached only by id or as a singly added file. Whatever a test links or caches, TearDown takes
// out again, so the next test starts with empty lists.
class Legacy : public ::testing::Test {
protected:
    void SetUp() override { fileformat_init(); }
    void TearDown() override
    {
        // The cache goes first, while the links of both lists are still in place.
        path_freecache();
        // The head is read anew on each pass, because path_remove changes the list. The inner loop
        // ends once the head is null, so each path_remove call has to take an entry out.
        for (long kind : {PATHLIST_SEARCH, PATHLIST_DEFAULT})
            while (t_pathlink *first = *path_listhead(kind))
                path_remove(path_listhead(kind), first->path, 0);
        path_freeunlinked();
    }
    t_pathid id(const std::string &relative) { return locatetest::folder_id(home, relative); }

    /* Whether this file system keeps user attributes (tmpfs may not). */
    bool keeps_attributes(const std::string &file)
    {
        // The attribute is removed straight away, so the file goes into the test without a stray
        // one. If either call fails, the answer is false.
        return setxattr(file.c_str(), "user.vyl.probe", "x", 1, 0) == 0 &&
               removexattr(file.c_str(), "user.vyl.probe") == 0;
    }

    // Built before SetUp and destroyed after TearDown, so the lists are emptied while this object
    // still exists.
    TempHome home;
};

TEST_F(Legacy, StoredTypesWinWhenWantedAndTheSuffixDecidesOtherwise)
{
    // The suffix stands for 'JSON', while the type stored below is 'TEXT'. As the two disagree,
    // each answer shows which of them was used.
    const std::string file = home.file("a/data.vylpat", "{}");
    // Has to come before the stored type is written, since GTEST_SKIP leaves the test body and the
    // assertions after it would fail without attributes.
    if (!keeps_attributes(file))
        GTEST_SKIP() << "no user attributes on this file system";
    const t_pathid a = id("a");
    t_path_fileinfo info = {kText, vyl_fourcc("ttxt"), 0, 0};
    ASSERT_EQ(path_setfileinfo("data.vylpat", a, &info), 0);
    t_path_fileinfo read;
    ASSERT_EQ(path_fileinfo("data.vylpat", a, &read), 0);
    EXPECT_EQ(read.type, kText);
    EXPECT_EQ(read.creator, vyl_fourcc("ttxt"));
    // The wanted list holds only 'JSON', so the stored 'TEXT' is passed over, the type comes from
    // the suffix, and the stored creator is dropped along with it.
    ASSERT_EQ(path_extendedfileinfo("data.vylpat", a, &read, &kJson, 1, 0), 0);
    EXPECT_EQ(read.type, kJson) << "a stored type outside the wanted list is ignored";
    EXPECT_EQ(read.creator, 0u);

    // The calls so far named the folder by its id. The lookups below get only a name, so the
    // folder must be on the default path first.
    path_build(path_listhead(PATHLIST_DEFAULT), a, 0);
    char name[MAX_PATH_CHARS] = "data.vylpat";
    t_pathid found = 0;
    EXPECT_EQ(locatefiletype(name, &found, kText, vyl_fourcc("ttxt")), 0);
    EXPECT_EQ(found, a);
    // Same name and type as the hit above, so only the creator can cause the miss.
    EXPECT_EQ(locatefiletype(name, &found, kText, vyl_fourcc("nope")), 1) << "the creator must match";
    EXPECT_EQ(locatefiletype(name, &found, 0, 0), 0) << "type 0 takes any";

    EXPECT_EQ(path_setfileinfo("absent", a, &info), -1);
    EXPECT_EQ(path_setfileinfo("data.vylpat", 5, &info), -1) << "no collective volumes";
}

TEST_F(Legacy, LegacyPatcherLookupsAlongTheSearchPath)
{
    home.file("lib/old.vyb", "binary");
    home.file("lib/text.txt", "text");
    home.file("lib/p.vylpat", "{}");
    const t_pathid lib = id("lib");
    // Only the search list gets the folder. The default list stays empty, so the hits below come
    // from the search path.
    path_build(path_listhead(PATHLIST_SEARCH), lib, 1);
    // Starts at a value that is neither expected answer, so a lookup that left it unwritten would
    // fail the checks for 1 and 0.
    short compact = -1;
    t_pathid found = 0;
    char name[MAX_PATH_CHARS] = "old.vyb";
    t_fourcc type = 0;
    ASSERT_EQ(locatefile(name, &found, &compact), 0);
    EXPECT_EQ(found, lib);
    EXPECT_EQ(compact, 1);
    // The name is written afresh before each lookup, because lookups work in the caller's buffer.
    std::strcpy(name, "text.txt");
    ASSERT_EQ(locatefile(name, &found, &compact), 0);
    EXPECT_EQ(compact, 0);
    std::strcpy(name, "p.vylpat");
    EXPECT_EQ(locatefile(name, &found, &compact), 1) << "a 'JSON' patcher is not a legacy one";
    EXPECT_EQ(path_getvylfiletype("text.txt", lib, &type), 0);
    EXPECT_EQ(type, kText);
    EXPECT_EQ(path_fileisresource("p.vylpat", 0), 0);
    EXPECT_EQ(path_collpathnamefrompath(3, &found, name), -1);
}

t_atomarray *names_of(std::initializer_list<std::string> names)
{
    // Room for four names. The loop below does not check the count, so a test with more names
    // needs a larger array.
    t_atom atoms[4];
    long n = 0;
    for (const std::string &name : names)
        atom_setsym(atoms + n++, gensym(name.c_str()));
    // The caller owns the new array and releases it with object_free.
    return atomarray_new(n, atoms);
}

TEST_F(Legacy, SingleFilesComeAndGoWithoutTheirFolder)
{
    const std::string single = home.file("loose/one.vylpat", "{}");
    const std::string other = home.file("loose/two.vylpat", "{}");
    home.file("lib/inlib.vylpat", "{}");
    const t_pathid loose = id("loose"), lib = id("lib");
    // The file exists and its folder is on no list, so the missing cache is the only reason for
    // the refusal. Once the cache is built, the same call succeeds.
    EXPECT_EQ(path_addfile(single.c_str()), -1) << "nothing before the fast path cache";
    // Only lib is linked. The folder loose never is, so an answer from loose can only come from a
    // file added singly.
    path_build(path_listhead(PATHLIST_SEARCH), lib, 1);
    path_buildcache();

    ASSERT_EQ(path_addfile(single.c_str()), 0);
    EXPECT_EQ(locatetest::located(home, "one", {kJson}), "loose/one.vylpat");
    EXPECT_EQ(locatetest::located(home, "two", {kJson}), "miss: two") << "the folder stays out";
    EXPECT_EQ(path_addfile((home.path() + "/lib/inlib.vylpat").c_str()), -1) << "its folder is in the search path";
    EXPECT_EQ(path_removefile((home.path() + "/lib/inlib.vylpat").c_str()), -1) << "nor is it taken out";
    EXPECT_EQ(locatetest::located(home, "inlib", {kJson}), "lib/inlib.vylpat");

    // The file goes from disk before it is taken out, so the removal has to work from what was
    // recorded when it was added.
    fs::remove(single);
    ASSERT_EQ(path_removefile(single.c_str()), 0) << "the user's file is taken out even when gone";
    EXPECT_EQ(locatetest::located(home, "one", {kJson}), "miss: one");
    EXPECT_EQ(path_removefile(single.c_str()), -1) << "a gone file that is no longer known";
    EXPECT_EQ(path_addfile(single.c_str()), -1) << "a file that is gone";

    // The second name is the file deleted above. Adding the pair answers 1 and still makes "two"
    // known; removing the pair answers 0, though "one" was no longer known.
    t_atomarray *both = names_of({other, single});
    EXPECT_EQ(path_addfiles(both), 1);
    EXPECT_EQ(locatetest::located(home, "two", {kJson}), "loose/two.vylpat");
    EXPECT_EQ(path_removefiles(both), 0);
    EXPECT_EQ(locatetest::located(home, "two", {kJson}), "miss: two");
    object_free(both);
    (void)loose;
}

} // namespace
