// The inspector box on boxes of a headless patcher: which boxes it is made
// for, its data view and columns, the rows it has and their order, the
// basic rows, the category sections, what its cells answer, its tabs and
// search, the recent attributes, the category menu, and what it does when
// an inspectee changes or goes.
#include "inspector_fixtures.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attr_query.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/sched.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_svg.h"
#include "vyl/jpatcher.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/translation.h"

namespace {

using namespace inspectortest;

class InspectorBox : public InspectorTest {
protected:
    // A bare object with no methods, for a test that needs `x->controller` to be set.
    t_object *controller_stand_in()
    {
        static t_class *c = [] {
            t_class *made = class_new("tinspcontroller", nullptr, nullptr, sizeof(t_object), nullptr, 0);
            class_register(gensym("nobox"), made);
            return made;
        }();
        t_object *o = static_cast<t_object *>(object_alloc(c));
        extra.push_back(o);
        return o;
    }
};

// Works on its own copy, so the caller's order survives for comparison. The order is by bytes:
// capitals come before small letters.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Making the box ----

TEST_F(InspectorBox, OnlyTheInspectorsOwnMakerNamesInspectees)
{
    t_object *b = box("tinsporder");
    // Must exist before the boxes are made, since the message checked below is posted during
    // making.
    LogCapture log;
    window = new_patcher();
    // 4096 stands where an object's address would be. It must be refused without being followed,
    // as no object lives there.
    t_dictionary *address = dictionary_fromjson("{\"box\":{\"vylclass\":\"inspector\",\"inspectees\":[4096]}}");
    const struct {
        const char *what;
        t_object *made;
    } cases[] = {
        {"no inspectees", make_text("@vylclass inspector", window)},
        {"typed as box text", newobject_fromboxtext(window, "inspector")},
        {"an address in a dictionary", make(address, window)},
    };
    // The dictionary stays the test's own after `make`, which has already run while the table
    // above was filled.
    object_free(address);
    for (const auto &k : cases) {
        // A null result and a box of some other class both count as a refusal; the test only rules
        // out a working inspector.
        const bool is_inspector = k.made && object_classname(k.made) == gensym("inspector");
        EXPECT_FALSE(is_inspector) << k.what;
    }
    EXPECT_TRUE(log.holds("inspector: inspectees are only accepted from the inspector window"));
    // The counterpart: the fixture's helper names the inspectees the accepted way, and the box
    // then holds the very object it was given.
    t_jinspector *x = inspect({b});
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(objectlist_getfirst(x->inspectees), b);
    EXPECT_EQ(object_classname(x), gensym("inspector"));
}

TEST_F(InspectorBox, AnObjectBoxShowsSettingAndValueSortedByName)
{
    t_object *b = newobject_fromboxtext(patcher, "tinspobj 1 2");
    ASSERT_NE(b, nullptr);
    t_jinspector *x = inspect({b});
    ASSERT_NE(x, nullptr);
    // "attrname" exists from the start but is hidden, so other code can find it by name without
    // checking whether it is shown.
    const struct {
        const char *column;
        bool visible;
        long width;
    } columns[] = {{"attrname", false, 120}, {"name", true, 160}, {"value", true, 180}};
    for (const auto &c : columns) {
        t_jcolumn *column = jdataview_getnamedcolumn(x->dv, gensym(c.column));
        ASSERT_NE(column, nullptr) << c.column;
        EXPECT_EQ(jcolumn_getvisible(column) != 0, c.visible) << c.column;
        EXPECT_EQ(jcolumn_getwidth(column), c.width) << c.column;
    }
    EXPECT_EQ(x->dv->d_sortcolumn, jdataview_getnamedcolumn(x->dv, gensym("name")));
    EXPECT_EQ(jcolumn_getsortdirection(jdataview_getnamedcolumn(x->dv, gensym("name"))), 1);
    EXPECT_EQ(jdataview_getheight(x->dv), 24);
    EXPECT_EQ(jdataview_getdrawgrid(x->dv), 0);
    // One box gives rows from two objects: the object it wraps and the box itself. `isobjectattr`
    // tells the two apart.
    EXPECT_NE(row(x, "depth"), nullptr) << "the wrapped object's own attribute";
    EXPECT_TRUE(row(x, "depth")->isobjectattr);
    EXPECT_NE(row(x, "patching_rect"), nullptr) << "the box's";
    // `inspectees` holds the boxes, while `objects` holds what they wrap.
    EXPECT_EQ(x->objects ? objectlist_getfirst(x->objects) : nullptr, jbox_get_object(b));
}

// ---- Rows ----

TEST_F(InspectorBox, RowsComeByOrderThenLabelEitherWay)
{
    t_jinspector *x = inspect({box("tinsporder")});
    ASSERT_NE(x, nullptr);
    // The views are numbered 0 basic, 1 layout, 2 recent and 3 all; choosing one rebuilds the
    // rows.
    jinspector_selectview(x, 3);
    // By label alone m1 would come before o1, so this sequence shows that the attribute's order
    // ranks above its label, which only decides between equals.
    const std::vector<std::string> ours = {"o1", "o2", "oa", "ob", "m1", "m2"};
    EXPECT_EQ(shown_of(x, ours), ours);
    // Direction 0 reverses the whole sequence, not just the labels within one order; direction 1
    // must bring the first sequence back exactly.
    jdataview_sort(x->dv, gensym("name"), 0);
    EXPECT_EQ(shown_of(x, ours), std::vector<std::string>(ours.rbegin(), ours.rend()));
    jdataview_sort(x->dv, gensym("name"), 1);
    EXPECT_EQ(shown_of(x, ours), ours);
}

TEST_F(InspectorBox, BasicTakesTheFirstOwnAttributesAndForFewTheBoxsMain)
{
    // Names are compared sorted, because this test is about which rows are basic and not about
    // their order. Only the second class, with few attributes of its own, is filled up with the
    // box's "annotation" and "hidden"; "varname" appears for both.
    const struct {
        const char *vylclass;
        std::vector<std::string> basic;
    } cases[] = {
        {"tinsporder", {"_x", "hue", "o1", "o2", "varname"}},
        {"tinsptwo", {"alpha", "annotation", "beta", "color", "hidden", "varname"}},
    };
    for (const auto &k : cases) {
        t_jinspector *x = inspect({box(k.vylclass)});
        ASSERT_NE(x, nullptr);
        jinspector_selectview(x, 0);
        EXPECT_EQ(sorted(shown(x)), k.basic) << k.vylclass;
    }
}

TEST_F(InspectorBox, SectionsFollowCategoriesAndClasses)
{
    // With boxes of two classes only attributes that both have can get a row, so "o1" is out and
    // "shared" and "look" stay.
    t_jinspector *mixed = inspect({box("tinsporder"), box("tinspshare")});
    ASSERT_NE(mixed, nullptr);
    jinspector_selectview(mixed, 3);
    EXPECT_EQ(row(mixed, "uniq"), nullptr) << "kept apart from box to box";
    EXPECT_EQ(row(mixed, "o1"), nullptr) << "only one class has it";
    // Collected with |= over the sections, since the loop cannot know which one holds the row, and
    // a later section must not undo a match.
    bool shared_uncategorized = false, look_in_look = false;
    for (const Section &s : sections(mixed)) {
        const bool has_shared = std::count(s.rows.begin(), s.rows.end(), "shared") > 0;
        const bool has_look = std::count(s.rows.begin(), s.rows.end(), "look") > 0;
        shared_uncategorized |= has_shared && s.title == gensym_tr("Uncategorized")->s_name;
        look_in_look |= has_look && s.title == "Look";
    }
    EXPECT_TRUE(shared_uncategorized);
    EXPECT_TRUE(look_in_look);

    // Two boxes of one class keep that class's own attributes. Those without a category then go
    // under the class name, not under "Uncategorized" as with mixed classes.
    t_jinspector *same = inspect({box("tinsporder"), box("tinsporder")});
    ASSERT_NE(same, nullptr);
    jinspector_selectview(same, 3);
    std::vector<std::string> titles;
    for (const Section &s : sections(same)) {
        titles.push_back(s.title);
        if (std::count(s.rows.begin(), s.rows.end(), "o1")) {
            EXPECT_EQ(s.title, "tinsporder");
        }
    }
    EXPECT_EQ(titles, sorted(titles)) << "byte-wise order";
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Look"), titles.end());
}

TEST_F(InspectorBox, RowsAnswerWhatADragAsks)
{
    t_object *plain = box("tinsporder");
    // Set before the inspector is made, because the row records its revert value at that moment.
    object_attr_setlong(plain, gensym("o1"), 7);
    t_object *objectbox = newobject_fromboxtext(patcher, "tinspobj 1 2");
    t_jinspector *x = inspect({plain});
    t_jinspector *y = inspect({objectbox});
    t_jinspector *two = inspect({plain, box("tinsporder")});
    ASSERT_TRUE(x && y && two);
    // Sends a message without arguments and hands back the raw result; the yes-or-no answers are
    // numbers in a pointer and are cast to long below.
    auto ask = [](t_attreditor *e, const char *message) { return object_method(e, gensym(message)); };
    EXPECT_EQ(ask(row(x, "o1"), "getname"), gensym("o1"));
    EXPECT_EQ(ask(row(x, "o1"), "getmsgname"), gensym("o1"));
    // The name shown and the message sent can differ: the row "gain" sends "volume". It also
    // refuses to be dragged, as checked below.
    EXPECT_EQ(ask(row(x, "gain"), "getmsgname"), gensym("volume"));
    EXPECT_EQ(ask(row(x, "o1"), "getfirstobject"), plain);
    // For an attribute of the wrapped object the row answers that object, not the box around it.
    EXPECT_EQ(ask(row(y, "depth"), "getfirstobject"), jbox_get_object(objectbox));
    EXPECT_EQ(reinterpret_cast<long>(ask(row(x, "o1"), "candrag")), 1);
    EXPECT_EQ(reinterpret_cast<long>(ask(row(x, "gain"), "candrag")), 0);
    EXPECT_EQ(object_attr_getsym(row(x, "o1"), gensym("dragrole")), gensym("attribute"));

    long count = 0;
    t_atom *atoms = nullptr;
    object_method(row(x, "o1"), gensym("getrevertvalues"), &count, &atoms);
    ASSERT_EQ(count, 1) << "one object: its value when the row was made";
    EXPECT_EQ(atom_getlong(atoms), 7);
    object_method(row(two, "o1"), gensym("getrevertvalues"), &count, &atoms);
    EXPECT_EQ(count, 0) << "two objects: none yet";
    // Cleared so that the count and the atoms checked next can only come from this call.
    count = 0;
    atoms = nullptr;
    object_method(row(x, "o1"), gensym("getcurrentvalue"), &count, &atoms);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getlong(atoms), 7);
    // The array from "getcurrentvalue" is the caller's to free.
    sysmem_freeptr(atoms);

    // The flag is 1 only for a box attribute on a box that wraps another object, where the two
    // could be confused. It is 0 for the wrapped object's "depth", and 0 for the same
    // "patching_rect" when the box itself is the inspected object.
    const struct {
        t_attreditor *e;
        long flag;
    } sent[] = {{row(y, "patching_rect"), 1}, {row(y, "depth"), 0}, {row(x, "patching_rect"), 0}};
    for (const auto &k : sent) {
        // Neither 0 nor 1, so an answer that was never written would fail.
        long flag = -1, dropped = -1;
        object_method(k.e, gensym("sendboxattr"), &flag);
        object_method(k.e, gensym("selectdropped"), &dropped);
        EXPECT_EQ(flag, k.flag) << k.e->name->s_name;
        EXPECT_EQ(dropped, 0);
    }
}

// ---- Cells ----

TEST_F(InspectorBox, CellsShowFrozenDisabledAndHiddenNames)
{
    t_object *b = box("tinsporder");
    object_attr_setparse(b, gensym("hue"), "0.5");
    object_attr_setparse(b, gensym("mode"), "mid");
    // Freezing adds the frozen value to the label; disabling leaves the text alone and changes
    // only the colours.
    object_attr_freeze(b, gensym("hue"), 1);
    object_attr_setdisabled(b, gensym("mode"), 1);
    t_jinspector *x = inspect({b});
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(text(x, "name", "hue"), "Hue {0.5}") << "two decimals, trailing zeros dropped";
    // The length is asked for separately from the text and must include the frozen value: "Hue
    // {0.5}" is 9 characters.
    long length = 0;
    jdataview_getcelltextlength(x->dv, gensym("name"), row(x, "hue"), &length);
    EXPECT_EQ(length, long(std::strlen("Hue {0.5}")));
    EXPECT_EQ(text(x, "attrname", "_x"), gensym_tr("(hidden)")->s_name);
    EXPECT_EQ(text(x, "attrname", "o1"), "o1");
    EXPECT_EQ(text(x, "value", "mode"), "mid");
    // Three bytes hold two characters and the terminator, so "mid" becomes "mi".
    EXPECT_EQ(text(x, "value", "mode", 3), "mi") << "cut to the buffer";
    // 1 << 20 is 1,048,576 characters. The cell keeps 2,048 bytes including the terminator, which
    // leaves 2,047.
    object_attr_setsym(b, gensym("mode"), gensym(std::string(1 << 20, 'w').c_str()));
    EXPECT_EQ(text(x, "value", "mode"), std::string(2047, 'w')) << "a megabyte cut to the cell's 2048 bytes";

    // Disabling colours both the name and the value. For an ordinary row the name has a colour of
    // its own, while the value's colour is left as the caller passed it.
    const struct {
        const char *column, *name;
        const char *colour; // null: the default, untouched
    } colours[] = {
        {"name", "hue", "iceice"},
        {"name", "mode", "inspector_disabled_text"},
        {"value", "mode", "inspector_disabled_text"},
        {"name", "o1", "vylwindow_posttext"},
        {"value", "o1", nullptr},
    };
    for (const auto &k : colours) {
        // 9 lies outside the range of a colour component, so an untouched result is told apart
        // from any real colour; with no colour named, both sides must still be 9.
        t_jrgba got = {9, 9, 9, 9}, want = {9, 9, 9, 9};
        if (k.colour)
            jcolor_getcolor(gensym(k.colour), &want, nullptr);
        object_method(x, gensym(std::string(k.column) == "name" ? "name_textcolor" : "value_textcolor"),
                      gensym(k.column), row(x, k.name), &got);
        EXPECT_EQ(got.red, want.red) << k.column << " " << k.name;
        EXPECT_EQ(got.blue, want.blue) << k.column << " " << k.name;
    }
}

TEST_F(InspectorBox, IndentsFollowTheAttributeColumnAndItalicsTheUnsaved)
{
    t_object *b = box("tinsporder");
    // The first visible column carries the indent. While "attrname" is hidden the name is indented
    // by 1; once it is shown the name drops to 0. "attrname" answers 1 either way.
    const struct {
        const char *extra;
        long attrname, name, value;
    } indents[] = {
        {nullptr, 1, 1, 0},
        {"{\"attrvisible\":1}", 1, 0, 0},
    };
    for (const auto &k : indents) {
        t_jinspector *x = inspect({b}, k.extra);
        ASSERT_NE(x, nullptr);
        long level = -1;
        for (const auto &[column, want] : {std::pair<const char *, long>{"attrname", k.attrname},
                                           {"name", k.name}, {"value", k.value}}) {
            jdataview_getcellindent(x->dv, gensym(column), row(x, "o1"), &level);
            EXPECT_EQ(level, want) << column << (k.extra ? " with the attribute column" : "");
        }
    }
    // Style 2 is italic and is given to the attribute that is not saved; 0 is plain. The box is
    // made with "showsaveable" on for this.
    t_jinspector *x = inspect({b}, "{\"showsaveable\":1}");
    ASSERT_NE(x, nullptr);
    for (const auto &[name, style] : {std::pair<const char *, long>{"unsaved", 2}, {"o1", 0}}) {
        long got = 0, second = 0;
        jdataview_getcelltextstyle(x->dv, gensym("name"), row(x, name), &got, &second);
        EXPECT_EQ(got, style) << name;
    }
}

TEST_F(InspectorBox, MenusTickTheCurrentItemAndFitTheRoom)
{
    t_object *b = box("tinsporder");
    // Values are set before the rows are asked, so that each menu has a current item to tick:
    // "mid", 2 and "i7".
    for (const auto &[name, value] : {std::pair<const char *, const char *>{"mode", "mid"}, {"step", "2"}, {"many", "i7"}})
        object_attr_setparse(b, gensym(name), value);
    t_jinspector *x = inspect({b});
    ASSERT_NE(x, nullptr);
    // `room` is the number of atoms the caller offers. "many" fills all 128 and still ticks item
    // 7; "o1" has no menu, which shows as no items and nothing ticked (-1).
    const struct {
        const char *name;
        long room, count, ticked;
    } menus[] = {
        {"mode", 128, 3, 1},
        {"step", 128, 3, 2},
        {"many", 128, 128, 7},
        {"o1", 128, 0, -1},
    };
    for (const auto &k : menus) {
        // One atom more than the room that is announced. The marker in the last place must
        // survive, or the menu has written past its limit.
        std::vector<t_atom> items(size_t(k.room) + 1);
        atom_setsym(&items[size_t(k.room)], gensym("untouched"));
        // The count goes in as the room and comes out as the number of items. -5 is neither an
        // index nor the "nothing ticked" answer, so it shows whether `current` was written.
        long count = k.room, current = -5;
        char *enabled = nullptr;
        jdataview_getcellmenu(x->dv, gensym("value"), row(x, k.name), &count, items.data(), &enabled, &current);
        EXPECT_EQ(count, k.count) << k.name;
        EXPECT_EQ(current, k.ticked) << k.name;
        EXPECT_EQ(atom_getsym(&items[size_t(k.room)]), gensym("untouched")) << k.name;
        sysmem_freeptr(enabled);
    }
    // Flags for the first two of three items: the third is enabled.
    t_atom flags[2];
    atom_setlong(flags, 0);
    atom_setlong(flags + 1, 1);
    object_attr_setenumenabled(b, gensym("mode"), 2, flags);
    std::vector<t_atom> items(128);
    long count = 128, current = -1;
    char *enabled = nullptr;
    jdataview_getcellmenu(x->dv, gensym("value"), row(x, "mode"), &count, items.data(), &enabled, &current);
    ASSERT_NE(enabled, nullptr);
    ASSERT_EQ(count, 3);
    // The flags 0 and 1 cover the first two items; the missing third counts as enabled, giving 0,
    // 1, 1.
    EXPECT_EQ(std::vector<int>(enabled, enabled + 3), (std::vector<int>{0, 1, 1}));
    sysmem_freeptr(enabled);

    // A marker that is only compared, never followed. With nothing selected the call answers -1
    // and must leave the caller's pointer as it was.
    t_attreditor *unchanged = reinterpret_cast<t_attreditor *>(0x1);
    EXPECT_EQ(reinterpret_cast<long>(object_method(x, gensym("getselected"), &unchanged)), -1);
    EXPECT_EQ(unchanged, reinterpret_cast<t_attreditor *>(0x1));
}

// ---- Tabs and search ----

TEST_F(InspectorBox, TabsFilterTheRows)
{
    t_jinspector *x = inspect({box("tinsporder")});
    ASSERT_NE(x, nullptr);
    jinspector_selectview(x, 1);
    // Layout keeps the place of the box but leaves out the box's other attributes listed here, as
    // well as the class's own "o1".
    EXPECT_TRUE(shows(x, "patching_rect"));
    for (const char *left_out : {"ignoreclick", "varname", "hint", "annotation", "o1"})
        EXPECT_FALSE(shows(x, left_out)) << left_out;
    EXPECT_EQ(x->viewname, gensym_tr("Layout"));

    jinspector_selectview(x, 3);
    EXPECT_FALSE(shows(x, "gain")) << "a purgeable parameter attribute";
    EXPECT_TRUE(shows(x, "parameter_enable"));
    EXPECT_TRUE(shows(x, "o1"));

    // The colour category goes by editor type: whatever is edited as "rgba" belongs to it.
    jinspector_selectcategory(x, gensym_tr("Color"));
    // Without a row the loop below would pass and prove nothing.
    ASSERT_FALSE(shown(x).empty());
    for (const std::string &name : shown(x))
        EXPECT_EQ(object_attr_geteditortype(objectlist_getfirst(x->inspectees), gensym(name.c_str())), gensym("rgba"))
            << name;

    // A category named by the class shows just the attributes filed under it.
    jinspector_selectcategory(x, gensym("Look"));
    EXPECT_EQ(shown(x), std::vector<std::string>{"look"});
}

TEST_F(InspectorBox, SearchFindsNamesAndLabelsInAnyCase)
{
    t_jinspector *x = inspect({box("tinsporder")});
    ASSERT_NE(x, nullptr);
    // Matches no attribute, and at 600 characters shows that a long search text is handled and
    // simply finds nothing.
    const std::string long_text(600, 'q');
    const struct {
        std::string search;
        std::vector<std::string> found; // among bgcolor, hue, o1
    } cases[] = {
        {"BG", {"bgcolor"}},
        {"bgc", {"bgcolor"}},
        {"Hu", {"hue"}},
        {"HUE", {"hue"}},
        {"", {"bgcolor", "hue", "o1"}},
        {long_text, {}},
    };
    for (const auto &k : cases) {
        // Setting the field filters nothing by itself; the view must be chosen afterwards so that
        // the rows are rebuilt with the new text.
        x->searchtext = gensym(k.search.c_str());
        jinspector_selectview(x, 3);
        EXPECT_EQ(sorted(shown_of(x, {"bgcolor", "hue", "o1"})), k.found) << "\"" << k.search.substr(0, 20) << "\"";
    }
}

TEST_F(InspectorBox, TheTabIsRememberedForTheClassAndTheObject)
{
    t_object *b = box("tinsporder");
    t_jinspector *x = inspect({b});
    ASSERT_NE(x, nullptr);
    jinspector_selectview(x, 2);
    // The tab is kept twice: by class name in a table, and on the inspected object itself under
    // "inspector_tab", wrapped in an object that holds the symbol. Both store the translated name.
    t_symbol *tab = nullptr;
    hashtab_lookupsym(jinspector_classtabs(), gensym("tinsporder"), &tab);
    EXPECT_EQ(tab, gensym_tr("Recent"));
    t_object *stored = nullptr;
    ASSERT_EQ(object_obex_lookup(b, gensym("inspector_tab"), &stored), KERNEL_ERR_NONE);
    EXPECT_EQ(reinterpret_cast<t_symobject *>(stored)->s_sym, gensym_tr("Recent"));
}

TEST_F(InspectorBox, SvgCategoriesShowTheirIconWhenTheFileIsFound)
{
    const std::string folder = std::string(getenv("HOME")) + "/icons";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    auto write = [&](const char *name, const std::string &text) { std::ofstream(folder + "/" + name) << text; };
    write("drum.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"12\">"
                      "<rect width=\"16\" height=\"12\" fill=\"red\"/></svg>");
    write("huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000\" height=\"20\">"
                      "<rect width=\"2000\" height=\"20\"/></svg>");
    write("bad.svg", "not a picture");
    // Asks first whether this build can read SVG at all. Otherwise each icon would be null, and
    // the checks that expect null would pass for the wrong reason.
    if (t_jsvg *probe = jsvg_create_from_xmlstring("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>"))
        jsvg_destroy(probe);
    else
        GTEST_SKIP() << "this build reads no SVG (no toolkit window module)";
    t_jinspector *x = inspect({box("tinspicon")});
    ASSERT_NE(x, nullptr);
    // Choosing the view rebuilds the sections, so each call looks the icon up again instead of
    // reading an old section.
    auto icon_of = [&](const char *title) {
        jinspector_selectview(x, 3);
        t_jsection *s = section_titled(x, title);
        EXPECT_NE(s, nullptr) << title;
        return s ? jdataview_section_geticon(x->dv, s) : nullptr;
    };
    // A failed lookup must not be remembered: the same title has to give an icon once the folder
    // is on the path.
    EXPECT_EQ(icon_of("drum"), nullptr) << "not yet on the search path";
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname((folder + "/").c_str(), &path, name), 0);
    path_setdefault(path, 0);
    t_jsurface *drum = icon_of("drum");
    ASSERT_NE(drum, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(drum), 16);
    EXPECT_EQ(icon_of("huge"), nullptr) << "over 1,024 pixels";
    EXPECT_EQ(icon_of("bad"), nullptr) << "no picture";
    // The same pointer as before, so rebuilding the sections reuses the surface instead of
    // decoding the file again.
    EXPECT_EQ(icon_of("drum"), drum) << "made once";
    // The sections go first, because freeing the icons while they are still shown would leave
    // dangling surfaces.
    jdataview_clear(x->dv); // its sections show the icons
    jinspector_freecategoryicons();
    // Puts the default path back, so that later tests do not find this folder.
    path_setdefault(0, 0);
}

// ---- Recent attributes ----

TEST_F(InspectorBox, RecentBoxAttributesKeepTheFourNewestAndNeverThePlace)
{
    t_object *b = box("tinsporder");
    t_jinspector *x = inspect({b}, nullptr);
    ASSERT_NE(x, nullptr);
    x->controller = controller_stand_in();
    t_rect moved = {50, 60, 40, 20};
    // Moving the box is recorded as a recent change, yet the tab leaves the row out: the list
    // knows "patching_rect" and the view does not show it.
    jbox_set_patching_rect(b, &moved);
    jinspector_selectview(x, 2);
    EXPECT_TRUE(jinspector_recent_contains(nullptr, gensym("patching_rect")));
    EXPECT_FALSE(shows(x, "patching_rect"));
    // Together with the move this makes six changes for a list of four. "patching_rect" and then
    // "hidden", the two oldest, fall off.
    const char *changes[][2] = {
        {"hidden", "1"}, {"hint", "words"}, {"annotation", "words"}, {"varname", "words"}, {"ignoreclick", "1"},
    };
    for (const auto &change : changes)
        object_attr_setparse(b, gensym(change[0]), change[1]);
    // Goes to the list of the class and not to that of the box attributes, so it pushes none of
    // the four out.
    object_attr_setlong(b, gensym("o1"), 3);
    long count = 0;
    t_symbol **names = nullptr;
    // A null class asks for the box attributes' list, newest first. The array of names is the
    // caller's to free.
    jinspector_recent_get(nullptr, &count, &names);
    std::vector<std::string> recent;
    for (long i = 0; i < count; ++i)
        recent.push_back(names[i]->s_name);
    sysmem_freeptr(names);
    EXPECT_EQ(recent, (std::vector<std::string>{"ignoreclick", "varname", "annotation", "hint"}));
    EXPECT_TRUE(jinspector_recent_contains(gensym("tinsporder"), gensym("o1")));
    // The recent tab was filled before these changes; choosing it again brings the new ones in.
    jinspector_selectview(x, 2);
    EXPECT_TRUE(shows(x, "o1"));
    EXPECT_TRUE(shows(x, "varname"));
    EXPECT_FALSE(shows(x, "hidden")) << "the oldest went";
}

TEST_F(InspectorBox, TheCategoryMenuListsCategoriesOnceASecondAndOpensTheChosen)
{
    t_jinspector *x = inspect({box("tinsporder")});
    ASSERT_NE(x, nullptr);
    jinspector_selectview(x, 3);
    long count = 0;
    t_symbol **names = nullptr;
    jinspector_categorynames(x, &count, &names);
    std::vector<std::string> listed;
    for (long i = 0; i < count; ++i)
        listed.push_back(names[i]->s_name);
    sysmem_freeptr(names);
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed, sorted(listed));

    // Static, because the lambda below has to be a plain function pointer and can capture nothing.
    // Set to 0 separately so that a repeated run starts afresh.
    static long menus = 0;
    menus = 0;
    // Stands in for the popup and answers at once. Items count from 1, so 2 picks `listed[1]`.
    jinspector_setmenushower(+[](t_jpopupmenu *, t_rect) {
        ++menus;
        return 2; // the second category
    });
    jinspector_tabdrag(x, nullptr, gensym("Basic"), 0);
    EXPECT_EQ(menus, 0) << "only the all tab has the menu";
    jinspector_tabdrag(x, nullptr, jinspector_alltabname(), 0);
    EXPECT_EQ(menus, 1);
    // Both are found before the queue runs, so that their open state can be compared before and
    // after the choice takes effect.
    t_jsection *first = section_titled(x, listed[0]), *second = section_titled(x, listed[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(jdataview_section_isopen(x->dv, first)) << "later, not at once";
    jinspector_tabdrag(x, nullptr, jinspector_alltabname(), 0);
    EXPECT_EQ(menus, 1) << "a second menu within a second is not shown";
    // A null tab means that the drag has left the tabs. This lifts the one-second limit, so the
    // next call shows a menu straight away.
    jinspector_tabdrag(x, nullptr, nullptr, 0);
    jinspector_tabdrag(x, nullptr, jinspector_alltabname(), 0);
    EXPECT_EQ(menus, 2) << "the drag ended";
    jinspector_setmenushower(nullptr);
    // Runs the work that the choice put off. Opening the chosen category closes the others, so the
    // first section is now shut.
    sched_dequeue();
    EXPECT_FALSE(jdataview_section_isopen(x->dv, first));
    EXPECT_TRUE(jdataview_section_isopen(x->dv, second));
}

// ---- Notifications ----

TEST_F(InspectorBox, ChangesOfAnInspecteeReachItsRow)
{
    t_object *b = box("tinsporder");
    t_jinspector *x = inspect({b});
    ASSERT_NE(x, nullptr);
    jinspector_selectview(x, 3);
    dataviewtest::RecordingPeer *peer = show(x);
    ASSERT_NE(peer, nullptr);
    // Showing the box already makes the peer hear things; clearing leaves only what the next
    // changes cause.
    peer->heard.clear();
    object_attr_setlong(b, gensym("o1"), 4);
    // A changed value reaches the view through the queue, which must run before the count is read.
    // The enabling further down is heard at once and needs no such step.
    sched_dequeue();
    EXPECT_EQ(peer->count("cellschanged"), 1);

    object_attr_setdisabled(b, gensym("o2"), 1);
    EXPECT_EQ(peer->count("rowenabled"), 1);

    // Hiding an attribute takes away its editor as well as its row, and showing it again makes a
    // new one, so a pointer to the old editor must not be kept.
    object_attr_setinvisible(b, gensym("o1"), 1);
    EXPECT_EQ(row(x, "o1"), nullptr);
    EXPECT_FALSE(shows(x, "o1"));
    object_attr_setinvisible(b, gensym("o1"), 0);
    EXPECT_NE(row(x, "o1"), nullptr);
    EXPECT_TRUE(shows(x, "o1"));

    // Sent straight to the box, as the notice would arrive; the attribute itself still exists,
    // which is why "attr_added" can bring the row back.
    object_method(x, gensym("attr_deleted"), gensym("o2"));
    EXPECT_FALSE(shows(x, "o2"));
    EXPECT_EQ(row(x, "o2"), nullptr);
    object_method(x, gensym("attr_added"), gensym("o2"));
    EXPECT_TRUE(shows(x, "o2"));

    // An attribute of the inspector box itself, not of an inspectee, is passed on to the data
    // view.
    object_attr_setfloat(x, gensym("fontsize"), 14);
    EXPECT_EQ(jdataview_getfontsize(x->dv), 14);
}

// The box's own notices other than "attr_modified" carry views and other
// objects, which the box must not ask for an attribute's name: asked
// "getname", an object with a "name" attribute answers through the
// attribute's getter, which wants places to put the value in.
TEST_F(InspectorBox, ItsOwnNoticesOtherThanAttributeChangesAreNotReadAsAttributes)
{
    // Has an attribute called "name", so that it answers "getname" through that attribute's
    // getter.
    struct Named {
        t_object ob;
        t_symbol *name;
    };
    static t_class *c = [] {
        t_class *made = class_new("tinspnamed", nullptr, nullptr, sizeof(Named), nullptr, 0);
        class_addattr(made, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr, offsetof(Named, name)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_jinspector *x = inspect({box("tinsporder")});
    ASSERT_NE(x, nullptr);
    auto *named = static_cast<t_object *>(object_alloc(c));
    extra.push_back(named);
    // The object travels as the notice's data. There is no value to check here: the call only has
    // to return without reading the object as an attribute.
    object_notify(x, gensym("moved_or_resized"), named);
    object_attr_setfloat(x, gensym("fontsize"), 13);
    EXPECT_EQ(jdataview_getfontsize(x->dv), 13) << "attribute changes still reach the data view";
}

TEST_F(InspectorBox, FreeingAnInspecteeEmptiesTheRows)
{
    t_object *a = box("tinsporder"), *b = box("tinsporder");
    t_jinspector *x = inspect({a, b});
    ASSERT_NE(x, nullptr);
    jinspector_selectview(x, 3);
    ASSERT_FALSE(shown(x).empty());
    // Rows describe the whole set of inspectees, so losing one empties them, even though the other
    // box is still held.
    object_free(b);
    EXPECT_TRUE(shown(x).empty());
    EXPECT_EQ(objectlist_count(x->inspectees), 1);
    EXPECT_EQ(row(x, "o1"), nullptr) << "the editors of that list went with it";
    object_attr_setlong(a, gensym("o1"), 2); // no row to find
    // Choosing a tab does not rebuild rows for the box that is left; the list stays empty.
    jinspector_selectview(x, 3);
    EXPECT_TRUE(shown(x).empty());
}

// ---- The recent file's contents ----

TEST_F(InspectorBox, TheRecentFileKeepsOnlyNames)
{
    // Covers what a file may hold: a repeated name, twelve names for a class, a number in place of
    // a list, a list of mixed types and an empty list.
    t_dictionary *d = dictionary_fromjson(
        "{\"jboxattr\":[\"bgcolor\",\"hidden\",\"bgcolor\",\"varname\"],"
        "\"toggle\":[\"a1\",\"a2\",\"a3\",\"a4\",\"a5\",\"a6\",\"a7\",\"a8\",\"a9\",\"a10\",\"a11\",\"a12\"],"
        "\"bogus\":5,\"mixed\":[1,\"x\",{\"k\":1},\"y\"],\"empty\":[]}");
    ASSERT_NE(d, nullptr);
    // Names are taken over during the call, so the dictionary can be freed right after.
    jinspector_recent_fromdictionary(d);
    object_free(d);
    t_dictionary *out = jinspector_recent_todictionary();
    // A repeated name keeps its first place. The box list holds at most four names and a class
    // list ten, so a11 and a12 go. In "mixed" the number and the dictionary are skipped, and a key
    // left without names is not written.
    const struct {
        const char *key;
        const char *text; // null: no such key
    } cases[] = {
        {"jboxattr", "bgcolor hidden varname"},
        {"toggle", "a1 a2 a3 a4 a5 a6 a7 a8 a9 a10"},
        {"mixed", "x y"},
        {"bogus", nullptr},
        {"empty", nullptr},
    };
    for (const auto &k : cases) {
        long count = 0;
        t_atom *atoms = nullptr;
        const bool found = dictionary_getatoms(out, gensym(k.key), &count, &atoms) == KERNEL_ERR_NONE;
        EXPECT_EQ(found, k.text != nullptr) << k.key;
        if (!found || !k.text)
            continue;
        // Null and 0 ask atom_gettext to allocate the text, which is then freed here.
        char *text = nullptr;
        long size = 0;
        atom_gettext(count, atoms, &size, &text, 0);
        EXPECT_STREQ(text, k.text) << k.key;
        sysmem_freeptr(text);
    }
    object_free(out);

    // Ten thousand names, "n0" to "n9999", for a list that keeps four.
    std::string many = "{\"jboxattr\":[";
    for (int i = 0; i < 10000; ++i)
        many += (i ? ",\"n" : "\"n") + std::to_string(i) + "\"";
    many += "]}";
    // Empties the lists first, so that the names from the first dictionary cannot be mistaken for
    // the new ones.
    jinspector_recent_clear();
    d = dictionary_fromjson(many.c_str());
    jinspector_recent_fromdictionary(d);
    object_free(d);
    long count = 0;
    t_symbol **names = nullptr;
    jinspector_recent_get(nullptr, &count, &names);
    EXPECT_EQ(count, 4);
    ASSERT_GT(count, 0);
    // The file lists the newest first, so the limit cuts from the end and "n0" stays in front.
    EXPECT_STREQ(names[0]->s_name, "n0");
    sysmem_freeptr(names);
}

} // namespace
