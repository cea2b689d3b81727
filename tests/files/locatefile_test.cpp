// Locating files by name and wanted types: path names first, the patcher's
// own folder before the default path, the default path with suffix
// substitution, complete searching along the search path, and the name
// buffer's contents after hits and misses.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

#include "locate_fixtures.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/symbol.h"

namespace {

using locatetest::kJson;
using locatetest::kText;

/* A stand-in patcher that is its own top patcher and knows its folder. */
struct Patcher {
    // First member, so a pointer to the object and a pointer to the Patcher hold the same address.
    // The cast from object_alloc and the pointer given to the event context rely on this.
    t_object ob;
    t_object *top;
    // Holds the folder's path id, widened to the type that the "vol" attribute is declared with.
    t_atom_long vol;
};

// The caller owns the result and frees it with object_free.
Patcher *new_patcher(t_pathid folder)
{
    // A static local, so the class is built and registered on the first call and reused by later
    // ones.
    static t_class *c = [] {
        // The constructor does nothing, because instances come straight from object_alloc and are
        // filled in below. The plus sign turns the lambda into a plain function pointer for the
        // cast.
        t_class *k = class_new("locate_patcher_test", reinterpret_cast<method>(+[]() -> void * { return nullptr; }),
                               nullptr, sizeof(Patcher), nullptr, 0, 0);
        // The lookup code knows nothing of this struct. The attributes give it the top patcher and
        // the folder by name, read at these offsets.
        class_addattr(k, attr_offset_new("toppatcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(Patcher, top)));
        class_addattr(k, attr_offset_new("vol", gensym("long"), 0, nullptr, nullptr, offsetof(Patcher, vol)));
        class_register(gensym("nobox"), k);
        return k;
    }();
    auto *p = static_cast<Patcher *>(object_alloc(c));
    p->top = &p->ob;
    p->vol = folder;
    return p;
}

class Locate : public ::testing::Test {
protected:
    void SetUp() override
    {
        fileformat_init();
        vyl::console::clear();
    }
    // Also called by hand in the middle of one test, so it must stay repeatable and leave the
    // files in the home alone.
    void TearDown() override
    {
        // Complete searching is a switch outside the fixture. Left on, it would break the check
        // that it is off by default.
        locatefile_setcompletesearching(0);
        for (long kind : {PATHLIST_SEARCH, PATHLIST_DEFAULT})
            while (t_pathlink *first = *path_listhead(kind))
                path_remove(path_listhead(kind), first->path, 0);
        path_freeunlinked();
    }

    t_pathid id(const std::string &relative) { return locatetest::folder_id(home, relative); }

    std::string locate(const std::string &asked, std::initializer_list<t_fourcc> types = {})
    {
        return locatetest::located(home, asked, types);
    }

    TempHome home;
};

TEST_F(Locate, DefaultPathWithSuffixSubstitution)
{
    home.file("a/foo.vylpat", "{}");
    home.file("a/notes.txt", "words");
    home.file("a/plain", "text");
    // The bare names below are looked up in this folder.
    path_setdefault(id("a"), 0);
    // One row for each rule. "foo" wanting 'JSON' or 'TEXT' gains a suffix and becomes foo.vylpat;
    // wanting only 'TEXT' it misses, as no foo with a text suffix exists. A doubled suffix is not
    // cut back to one that would match.
    struct Case {
        const char *asked;
        std::initializer_list<t_fourcc> types;
        const char *answer;
    } cases[] = {
        {"foo", {kJson, kText}, "a/foo.vylpat"},
        {"foo.vylpat", {kJson}, "a/foo.vylpat"},
        {"foo.vylpat.vylpat", {kJson}, "miss: foo.vylpat.vylpat"},
        {"foo", {kText}, "miss: foo"},
        {"notes.txt", {kText}, "a/notes.txt"},
        {"notes", {kJson, kText}, "a/notes.txt"},
        {"plain", {}, "a/plain"},
        {"absent", {kJson}, "miss: absent"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(locate(c.asked, c.types), c.answer) << c.asked;
}

TEST_F(Locate, PathNamesComeFirstAndMissesKeepTheName)
{
    const std::string file = home.file("b/foo.vylpat", "{}");
    home.file("a/foo.vylpat", "{}");
    // The default folder holds a file of the same name, so a lookup that dropped the folder part
    // would answer "a/foo.vylpat" and fail.
    path_setdefault(id("a"), 0);
    EXPECT_EQ(locate(file, {kJson}), "b/foo.vylpat");
    // There is a foo.vylpat on the default path, yet a path name that leads nowhere does not fall
    // back to it.
    EXPECT_EQ(locate("/x/y/foo", {kJson}), "miss: /x/y/foo");
    EXPECT_EQ(locate(home.path() + "/b/absent", {}), "miss: " + home.path() + "/b/absent");
}

TEST_F(Locate, PatcherFolderBeforeTheDefaultPath)
{
    home.file("A/abs.vylpat", "{}");
    home.file("B/abs.vylpat", "{}");
    const t_pathid a = id("A");
    path_setdefault(id("B"), 0);
    Patcher *p = new_patcher(a);
    // While this context is open the patcher's folder A is tried first. Once it has ended, the
    // same name comes from B.
    eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, &p->ob);
    EXPECT_EQ(locate("abs", {kJson}), "A/abs.vylpat");
    EXPECT_EQ(path_getdefault(), id("B")) << "the default path is left alone";
    eventcontext_end();
    EXPECT_EQ(locate("abs", {kJson}), "B/abs.vylpat");

    // Empties the lists by hand to get a state with no default path. The files and the patcher
    // stay as they are.
    TearDown();
    eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, &p->ob);
    EXPECT_EQ(locate("abs", {kJson}), "A/abs.vylpat");
    EXPECT_EQ(path_getdefault(), a) << "without a default the patcher's folder becomes it";
    eventcontext_end();
    // Freed only after the context has ended, since the context was given a pointer to this
    // object.
    object_free(p);
}

TEST_F(Locate, CompleteSearchingWalksTheSearchPath)
{
    home.file("one/x.vylpat", "{}");
    home.file("two/x.vylpat", "{}");
    home.file("two/y.txt", "text");
    // The order matters: both folders hold x.vylpat, and the one linked first gives the answer.
    path_build(path_listhead(PATHLIST_SEARCH), id("one"), 0);
    path_build(path_listhead(PATHLIST_SEARCH), id("two"), 0);
    EXPECT_EQ(locate("x", {kJson}), "miss: x") << "off by default";
    locatefile_setcompletesearching(1);
    EXPECT_EQ(locate("x", {kJson}), "one/x.vylpat");
    EXPECT_EQ(locate("x.vylpat", {}), "one/x.vylpat");
    // Only the second folder has y, so the walk must go on past the first. 'JSON' gives no match
    // and 'TEXT' finds y.txt.
    EXPECT_EQ(locate("y", {kJson, kText}), "two/y.txt");
}

TEST_F(Locate, PathChangedAndFileInformation)
{
    const std::string file = home.file("a/gone.vylpat", "{}");
    const t_pathid a = id("a");
    path_setdefault(a, 0);
    EXPECT_EQ(updatepath_pathhaschanged("gone.vylpat", a), 0);
    std::filesystem::create_directories(home.path() + "/c");
    // The new folder c is on no list, so a lookup by name cannot find the file there.
    std::filesystem::rename(file, home.path() + "/c/gone.vylpat");
    EXPECT_EQ(updatepath_pathhaschanged("gone.vylpat", a), 0) << "not found at all";

    // The link sits in the default folder and its target outside it, so an answer from c shows
    // that the link was followed.
    std::filesystem::create_symlink(home.path() + "/c/gone.vylpat", home.path() + "/a/link.vylpat");
    t_path_fileinfo info;
    ASSERT_EQ(path_fileinfo("link.vylpat", a, &info), 0);
    EXPECT_EQ(info.flags, PATH_FILEINFO_ALIAS);
    EXPECT_EQ(info.type, kJson);
    ASSERT_EQ(path_fileinfo("", id("c"), &info), 0);
    EXPECT_EQ(info.flags, PATH_FILEINFO_FOLDER);
    // A name that is absent from the folder gives -1.
    EXPECT_EQ(path_fileinfo("none", a, &info), -1);
    EXPECT_EQ(locate("link", {kJson}), "c/gone.vylpat") << "aliases resolve to their target";
}

} // namespace
