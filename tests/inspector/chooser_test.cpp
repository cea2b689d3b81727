// The list box "chooser" without a display: its items and the messages
// that change them, selection and output by message and by the table
// view's clicks, the prefix folder's messages, "items" and the
// dictionary's items, the attributes it refuses.
#include <chrono>

#include "chooser_fixtures.h"
#include "vyl/dictionary.h"
#include "vyl/dictobj.h"

namespace {

using namespace choosertest;
using Lines = std::vector<std::string>;

// The tests send messages as text and compare the reports and rows that follow, or call the table
// view's functions directly in place of a mouse. `three` gives items alpha, beta and "foo bar" at
// indices 0 to 2.
class Chooser : public ChooserTest {
protected:
    t_object *three()
    {
        t_object *box = chooser();
        for (const char *item : {"append alpha", "append beta", "append foo bar"})
            send(box, item);
        return box;
    }
};

TEST_F(Chooser, MessagesSelectAndOutputTheItemThenItsIndex)
{
    t_object *box = three();
    ASSERT_NE(nullptr, box);
    struct Case {
        const char *message;
        Lines out;
    } cases[] = {
        {"count", {"5: count 3"}},
        {"1", {"1: beta", "0: int 1"}},
        {"foo bar", {"1: foo bar", "0: int 2"}},
        {"3", {}}, // past the end
        {"-1", {}},
        {"next", {}}, // no wrap-around at the last
        {"bang", {"1: foo bar", "0: int 2"}},
        {"prev", {"1: beta", "0: int 1"}},
        {"1.7", {"1: beta", "0: int 1"}},
        {"set 0", {}},
        {"bang", {"1: alpha", "0: int 0"}},
        {"prev", {}},
        {"setnext", {}},
        {"bang", {"1: beta", "0: int 1"}},
        {"foo", {}}, // not the whole text of an item
        {"Beta", {}}, // case counts
    };
    // One box runs through the cases, so the selection carries over. "foo bar" selects index 2;
    // "3", "-1" and "next" leave it there, which the "bang" after them shows. 1.7 is cut to 1, and
    // "set" and "setnext" select without a report.
    for (const Case &c : cases) {
        send(box, c.message);
        EXPECT_EQ(c.out, outputs()) << c.message;
    }
    long count = 0;
    t_atom *value = nullptr;
    object_getvalueof(box, &count, &value);
    ASSERT_EQ(1, count);
    // The box's value is the selected index, still 1 because "foo" and "Beta" matched nothing.
    EXPECT_EQ(1, atom_getlong(value));
    sysmem_freeptr(value);
}

TEST_F(Chooser, ChangingTheListKeepsTheRowsInStep)
{
    t_object *box = chooser();
    struct Case {
        const char *message;
        Lines items;
    } cases[] = {
        {"append Zeta", {"Zeta"}},
        {"append alpha", {"Zeta", "alpha"}},
        {"append Beta 2", {"Zeta", "alpha", "Beta 2"}},
        {"sort 1", {"alpha", "Beta 2", "Zeta"}},
        {"sort 0", {"Zeta", "Beta 2", "alpha"}},
        {"sort -3", {"Zeta", "Beta 2", "alpha"}},
        {"insert 1 new one", {"Zeta", "new one", "Beta 2", "alpha"}},
        {"insert 4 last", {"Zeta", "new one", "Beta 2", "alpha", "last"}},
        {"insert 9 refused", {"Zeta", "new one", "Beta 2", "alpha", "last"}},
        {"insert -1 refused", {"Zeta", "new one", "Beta 2", "alpha", "last"}},
        {"insert 0", {"Zeta", "new one", "Beta 2", "alpha", "last"}},
        {"delete 0 1", {"Beta 2", "alpha", "last"}}, // both read before either goes
        {"delete 7 -2", {"Beta 2", "alpha", "last"}},
        {"delete 2 2", {"Beta 2", "alpha"}},
        {"clear", {}},
    };
    // The list carries over from case to case. Sorting ignores case, or "Beta 2" would come before
    // "alpha"; 1 sorts upwards, 0 and -3 downwards. An insert may name the index just past the
    // end, as 4 does with four items, but not 9, and without a text it does nothing. "delete 2 2"
    // removes one item, not two.
    for (const Case &c : cases) {
        send(box, c.message);
        EXPECT_EQ(c.items, rows(box)) << c.message;
    }
}

TEST_F(Chooser, TheSelectedIndexOutlivesRemovals)
{
    t_object *box = three();
    send(box, "2");
    // Throws away the report of "2", so that the later checks see only what follows.
    outputs();
    send(box, "delete 0");
    send(box, "bang"); // index 2 is past the two items left
    EXPECT_EQ(Lines{}, outputs());
    // The list is now beta, "foo bar", again: the kept index 2 has an item once more, though not
    // the one first selected.
    send(box, "append again");
    send(box, "bang");
    EXPECT_EQ((Lines{"1: again", "0: int 2"}), outputs());
}

TEST_F(Chooser, ItemsAttributeBothWays)
{
    t_object *box = chooser();
    // The word <empty> stands for a list without items, both when read and when set.
    EXPECT_EQ("<empty>", attr_text(box, "items"));
    set_attr(box, "items", "a, b c");
    // Commas part the items and spaces do not, so "a, b c" is two items and reads back as the same
    // text.
    EXPECT_EQ((Lines{"a", "b c"}), rows(box));
    EXPECT_EQ("a, b c", attr_text(box, "items"));
    set_attr(box, "items", "<empty>");
    EXPECT_EQ(Lines{}, rows(box));
    EXPECT_EQ("<empty>", attr_text(box, "items"));
}

TEST_F(Chooser, ItemsComeFromARegisteredDictionary)
{
    LogCapture log;
    t_object *box = three();
    send(box, "dictionary nosuch");
    EXPECT_TRUE(log.holds("no dictionary named nosuch"));
    // An unknown name is logged and leaves the three items alone.
    EXPECT_EQ(3u, rows(box).size());
    t_dictionary *d = dictionary_new();
    long argc = 0;
    t_atom *argv = nullptr;
    atom_setparse(&argc, &argv, "one 2 three");
    dictionary_appendatoms(d, gensym("items"), argc, argv);
    sysmem_freeptr(argv);
    t_symbol *name = gensym("chooser-items");
    // Registering may hand back a different dictionary from the one passed in, so the returned
    // pointer is the one freed at the end.
    t_dictionary *registered = dictobj_register(d, &name);
    send(box, "dictionary chooser-items");
    // The dictionary's items replace the earlier three. The number 2 becomes the text "2".
    EXPECT_EQ((Lines{"one", "2", "three"}), rows(box));
    object_free(registered);
}

TEST_F(Chooser, RefusedValuesChangeNothing)
{
    t_object *box = chooser("@headerheight 20");
    // 100 is already too high. A refused height leaves both the attribute and the table view at
    // 20, while 0 is accepted below.
    for (const char *value : {"150", "-1", "100"}) {
        set_attr(box, "headerheight", value);
        EXPECT_EQ(20, object_attr_getlong(box, gensym("headerheight"))) << value;
        EXPECT_EQ(20.0, jdataview_getcolumnheaderheight(view())) << value;
    }
    set_attr(box, "headerheight", "0");
    EXPECT_EQ(0.0, jdataview_getcolumnheaderheight(view()));
    std::string many;
    // Makes 70 words from only ten different ones. Since 64 are kept, repeats are not merged.
    for (int i = 0; i < 70; i++)
        many += "t" + std::to_string(i % 10) + "xx ";
    set_attr(box, "types", many.c_str());
    long argc = 0;
    t_atom *argv = nullptr;
    object_attr_getvalueof(box, gensym("types"), &argc, &argv);
    EXPECT_EQ(64, argc) << "only 64 types are kept";
    sysmem_freeptr(argv);
}

TEST_F(Chooser, ClicksInTheTableReportSingleAndDoubleClicks)
{
    t_object *box = three();
    // Flushes, so that the view holds the rows whose ids are used below.
    rows(box);
    jdataview_selectedrow(view(), row(2));
    EXPECT_EQ((Lines{"1: beta", "0: int 1"}), outputs());
    jdataview_doubleclick(view(), gensym("list"), row(3));
    // The double click call reports on outlets 3 and 2 alone; the single click's pair comes from
    // `jdataview_selectedrow`.
    EXPECT_EQ((Lines{"3: foo bar", "2: int 2"}), outputs());
    send(box, "set 0"); // the table view's selection, told, reports nothing
    EXPECT_EQ(Lines{}, outputs());
    EXPECT_EQ(1u, last_peer()->selection.size());
    // Item index 0 is row 1 in the table view, which counts from 1.
    EXPECT_EQ(row(1), last_peer()->selection[0]);
}

TEST_F(Chooser, ASecondClickOnTheSelectedRowCountsAfterTheDoubleClickInterval)
{
    t_object *box = chooser("@selectedclick 1");
    send(box, "append a");
    rows(box);
    const auto clicked = std::chrono::steady_clock::now(); // before the report it counts from
    jdataview_selectedrow(view(), row(1));
    EXPECT_EQ((Lines{"1: a", "0: int 0"}), outputs());
    jdataview_cellclick(view(), gensym("list"), row(1), 5, 5);
    EXPECT_EQ(Lines{}, outputs()) << "within the interval it may be a double click";
    Lines heard;
    // Clicks without a pause until one is reported, for 5 s at the longest. A click that came too
    // early must not start the interval again, or this stream of clicks would never be reported.
    while (heard.empty() && std::chrono::steady_clock::now() - clicked < std::chrono::seconds(5)) {
        jdataview_cellclick(view(), gensym("list"), row(1), 5, 5);
        heard = outputs();
    }
    // Checks the lower bound alone: the report may come later than 400 ms on a slow machine, but
    // not sooner.
    EXPECT_GE(std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds(400));
    EXPECT_EQ((Lines{"1: a", "0: int 0"}), heard);
}

TEST_F(Chooser, MultipleSelectionReportsEveryRow)
{
    LogCapture log;
    t_object *box = three();
    set_attr(box, "prefix_mode", "1");
    // Multiple selection wins in either order: turning it on resets prefix mode 1 to 0, and asking
    // for mode 1 afterwards is refused. Both are logged.
    set_attr(box, "multiselect", "1");
    EXPECT_TRUE(log.holds("multiple selection disables prefix mode 1"));
    EXPECT_EQ(0, object_attr_getlong(box, gensym("prefix_mode")));
    set_attr(box, "prefix_mode", "1");
    EXPECT_TRUE(log.holds("cannot use prefix mode 1 with multiple selection"));
    EXPECT_EQ(0, object_attr_getlong(box, gensym("prefix_mode")));
    rows(box);
    // The recording peer holds the selection, so it is filled in by hand before the view is told
    // of the click. Rows 1 and 3 come out as indices 0 and 2, and "foo bar" is quoted to stay one
    // item in the message.
    last_peer()->selection = {row(1), row(3)};
    jdataview_selectedrow(view(), row(3));
    EXPECT_EQ((Lines{"1: selecteditems alpha \"foo bar\"", "0: selectedindices 0 2"}), outputs());
    char text[512];
    // The pointer arguments carry plain numbers. The text returned names the message that outlet 0
    // sends with multiple selection on.
    object_method(box, gensym("assist"), box, reinterpret_cast<void *>(2), reinterpret_cast<void *>(0), text);
    EXPECT_STREQ("selectedindices Message (Message or Single-Click)", text);
}

TEST_F(Chooser, APrefixFolderShapesTheMessage)
{
    Folder folder({"x"});
    t_object *box = chooser("@prefix " + folder.root());
    send(box, "append x");
    const std::string path = folder.root() + "/";
    EXPECT_EQ(path, attr_text(box, "prefix"));
    struct Case {
        const char *mode;
        Lines out;
    } cases[] = {
        {"0", {"1: " + path + "x", "0: int 0"}},
        {"1", {"1: " + path + " x", "0: int 0"}},
        {"2", {"1: x", "0: int 0"}},
        {"7", {"1: x", "0: int 0"}},
    };
    // The mode shapes outlet 1 and leaves the index on outlet 0 as it is. 0 joins folder and item,
    // 1 sends them as two words, 2 sends the item alone, and 7 gives the same result as 2.
    for (const Case &c : cases) {
        set_attr(box, "prefix_mode", c.mode);
        send(box, "0");
        EXPECT_EQ(c.out, outputs()) << c.mode;
    }
}

} // namespace
