// The help of a patcher file used as an object: the help patcher named
// after the file (".vylhelp" before ".help"), else the help of the box's
// class, "patcher" for a typed object box.  Each help fixture prints its
// own tag when it loads, so the log says which one opened.
#include <string>
#include <vector>

#include "refpage_fixtures.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/post.h"

namespace {

/* The same in the older text form, which ".help" files hold. */
std::string old_printing_patcher(const std::string &tag)
{
    // The connect lines number the boxes from the last one back: print is 0, t is 1 and loadbang
    // is 2. So "2 0 1 0" joins loadbang to t and "1 0 0 0" joins t to print, which prints the tag
    // on loading.
    return "#N vpatcher 10 20 310 220;\n#P newex 20 20 60 196617 loadbang;\n#P newex 20 60 110 196617 t " + tag +
           ";\n#P newex 20 100 40 196617 print;\n#P connect 2 0 1 0;\n#P connect 1 0 0 0;\n#P pop;\n";
}

// Gives each test an empty patcher to make its boxes in, and a way to add files that name lookups
// will find.
class PatcherFileHelp : public RefpageTest {
protected:
    void SetUp() override
    {
        RefpageTest::SetUp();
        g_vyl_mirrortoconsole = 1;
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        ASSERT_NE(patcher, nullptr);
    }

    void TearDown() override
    {
        object_free(patcher);
        RefpageTest::TearDown();
    }

    // The path cache is emptied and rebuilt after each file, because a file written after the
    // cache was built could otherwise be missed by a lookup by name.
    void file(const std::string &name, const std::string &text)
    {
        home.file("pages/" + name, text);
        path_freecache();
        path_buildcache();
    }

    t_object *patcher = nullptr;
};

TEST_F(PatcherFileHelp, TheFileNamesItsHelpElseTheBoxClassDoes)
{
    // Both class helps are there in each case, so a case that opens the file's own help also shows
    // that it wins over the class's.
    file("patcher.vylhelp", printing_patcher("w41patcherhelp"));
    file("bpatcher.vylhelp", printing_patcher("w41bpatcherhelp"));
    const struct {
        const char *name;
        bool current, older;
        const char *boxtext, *opened;
    } cases[] = {
        {"w41both", true, true, "w41both", "w41both.vylhelp"},
        {"w41older", false, true, "w41older", "w41older.help"},
        {"w41bare", false, false, "w41bare", "w41patcherhelp"},
        {"w41framed", false, false, "@vylclass bpatcher @name w41framed.vylpat", "w41bpatcherhelp"},
    };
    for (const auto &c : cases) {
        const std::string name = c.name;
        file(name + ".vylpat", R"({"patcher": {"rect": [0, 0, 100, 100], "boxes": [], "lines": []}})");
        if (c.current)
            file(name + ".vylhelp", printing_patcher(name + ".vylhelp"));
        if (c.older)
            file(name + ".help", old_printing_patcher(name + ".help"));
        // A text starting with "@" is a list of attributes that names the class itself; any other
        // is what a user would type into an object box. The "%s" keeps the text from being read as
        // a format.
        t_object *box = *c.boxtext == '@' ? newobject_sprintf(patcher, "%s", c.boxtext)
                                           : newobject_fromboxtext(patcher, c.boxtext);
        ASSERT_NE(box, nullptr) << name;
        t_object *inner = jbox_get_object(box);
        ASSERT_TRUE(jpatcher_is_patcher(inner)) << name;
        LogCapture log;
        object_openhelp(inner);
        // The whole list is compared, so opening a second help patcher beside the right one fails
        // as well.
        EXPECT_EQ(tags_printed(log, "w41"), std::vector<std::string>{c.opened}) << name;
        EXPECT_FALSE(log.holds("no help file found")) << name;
    }
}

TEST_F(PatcherFileHelp, WithoutAnyHelpTheBorrowedNameIsPosted)
{
    file("w41lone.vylpat", R"({"patcher": {"rect": [0, 0, 100, 100], "boxes": [], "lines": []}})");
    t_object *box = newobject_fromboxtext(patcher, "w41lone");
    ASSERT_NE(box, nullptr);
    LogCapture log;
    object_openhelp(jbox_get_object(box));
    // The message names the class whose help was tried last, not the file w41lone. This test must
    // not write a patcher.vylhelp, or that would open instead.
    EXPECT_TRUE(log.holds("no help file found for patcher"));
}

TEST_F(PatcherFileHelp, ASubpatcherIsNotTakenForAFileOfItsName)
{
    // The help file exists, so only the kind of box can keep it shut: in "p w41sub" the word is
    // the subpatcher's name and no file stands behind it.
    file("w41sub.vylhelp", printing_patcher("w41sub.vylhelp"));
    t_object *box = newobject_fromboxtext(patcher, "p w41sub");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(jpatcher_is_patcher(jbox_get_object(box)));
    LogCapture log;
    object_openhelp(jbox_get_object(box));
    EXPECT_TRUE(tags_printed(log, "w41").empty());
}

} // namespace
