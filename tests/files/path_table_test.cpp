// Path ids: handing them out in order, growing the table, refusing what the
// table does not serve, keeping a renamed folder's id, and many threads
// naming folders while the table grows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "path_internal.h"
#include "temp_home.h"
#include "vyl/internal/path.h"
#include "vyl/vyl.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/pathobject.h"

namespace {

t_pathid id_of(const std::string &folder)
{
    t_pathid id = 0;
    char name[MAX_PATH_CHARS];
    EXPECT_EQ(path_frompathname(folder.c_str(), &id, name), 0) << folder;
    EXPECT_STREQ(name, "");
    return id;
}

/* Ids are given out from the first slot only in a fresh table, which each
   test has when it runs in a process of its own. */
bool fresh_table()
{
    return path_indexlookup(-1) == nullptr;
}

TEST(PathTable, IdsInOrderAndAgainForTheSameFolder)
{
    if (!fresh_table())
        GTEST_SKIP() << "the table is in use; run this test alone";
    TempHome home;
    const std::string a = home.folder("a"), b = home.folder("b");
    EXPECT_EQ(id_of(a), -1);
    EXPECT_EQ(id_of(b), -2);
    EXPECT_EQ(id_of(a + "/"), -1);
    EXPECT_EQ(id_of(a + "/../a"), -1);

    FSRef ref;
    ASSERT_EQ(path_tofsref(-1, nullptr, &ref), 0);
    EXPECT_EQ(path_fromfsref(&ref), -1);

    char name[MAX_PATH_CHARS];
    t_pathid parent = 0;
    ASSERT_EQ(path_getname(-2, name, &parent), 0);
    EXPECT_STREQ(name, "b");
    EXPECT_EQ(parent, id_of(home.path()));
    t_pathid sub = 0;
    home.folder("a/inner");
    ASSERT_EQ(path_getpath(-1, "inner", &sub), 0);
    EXPECT_EQ(id_of(a + "/inner"), sub);
}

TEST(PathTable, GrowsBy512WhenFull)
{
    if (!fresh_table())
        GTEST_SKIP() << "the table is in use; run this test alone";
    TempHome home;
    for (int i = 1; i <= 1023; ++i)
        ASSERT_EQ(id_of(home.folder("f" + std::to_string(i))), -i);
    EXPECT_EQ(vyl::files::path_table_slots(), 1024);
    EXPECT_EQ(id_of(home.folder("one more")), -1024);
    EXPECT_EQ(vyl::files::path_table_slots(), 1536);
}

// A folder made and taken away again gives its id back, with the ids of
// the folders that were inside it; a folder beside it keeps its id.
TEST(PathTable, AForgottenFolderGivesBackItsIdAndThoseInsideIt)
{
    TempHome home;
    const t_pathid beside = id_of(home.folder("beside"));
    const t_pathid gone = id_of(home.folder("gone")), inner = id_of(home.folder("gone/inner"));
    const t_pathid similar = id_of(home.folder("gone_too"));
    std::filesystem::remove_all(home.path() + "/gone");
    path_forgetfolder(gone);
    EXPECT_EQ(path_indexlookup(gone), nullptr);
    EXPECT_EQ(path_indexlookup(inner), nullptr);
    EXPECT_NE(path_indexlookup(similar), nullptr) << "only folders inside it";
    EXPECT_EQ(id_of(home.folder("beside")), beside);
    const t_pathid next = id_of(home.folder("new")), after = id_of(home.folder("new/inner"));
    EXPECT_TRUE((next == gone && after == inner) || (next == inner && after == gone));
    path_forgetfolder(0); // names no folder: nothing
}

TEST(PathTable, RefusesWhatItDoesNotServe)
{
    TempHome home;
    t_pathobject po;
    EXPECT_EQ(pathobject_frompath(&po, 5), -1);    /* a collective's */
    EXPECT_EQ(pathobject_frompath(&po, -30000), -1);
    EXPECT_EQ(pathobject_fromstring(&po, home.file("plain", "x").c_str()), -1); /* not a folder */
    t_pathid id = 0;
    char name[MAX_PATH_CHARS];
    EXPECT_EQ(path_frompathname((home.path() + "/missing").c_str(), &id, name), -1);
    EXPECT_EQ(path_frompotentialpathname((home.path() + "/missing").c_str(), &id, name), 0);
    EXPECT_STREQ(name, "missing");
    EXPECT_EQ(id, id_of(home.path()));
    EXPECT_EQ(path_frompotentialpathname((home.path() + "/no/such").c_str(), &id, name), -1);
    EXPECT_EQ(path_topathname(id, "missing", name), -1);
    EXPECT_EQ(path_topotentialname(id, "missing", name, 0), 0);
    EXPECT_EQ(std::string(name), "Macintosh HD:" + home.path() + "/missing");
}

TEST(PathTable, RenamedFolderKeepsItsId)
{
    TempHome home;
    const std::string old_name = home.folder("before");
    t_pathid id = id_of(old_name);
    const std::string new_name = home.path() + "/after";
    ASSERT_EQ(std::rename(old_name.c_str(), new_name.c_str()), 0);
    EXPECT_EQ(id_of(new_name), id);
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_topathname(id, "", name), 0);
    EXPECT_EQ(std::string(name), "Macintosh HD:" + new_name);

    /* A new folder under the old name is another folder. */
    home.folder("before");
    EXPECT_NE(id_of(old_name), id);
    EXPECT_EQ(id_of(new_name), id);

    /* The other order: the old name is taken again before the moved
       folder is named anew. */
    const std::string first = home.folder("first");
    t_pathid first_id = id_of(first);
    ASSERT_EQ(std::rename(first.c_str(), (home.path() + "/moved").c_str()), 0);
    home.folder("first");
    EXPECT_NE(id_of(first), first_id);
    EXPECT_EQ(id_of(home.path() + "/moved"), first_id);
}

// The id of a folder renamed in place keeps naming it before anyone looks
// the new name up; one moved to another folder names nothing.
TEST(PathTable, RenamedFolderIsFoundInItsOldParent)
{
    TempHome home;
    const std::string old_name = home.folder("parent/before");
    const t_pathid id = id_of(old_name);
    const std::string new_name = home.path() + "/parent/after";
    ASSERT_EQ(std::rename(old_name.c_str(), new_name.c_str()), 0);
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_topathname(id, "", name), 0);
    EXPECT_EQ(std::string(name), "Macintosh HD:" + new_name);
    ASSERT_EQ(path_getname(id, name, nullptr), 0);
    EXPECT_STREQ(name, "after");
    EXPECT_EQ(id_of(new_name), id);

    home.folder("elsewhere");
    ASSERT_EQ(std::rename(new_name.c_str(), (home.path() + "/elsewhere/after").c_str()), 0);
    std::strcpy(name, "unchanged");
    EXPECT_EQ(path_getname(id, name, nullptr), -1);
    EXPECT_EQ(path_topathname(id, "", name), -1);
    EXPECT_EQ(path_topotentialname(id, "x", name, 0), -1);
    EXPECT_STREQ(name, "");
}

TEST(PathTable, FileNamesParseIntoFolderAndName)
{
    TempHome home;
    const std::string file = home.file("docs/note.txt", "hi");
    t_pathid id = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(("Macintosh HD:" + file).c_str(), &id, name), 0);
    EXPECT_STREQ(name, "note.txt");
    EXPECT_EQ(id, id_of(home.path() + "/docs"));
    EXPECT_EQ(path_exists(id, "note.txt"), 1);
    EXPECT_EQ(path_exists(id, "other.txt"), 0);
    ASSERT_EQ(path_topathname(id, "note.txt", name), 0);
    EXPECT_EQ(std::string(name), "Macintosh HD:" + file);

    t_fileref ref;
    ASSERT_EQ(fileref_fromstring(&ref, file.c_str()), 0);
    EXPECT_EQ(fileref_isfolder(&ref), 0);
    ASSERT_EQ(fileref_getname(&ref, name), 0);
    EXPECT_STREQ(name, "note.txt");
    EXPECT_EQ(fileref_fromstring(&ref, (home.path() + "/none").c_str()), -1);
}

TEST(PathTable, SymbolicLinksAreFollowedLikeAliases)
{
    TempHome home;
    const std::string target = home.file("real/x.txt", "x");
    const std::string link = home.path() + "/link.txt";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    t_fileref ref;
    ASSERT_EQ(fileref_fromstring_no_alias_resolution(&ref, link.c_str()), 0);
    long isfolder = -1, wasalias = -1;
    ASSERT_EQ(fileref_resolvealias(&ref, 1, &isfolder, &wasalias), 0);
    EXPECT_EQ(wasalias, 1);
    EXPECT_EQ(isfolder, 0);
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(fileref_getname(&ref, name), 0);
    EXPECT_STREQ(name, "x.txt");
    t_pathid id = 0;
    ASSERT_EQ(path_frompathname(link.c_str(), &id, name), 0);
    EXPECT_EQ(id, id_of(home.path() + "/real"));
}

/* Eight threads name folders (some shared, some their own) while the main
   thread keeps growing the table; every name must keep one id. */
TEST(PathTable, ThreadsNameFoldersWhileTheTableGrows)
{
    TempHome home;
    constexpr int kThreads = 8, kFolders = 40;
    for (int i = 0; i < kFolders; ++i)
        home.folder("shared" + std::to_string(i));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kFolders; ++i)
            home.folder("own" + std::to_string(t) + "_" + std::to_string(i));
    std::vector<std::vector<t_pathid>> shared(kThreads, std::vector<t_pathid>(kFolders));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (int i = 0; i < kFolders; ++i) {
                    t_pathid id = 0;
                    char name[MAX_PATH_CHARS];
                    path_frompathname((home.path() + "/shared" + std::to_string(i)).c_str(), &id, name);
                    shared[t][i] = id;
                    path_frompathname((home.path() + "/own" + std::to_string(t) + "_" + std::to_string(i)).c_str(),
                                      &id, name);
                    t_pathobject copy;
                    pathobject_frompath(&copy, id);
                    path_topathname(id, "", name);
                }
        });
    for (long slots = vyl::files::path_table_slots() + 512; slots <= 8192; slots += 512)
        path_allocate_internal(slots, 1);
    for (auto &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(shared[t], shared[0]);
    for (t_pathid id : shared[0])
        EXPECT_LT(id, 0);
}

} // namespace
