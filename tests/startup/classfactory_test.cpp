// The class factory behind the creator "#N": its order of search, what it
// posts and to whom, the load override, the patcher-file road and low
// memory.
#include "factory_fixtures.h"
#include "vyl/internal/classfactory.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/nametab.h"

namespace factorytest {
namespace {

using ClassFactory = FactoryTest;

// The arguments 1 and 2 arrive in the object as argc 2 and first 1. An empty reads() shows that no
// file was loaded on the way.
TEST_F(ClassFactory, LoadedClassAnswersAnyLetterCaseWithoutSearching)
{
    PostRecorder posts;
    auto *x = reinterpret_cast<Tfoo *>(create("TFOO", longs({1, 2})));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_classname(x), gensym("tfoo"));
    EXPECT_EQ(x->argc, 2);
    EXPECT_EQ(x->first, 1);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(reads().empty());
}

TEST_F(ClassFactory, RefusingConstructorGivesNullAtOnce)
{
    // A loadable patcher file is mapped to the same name as bait: if the factory went on searching
    // after the refusal, the file would show up in reads().
    nametab_add(gensym("tfoo"), gensym(write("tfoo.vylpat", R"({"patcher": {}})").c_str()), ps_, ps_);
    PostRecorder posts;
    // The argument -1 makes this test class's constructor refuse.
    EXPECT_EQ(create("tfoo", longs({-1})), nullptr);
    EXPECT_TRUE(rows().empty()) << "the constructor reports its own error";
    EXPECT_TRUE(reads().empty()) << "no file is searched for";
}

TEST_F(ClassFactory, UnknownNamePostsOneRowCreditedToTheBox)
{
    PostRecorder posts;
    EXPECT_EQ(create("xyz"), nullptr);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].text, "xyz: No such object");
    EXPECT_EQ(rows()[0].credited, box);
    EXPECT_EQ(rows()[0].kind, POST_KIND_ERROR);
}

TEST_F(ClassFactory, ClassBeatsAFileOfTheSameName)
{
    // The name table offers a valid file under the class's own name, so an object alone would not
    // prove which one won; the empty reads() does.
    nametab_add(gensym("tfoo"), gensym(write("x.vylpat", R"({"patcher": {}})").c_str()), ps_, ps_);
    EXPECT_NE(create("tfoo"), nullptr);
    EXPECT_TRUE(reads().empty());
}

TEST_F(ClassFactory, PatcherFileLoadsAsAnAbstractionAndLeavesTheOuterPatcherCurrent)
{
    std::string file = write("abs.vylpat", R"({"patcher": {"boxes": [], "lines": []}})");
    t_object *outer = box;
    // Any object will do as the current patcher, since the test only checks that the same pointer
    // is there again after the load.
    _sym_(pound_P)->s_thing = outer;
    // Reached by its file name, and through a name the table maps to it.
    nametab_add(gensym("absname"), gensym(file.c_str()), ps_, ps_);
    for (const std::string &name : {file, std::string("absname")}) {
        // Cleared on each pass so that the single expected read belongs to this name alone.
        reads().clear();
        t_object *made = create(name.c_str(), longs({7}));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(object_classname(made), gensym("jpatcher"));
        EXPECT_EQ(object_attr_getlong(made, gensym("abstraction")), 1) << "the file's tree is an abstraction";
        EXPECT_EQ(_sym_(pound_P)->s_thing, outer);
        ASSERT_EQ(reads().size(), 1u);
        EXPECT_EQ(reads()[0].type, vyl_fourcc("JSON"));
        // The one argument given to create, 7, is passed on to the file load.
        EXPECT_EQ(reads()[0].argc, 1);
    }
    // The symbol is global and would otherwise keep pointing at this test's box.
    _sym_(pound_P)->s_thing = nullptr;
}

TEST_F(ClassFactory, FailedPatcherFileIsNoSuchObject)
{
    std::string file = write("broken.vylpat", "{ not json");
    PostRecorder posts;
    EXPECT_EQ(create(file.c_str()), nullptr);
    // One read shows that the file was found and tried, so the failure comes from its contents,
    // yet it ends in the same message as an unknown name.
    EXPECT_EQ(reads().size(), 1u);
    EXPECT_EQ(rows_saying("broken.vylpat: No such object"), 1);
}

TEST_F(ClassFactory, LoadOverrideServesOneCallOnly)
{
    write("abs.vylpat", R"({"patcher": {}})");
    t_pathid where = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.c_str(), &where, rest), 0);
    // The bare name cannot be found by searching, so only this override lets the first call
    // succeed. The second call fails because the override has been used up.
    loader_setpath(vyl_fourcc("JSON"), where);
    EXPECT_NE(create("abs.vylpat"), nullptr);
    ASSERT_EQ(reads().size(), 1u);
    EXPECT_EQ(reads()[0].path, where);
    EXPECT_EQ(reads()[0].type, vyl_fourcc("JSON"));

    PostRecorder posts;
    EXPECT_EQ(create("abs.vylpat"), nullptr) << "the next call searches, and the bare name is not found";
    EXPECT_EQ(reads().size(), 1u);
    EXPECT_EQ(rows_saying("No such object"), 1);
}

TEST_F(ClassFactory, OverrideIsClearedEvenWhenTheClassAnswers)
{
    loader_setpath(vyl_fourcc("JSON"), 1);
    // The class answers without needing a file, but the pending override must be consumed all the
    // same.
    EXPECT_NE(create("tfoo"), nullptr);
    std::string file = write("abs.vylpat", R"({"patcher": {}})");
    EXPECT_NE(create(file.c_str()), nullptr);
    ASSERT_EQ(reads().size(), 1u);
    EXPECT_NE(reads()[0].path, 1) << "the override of the earlier call is gone";
}

TEST_F(ClassFactory, ReferencePageIsNeverLoaded)
{
    // Registers the ending as a known file type, so the page is not turned down merely for having
    // an unknown extension.
    fileformat_add(gensym(".vylref.xml"), gensym("TEXT"), 0, gensym("Reference page"), gensym("reffile"));
    std::string file = write("page.vylref.xml", "<vylobject/>");
    PostRecorder posts;
    EXPECT_EQ(create(file.c_str()), nullptr);
    EXPECT_TRUE(reads().empty());
    EXPECT_EQ(rows_saying("No such object"), 1);
}

TEST_F(ClassFactory, AnExternalFileThatDoesNotLoadMakesNoObject)
{
    // An empty file has the right ending but nothing to load, so the external loader fails and
    // posts its own row.
    std::string file = write("ext.vyo", "");
    PostRecorder posts;
    EXPECT_EQ(create(file.c_str()), nullptr);
    EXPECT_EQ(rows_saying("unable to load object bundle executable"), 1);
    EXPECT_EQ(rows_saying("No such object"), 0) << "the loader's own lines say what went wrong";
}

TEST_F(ClassFactory, LowMemoryMakesNothingAndSaysNothing)
{
    std::string file = write("abs.vylpat", R"({"patcher": {}})");
    PostRecorder posts;
    // The three calls cover a loaded class, an unknown name and a patcher file. The flag is
    // global, so it is cleared before the checks.
    g_vyl_memislow = 1;
    EXPECT_EQ(create("tfoo"), nullptr);
    EXPECT_EQ(create("xyz"), nullptr);
    EXPECT_EQ(create(file.c_str()), nullptr);
    g_vyl_memislow = 0;
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(reads().empty());
}

TEST_F(ClassFactory, LegacyConstructorReachedThroughItsFileName)
{
    // The table maps the name to another name and not to a path, and the object that comes back is
    // a jpatcher.
    nametab_add(gensym("oldpatcher"), gensym("vpatcher"), ps_, ps_);
    t_object *made = create("oldpatcher", longs({10, 20, 110, 220}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_classname(made), gensym("jpatcher"));
    EXPECT_EQ(g_vyl_newest, made);
}

TEST_F(ClassFactory, CheckNamesFindBoxClassesIgnoringCase)
{
    EXPECT_EQ(auxtable_checksym(gensym("TfOo")), gensym("tfoo"));
    EXPECT_EQ(auxtable_checksym(gensym("nothing_of_that_name")), nullptr);
    // A writable array, because the call takes a non-const string.
    char name[] = "TFOO";
    t_object *x = static_cast<t_object *>(auxtable_checkname(name, 0, nullptr));
    ASSERT_NE(x, nullptr);
    made.push_back(x);
    short found = 0;
    // A miss returns null and must leave found at 0.
    EXPECT_EQ(auxtable_search(&found, gensym("nothing_of_that_name"), 0, nullptr), nullptr);
    EXPECT_EQ(found, 0);
}

} // namespace
} // namespace factorytest
