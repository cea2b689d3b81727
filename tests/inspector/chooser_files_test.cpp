// The list box filling itself from a folder or the file database, its
// drag objects, and the preview player linked through its preview outlet
// (the stand-in "sfplay~").
#include <unistd.h>

#include "chooser_fixtures.h"
#include "vyl/jpatchline.h"

namespace {

using namespace choosertest;
using Lines = std::vector<std::string>;

class ChooserFiles : public ChooserTest {
protected:
    // The attributes in `more` are part of the box's text, so they hold before the first fill:
    // "@depth 50" already governs it.
    t_object *of_folder(const Folder &folder, const std::string &more = "")
    {
        t_object *box = chooser("@prefix " + folder.root() + " " + more);
        // Set after the box is made, when the recorders are wired, so that the populate report on
        // outlet 5 is heard.
        set_attr(box, "autopopulate", "1");
        return box;
    }
};

TEST_F(ChooserFiles, AFolderIsListedByTheFilesAttributes)
{
    Folder folder({"a.txt", "b.txt", "bravo.png", "sub/c.txt", "sub/deep/d.txt", ".hidden"});
    t_object *box = of_folder(folder);
    // The four are the three visible files and "sub"; the dot file and what lies inside "sub" are
    // not counted.
    EXPECT_EQ((Lines{"5: populate 4"}), outputs());
    EXPECT_EQ((Lines{"a.txt", "b.txt", "bravo.png", "sub"}), rows(box));
    struct Case {
        const char *attribute, *value;
        Lines items;
    } cases[] = {
        {"depth", "1", {"a.txt", "b.txt", "bravo.png", "sub", "sub/c.txt", "sub/deep"}},
        {"depth", "-1", {"a.txt", "b.txt", "bravo.png", "sub", "sub/c.txt", "sub/deep"}},
        {"types", "TEXT", {"a.txt", "b.txt", "sub/c.txt"}},
        {"filtertext", "b", {"b.txt"}}, // one character: first letters only
        {"types", "", {"b.txt", "bravo.png"}},
        {"filtertext", "txt", {"a.txt", "b.txt", "sub/c.txt"}},
        {"filtertext", "", {"a.txt", "b.txt", "bravo.png", "sub", "sub/c.txt", "sub/deep"}},
        {"showdotfiles", "1", {".hidden", "a.txt", "b.txt", "bravo.png", "sub", "sub/c.txt", "sub/deep"}},
        {"depth", "0", {".hidden", "a.txt", "b.txt", "bravo.png", "sub"}},
    };
    // The cases build on each other, so their order matters. "TEXT" still runs at depth -1 and
    // drops the folders and the png; "b" then leaves b.txt alone; clearing the types brings back
    // bravo.png but not "sub", which the filter still holds out. A longer filter such as "txt"
    // also matches inside a name.
    for (const Case &c : cases) {
        set_attr(box, c.attribute, c.value);
        EXPECT_EQ(c.items, rows(box)) << c.attribute << " " << c.value;
    }
}

TEST_F(ChooserFiles, EachRealFolderIsSearchedOncePerPopulate)
{
    Folder folder({"a.txt", "sub/b.txt"});
    // Both links lead back to the root, one from the root itself and one from "sub", so following
    // them would go round in circles.
    ASSERT_EQ(0, symlink(folder.root().c_str(), (folder.root() + "/up").c_str()));
    ASSERT_EQ(0, symlink(folder.root().c_str(), (folder.root() + "/sub/back").c_str()));
    // Depth 50 leaves room for many rounds, so the short list comes from not entering a folder
    // twice and not from the depth limit. The links themselves are still listed.
    t_object *box = of_folder(folder, "@depth 50");
    EXPECT_EQ((Lines{"a.txt", "sub", "sub/b.txt", "sub/back", "up"}), rows(box));
}

TEST_F(ChooserFiles, PrefixAndCollectionExcludeEachOther)
{
    Folder folder({"a.txt"});
    t_object *box = chooser("@collection things");
    set_attr(box, "prefix", folder.root());
    // The prefix reads back with a slash at its end, though it was set without one.
    EXPECT_EQ(folder.root() + "/", attr_text(box, "prefix"));
    EXPECT_EQ("", attr_text(box, "collection"));
    set_attr(box, "collection", "things");
    EXPECT_EQ("", attr_text(box, "prefix"));
    EXPECT_EQ("things", attr_text(box, "collection"));
    // Setting a file kind empties the collection too, just as setting a prefix does.
    set_attr(box, "filekind", "audiofile");
    EXPECT_EQ("", attr_text(box, "collection"));
}

TEST_F(ChooserFiles, FoldersThatCannotBeReadListNothing)
{
    LogCapture log;
    Folder folder({"a.txt"});
    t_object *box = chooser("@prefix " + folder.root() + "/nosuch @autopopulate 1");
    // `rows` reads the view made last, whichever box it is given, so this box is checked before
    // the second is made.
    EXPECT_EQ(Lines{}, rows(box)) << "a prefix naming no folder";
    t_object *gone = chooser("@prefix " + folder.root());
    // The folder vanishes between the making of the box and the fill. The destructor of `folder`
    // removes it again later, which does nothing for a path that is gone.
    std::filesystem::remove_all(folder.root());
    set_attr(gone, "autopopulate", "1");
    EXPECT_TRUE(log.holds("no folder"));
    EXPECT_EQ(Lines{}, rows(gone));
    (void)box;
}

TEST_F(ChooserFiles, ADatabaseQueryWithoutAnswerLeavesTheListEmpty)
{
    LogCapture log;
    t_object *box = chooser("@autopopulate 1");
    // An item added by hand shows that a search without results replaces the list and does not
    // merely add nothing.
    send(box, "append stale");
    set_attr(box, "collection", "My Things");
    EXPECT_EQ(Lines{}, rows(box));
    EXPECT_EQ((Lines{"5: populate 0"}), outputs());
    // A double quote in the name would end the quoted term early and widen
    // the query.
    set_attr(box, "collection", "a\\\" OR kind:any");
    EXPECT_TRUE(log.holds("chooser: cannot search for a\" OR kind:any"));
    EXPECT_EQ(Lines{}, rows(box));
}

TEST_F(ChooserFiles, ARowIsDraggedAsItsFile)
{
    Folder folder({"a.txt", "noext"});
    t_object *box = of_folder(folder);
    // Called for its flush, so that the view has its rows before row 1 is asked for.
    rows(box);
    t_object *drag = jdataview_getrowobject(view(), row(1));
    ASSERT_NE(nullptr, drag);
    EXPECT_NE(gensym(""), object_attr_getsym(drag, gensym("dragrole")));
    t_symbol *name = nullptr;
    object_method(drag, gensym("getname"), &name);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(folder.root() + "/a.txt", name->s_name);
    // The drag object looks its row up when asked: after the clear the same object gives an empty
    // name and not the old path.
    send(box, "clear");
    object_method(drag, gensym("getname"), &name);
    EXPECT_STREQ("", name->s_name) << "the row has no item any more";
    object_free(drag);
}

TEST_F(ChooserFiles, ThePreviewOutletLinksAPlayer)
{
    t_object *box = chooser();
    send(box, "append a.txt");
    t_object *player = newobject_fromboxtext(patcher, "sfplay~");
    t_object *print = newobject_fromboxtext(patcher, "trec");
    gensym("__controller__")->s_thing = print;
    ASSERT_EQ(0, jpatcher_connectobj(patcher, box, 4, print, 0, 0, nullptr, 0));
    send(box, "play 0");
    EXPECT_EQ(Lines{}, player_heard()) << "a cord to another class links nothing";
    ASSERT_EQ(0, jpatcher_connectobj(patcher, box, 4, player, 0, 0, nullptr, 0));
    EXPECT_EQ(print, gensym("__controller__")->s_thing) << "the name is bound again as it was";
    send(box, "play 0");
    EXPECT_EQ((Lines{"open a.txt", "loop 0", "toggleplay"}), player_heard()) << "a player of sound opens";
    // Unlike `outputs`, reading `player_heard` does not empty it, so it is cleared before the next
    // step.
    player_heard().clear();
    send(box, "stop");
    // The player has one toggle message for both directions, so stopping sends the same word that
    // started it.
    EXPECT_EQ((Lines{"toggleplay"}), player_heard());
    player_heard().clear();
    object_free(jpatcher_getpatchline(patcher, box, 4, player, 0));
    send(box, "play 0");
    EXPECT_EQ(Lines{}, player_heard()) << "removing the cord unlinks";
    // Symbols outlive the test, so the name must not keep pointing at a recorder that belongs to
    // this patcher.
    gensym("__controller__")->s_thing = nullptr;
}

TEST_F(ChooserFiles, FreeingThePlayerUnlinksIt)
{
    t_object *box = chooser();
    send(box, "append a.txt");
    t_object *player = newobject_fromboxtext(patcher, "sfplay~");
    ASSERT_EQ(0, jpatcher_connectobj(patcher, box, 4, player, 0, 0, nullptr, 0));
    // The player goes without its cord being removed first; a link kept past this point would make
    // "play 0" send to a freed object.
    object_free(player);
    send(box, "play 0");
    EXPECT_EQ(Lines{}, player_heard());
}

} // namespace
