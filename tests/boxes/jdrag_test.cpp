// The drag: one object reused by every drag, the text that names it, role
// tests and item names, and drops that run the first or a chosen action
// and make boxes in a diagonal row or above a chosen box.
#include "editing_fixtures.h"

#include <string>
#include <vector>

#include "test_drag.h"
#include "vyl/internal/jdrag.h"

namespace {

using namespace editingtest;
using namespace dragtest;

// ---- A drop target whose actions record the item index they were given
// and make a "dropbox" at the drop point (a class of its own, so that
// the recent list the drops join holds nothing other tests count on). ----

void make_box_action(t_object *, t_object *drag, long item, t_object *view, void *)
{
    // Recorded before the box is asked for, so each expected list reads "make 0" first and
    // "created obj-d0" after it.
    told().push_back("make " + std::to_string(item));
    std::string keys = "@vylclass dropbox @id obj-d" + std::to_string(item);
    // The keys name no rectangle, which leaves the place to the drag. The item index goes along as
    // the last argument and spreads the boxes: index 2 lands 50 to the right of and 50 below the
    // drop point.
    jdrag_createobject(drag, view, dictionary_fromtext(keys.c_str()), item);
}

void other_action(t_object *, t_object *, long item, t_object *, void *)
{
    // Makes no box, so a run leaves a single entry in told() and can't be mistaken for a run of
    // make_box_action.
    told().push_back("other " + std::to_string(item));
}

t_class *target_class()
{
    // Built on the first call and kept in the static, so the class is registered once however many
    // tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("testdragtarget", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        // These message names are what the tests hand to jdrag_add. A name without a method here
        // could not reach either action.
        class_addmethod(made, as_method(make_box_action), "drag_make", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(other_action), "drag_other", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// File-level state, because the hooks are plain functions that carry no data of their own. SetUp
// puts it back to zero, so one test's modifiers or answer don't leak into the next.
long s_drag_modifiers = 0;
// What test_menu answers: 0 chooses nothing, and 2 runs the second action added, so choices count
// from 1.
long s_menu_answer = 0;
std::vector<std::string> s_menu_texts;

// Stands in for the pop-up menu. It copies the text of each entry, so that a test can look at them
// after the drop, and a list left empty proves that no menu was shown.
long test_menu(long count, const t_jdrag_menu_entry *entries, long, long)
{
    for (long i = 0; i < count; i++)
        s_menu_texts.push_back(entries[i].text);
    return s_menu_answer;
}

class Drag : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        box_class("dropbox", {0, 2, 2});
        told().clear();
        s_menu_texts.clear();
        s_drag_modifiers = 0;
        s_menu_answer = 0;
        // Zeroed first, so that a hook not set below is null and not a stray pointer.
        t_jdrag_hooks hooks = {};
        hooks.modifiers = [] { return s_drag_modifiers; };
        hooks.menu = test_menu;
        jdrag_set_hooks(&hooks);
        drag = jdrag_new();
        view = new_drag_view(patcher);
        target = static_cast<t_object *>(object_alloc(target_class()));
    }
    void TearDown() override
    {
        // Emptying the shared drag must come before the items are freed, since the drag object is
        // reused by later tests and would otherwise still list freed items.
        jdrag_new(); // the items below go with the test
        for (TestDragItem *i : items)
            object_free(i);
        object_free(target);
        free_drag_view(view);
        // Takes out the hooks that read this file's variables, so that tests of other fixtures
        // don't run into them.
        jdrag_set_hooks(nullptr);
        EditingTest::TearDown();
    }
    // Makes an item and adds it as a source of the drag. The item still belongs to the fixture,
    // which keeps it in `items` and frees it in TearDown, also when the drag has been emptied in
    // between.
    TestDragItem *item(const char *name, const char *role = nullptr)
    {
        TestDragItem *x = new_drag_item(name, role);
        items.push_back(x);
        jdrag_addsource(drag, &x->ob, 0);
        return x;
    }
    // Drops at x, y with `target` as the receiver. The tests add their actions with a null object,
    // and it is then the target's "drag_make" or "drag_other" that runs.
    void drop(double x, double y)
    {
        jdrag_process_drop(drag, target, &view->ob, gensym("dropaction"), x, y);
    }

    t_object *drag = nullptr;
    TestDragView *view = nullptr;
    t_object *target = nullptr;
    std::vector<TestDragItem *> items;
};

TEST_F(Drag, ASecondDragIsTheSameObjectEmptied)
{
    item("a.wav");
    jdrag_add(drag, nullptr, gensym("drag_other"), "Other", nullptr);
    object_attr_setchar(drag, gensym("forcemenu"), 1);
    long isnew = 0;
    // The drag already holds an item, an action and "forcemenu" when it gets its first identity.
    // The call hands back the same object, so `isnew` is what tells a new drag from a continued
    // one.
    EXPECT_EQ(jdrag_newhash(gensym("abc"), &isnew), drag);
    EXPECT_EQ(isnew, 1);
    EXPECT_EQ(jdrag_newhash(gensym("abc"), &isnew), drag);
    EXPECT_EQ(isnew, 0) << "the same identity keeps the drag";
    item("b.wav");
    EXPECT_EQ(jdrag_new(), drag);
    EXPECT_EQ(jdrag_itemcount(drag), 0);
    EXPECT_EQ(jdrag_actioncount(drag), 0);
    EXPECT_EQ(object_attr_getchar(drag, gensym("forcemenu")), 0);
    // "abc" was known before jdrag_new, so a 1 here shows that the identity is cleared along with
    // the items, actions and attributes.
    EXPECT_EQ(jdrag_newhash(gensym("abc"), &isnew), drag);
    EXPECT_EQ(isnew, 1) << "a new drag forgets the identity";
    EXPECT_EQ(object_classname(drag), gensym("jdrag"));
}

TEST_F(Drag, OnlyTheLiveDragsOwnTextNamesIt)
{
    // Kept as a string of its own, because it is asked about again after the drag is freed.
    std::string text = jdrag_tostring(drag);
    EXPECT_EQ(jdrag_fromstring(text.c_str()), drag);
    char other[64];
    // The address of a live object that is no drag: a well-formed pointer text must be refused
    // too, not just text that can't be read as one.
    std::snprintf(other, sizeof other, "%p", static_cast<void *>(target));
    // The cast gives the list one element type. `other` would decay to char * beside the const
    // char * of the literals, and the list's type could not be deduced.
    for (const char *foreign : {"", "12345", "0x10", "not a drag", static_cast<const char *>(other)})
        EXPECT_EQ(jdrag_fromstring(foreign), nullptr) << foreign;
    EXPECT_EQ(jdrag_fromstring(nullptr), nullptr);
    // A freed drag's text names nothing, even where the next one is made.
    object_free(drag);
    EXPECT_EQ(jdrag_fromstring(text.c_str()), nullptr);
    drag = jdrag_new();
    EXPECT_EQ(jdrag_fromstring(jdrag_tostring(drag)), drag);
}

TEST_F(Drag, RolesOfAnyOrEveryItem)
{
    // An empty drag matches no role, although "every item has it" would hold trivially for no
    // items.
    EXPECT_EQ(jdrag_matchdragrole(drag, gensym("patcher"), 0), 0) << "no items";
    item("p.vylpat", "patcher");
    item("a.wav", "audiofile");
    struct Case {
        const char *role;
        long flags, matched;
    } cases[] = {{"patcher", 0, 0}, {"audiofile", 0, 0}, {"patcher", 1, 1}, {"audiofile", 1, 1}, {"image", 1, 0}};
    // Flags 0 asks that every item have the role, flags 1 that at least one has it. With one
    // patcher and one audiofile, both roles fail under 0 and pass under 1, while "image" fails
    // even under 1.
    for (const Case &c : cases)
        EXPECT_EQ(jdrag_matchdragrole(drag, gensym(c.role), c.flags), c.matched) << c.role << " " << c.flags;
    jdrag_new();
    item("x.vylpat", "patcher");
    item("y.vylpat", "patcher");
    EXPECT_EQ(jdrag_matchdragrole(drag, gensym("patcher"), 0), 1);
    // The same question as a message. The answer comes back as a pointer-sized value, hence the
    // cast, and 0L passes the flags as wide as a long.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(drag, gensym("matchdragrole"), gensym("patcher"), 0L)), 1);
    item("z", nullptr);
    EXPECT_EQ(jdrag_matchdragrole(drag, gensym("patcher"), 0), 0) << "an item without a role";
}

TEST_F(Drag, ItemNamesStayOneAtomWhenQuoted)
{
    // Apart from the first, each name holds a character that means something to the atom parser.
    // Unquoted, "with blank.wav" would be read as two atoms.
    const char *names[] = {"plain.wav", "with blank.wav", "semi;colon.wav", "com,ma.wav", "$1.wav", "quo\"te.wav"};
    for (const char *name : names)
        item(name);
    // The seventh item, at index 6, has no name; index 7 below is past the end. Both must give an
    // empty string, not null.
    item(nullptr);
    for (long i = 0; i < 6; i++) {
        EXPECT_STREQ(jdrag_getitemstring(drag, i, 0, 0), names[i]);
        std::string quoted = jdrag_getitemstring(drag, i, 1, 2048);
        t_atom *atoms = nullptr;
        long count = 0;
        // Parsing the quoted text back is the real check: it must give one symbol equal to the
        // bare name, with neither quotes nor escapes left in it.
        atom_setparse(&count, &atoms, quoted.c_str());
        ASSERT_EQ(count, 1) << quoted;
        EXPECT_STREQ(atom_getsym(atoms)->s_name, names[i]) << quoted;
        sysmem_freeptr(atoms);
    }
    EXPECT_STREQ(jdrag_getitemstring(drag, 6, 1, 2048), "") << "an item without a name";
    EXPECT_STREQ(jdrag_getitemstring(drag, 7, 0, 0), "") << "no such item";
    long count = 0;
    t_atom *all = nullptr;
    jdrag_attribute_getnames(drag, &count, &all);
    // One atom for each item, the nameless one included, so that positions in this list agree with
    // item indices.
    ASSERT_EQ(count, 7);
    EXPECT_EQ(atom_getsym(all + 2), gensym("semi;colon.wav"));
    sysmem_freeptr(all);
    EXPECT_EQ(jdrag_getitemsymbol(drag, 0), gensym("plain.wav"));
}

TEST_F(Drag, AnIteratedActionMakesADiagonalRow)
{
    for (const char *name : {"a.wav", "b.wav", "c.wav"})
        item(name);
    // An iterated action runs once for each item, with that item's index, where one added by
    // jdrag_add runs once for the drop.
    jdrag_add_iterated(drag, nullptr, gensym("drag_make"), "Make", nullptr);
    drop(100.4, 50.5);
    EXPECT_EQ(told(), (std::vector<std::string>{"make 0", "created obj-d0", "make 1", "created obj-d1", "make 2",
                                                "created obj-d2"}));
    double x = 0, y = 0;
    jdrag_getlocation(drag, nullptr, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 51) << "halves round up";
    // Each box is 25 further right and down than the one before. From the rounded point 100, 51
    // the three land at 100, 51, then 125, 76, then 150, 101.
    for (long i = 0; i < 3; i++) {
        t_object *made = nullptr;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            if (jbox_get_id(b) == gensym(("obj-d" + std::to_string(i)).c_str()))
                made = b;
        ASSERT_NE(made, nullptr) << i;
        EXPECT_EQ(rect_of(made).x, 100 + 25 * i);
        EXPECT_EQ(rect_of(made).y, 51 + 25 * i);
    }
}

TEST_F(Drag, TwoActionsRunTheFirstOrTheOneChosenFromTheMenu)
{
    // The percent sign in the name tests the menu text: "%s" in "Other %s" becomes the name, and
    // the "%d" that comes in with it must stay as it is.
    item("a%d.wav");
    jdrag_add(drag, nullptr, gensym("drag_other"), "Other %s", nullptr);
    jdrag_add(drag, nullptr, gensym("drag_make"), "Make", nullptr);
    // Without modifiers or "forcemenu" the first action runs, and the waiting answer 2 is not
    // asked for. Modifiers 8 or "forcemenu" each bring up the menu; answer 0 then runs nothing and
    // answer 2 runs "Make".
    struct Case {
        long modifiers;
        char forcemenu;
        long answer;
        std::vector<std::string> ran;
        bool menu;
    } cases[] = {
        {0, 0, 2, {"other 0"}, false},
        {8, 0, 0, {}, true},
        {0, 1, 0, {}, true},
        {8, 0, 2, {"make 0", "created obj-d0"}, true},
    };
    for (const Case &c : cases) {
        told().clear();
        s_menu_texts.clear();
        s_drag_modifiers = c.modifiers;
        s_menu_answer = c.answer;
        object_attr_setchar(drag, gensym("forcemenu"), c.forcemenu);
        drop(10, 10);
        EXPECT_EQ(told(), c.ran) << c.modifiers << " " << int(c.forcemenu) << " " << c.answer;
        // The entries come in the order in which the actions were added, which is also the order
        // the answer counts in.
        const std::vector<std::string> shown = {"Other a%d.wav", "Make"};
        EXPECT_EQ(s_menu_texts, c.menu ? shown : std::vector<std::string>());
    }
    // One action and "forcemenu": no menu, the action runs.
    jdrag_clearactions(drag);
    // The last case left the modifiers at 8, which opened the menu while there were two actions.
    // With a single one there is nothing to choose.
    jdrag_add(drag, nullptr, gensym("drag_other"), "Other", nullptr);
    told().clear();
    s_menu_texts.clear();
    drop(0, 0);
    EXPECT_EQ(told(), std::vector<std::string>{"other 0"});
    EXPECT_TRUE(s_menu_texts.empty());
}

TEST_F(Drag, ABoxLocationPlacesOneBox40PixelsAboveIt)
{
    t_object *near = box("obj-near", 200, 300);
    item("a.wav");
    item("b.wav");
    jdrag_add_iterated(drag, nullptr, gensym("drag_make"), "Make", nullptr);
    // Holds for one box. The first goes to the near box's x and 40 above its y, 300 - 40 = 260;
    // the second is placed from the drop point by its index, 10 + 25 = 35 and 20 + 25 = 45.
    jdrag_setboxlocation(drag, near);
    drop(10, 20);
    t_object *first = nullptr, *second = nullptr;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
        if (jbox_get_id(b) == gensym("obj-d0"))
            first = b;
        if (jbox_get_id(b) == gensym("obj-d1"))
            second = b;
    }
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rect_of(first).x, 200);
    EXPECT_EQ(rect_of(first).y, 260);
    EXPECT_EQ(rect_of(second).x, 35) << "the next box goes to the drop point again";
    EXPECT_EQ(rect_of(second).y, 45);
    // A dictionary with its own rectangle keeps it.
    t_object *own = jdrag_createobject(
        drag, &view->ob, dictionary_fromtext("@vylclass dropbox @id obj-own @patching_rect 7 8 40 20"), 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(rect_of(own).x, 7);
    EXPECT_EQ(rect_of(own).y, 8);
    // A view without a patcher has no controller to make the box.
    view->patcher = nullptr;
    EXPECT_EQ(jdrag_createobject(drag, &view->ob, dictionary_fromtext("@vylclass dropbox @id obj-none"), 0), nullptr);
}

} // namespace

namespace {

using namespace editingtest;

// Tests drags that are built from text or file names and never dropped, so it needs no hooks, view
// or target. There is no TearDown to empty the shared drag; each test ends with jdrag_new()
// instead.
class OutsideDrag : public PatcherTest {};

// Reads the "color" attribute as numbers. The value array is the caller's to free, and an
// attribute that gives no values yields an empty vector.
std::vector<double> color_of(t_object *item)
{
    long n = 0;
    t_atom *v = nullptr;
    object_attr_getvalueof(item, gensym("color"), &n, &v);
    std::vector<double> rgba;
    for (long i = 0; i < n; i++)
        rgba.push_back(atom_getfloat(v + i));
    sysmem_freeptr(v);
    return rgba;
}

TEST_F(OutsideDrag, TextsBecomeColourObjectOrUrlItems)
{
    // Hex digits are read as alpha, red, green, blue: in ff336699, 33 is 51 / 255 = 0.2 and ff is
    // alpha 1. Dashes between pairs are allowed. Without the blank after "color:" the item is
    // still a colour, but all zero. Other text, even empty, becomes a nameless url item.
    struct Case {
        const char *text;
        const char *role;
        const char *name;
        std::vector<double> color;
    } cases[] = {
        {"color: ff336699", "color", "", {0.2, 0.4, 0.6, 1.0}},
        {"color:ff336699", "color", "", {0, 0, 0, 0}},
        {"color: 80-ff-00-00", "color", "", {1, 0, 0, 128 / 255.0}},
        {"object:foo", "object", "foo", {}},
        {"https://example.org/x", "url", "", {}},
        {"", "url", "", {}},
    };
    for (const Case &c : cases) {
        t_object *drag = jdrag_fromstring(jdrag_interpret_text(c.text));
        ASSERT_NE(drag, nullptr) << c.text;
        // A count of one also shows that the item of the case before is gone from the shared drag.
        ASSERT_EQ(jdrag_itemcount(drag), 1) << c.text;
        t_object *item = jdrag_getobject(drag, 0);
        EXPECT_EQ(object_attr_getsym(item, gensym("dragrole")), gensym(c.role)) << c.text;
        EXPECT_STREQ(jdrag_getitemstring(drag, 0, 0, 0), c.name) << c.text;
        if (!c.color.empty()) {
            std::vector<double> got = color_of(item);
            ASSERT_EQ(got.size(), 4u) << c.text;
            for (size_t i = 0; i < 4; i++)
                EXPECT_NEAR(got[i], c.color[i], 1e-9) << c.text << " " << i;
        }
        // Dragged again, the same text keeps the drag and its item.
        jdrag_add(drag, nullptr, gensym("drag_other"), "Other", nullptr);
        EXPECT_EQ(jdrag_fromstring(jdrag_interpret_text(c.text)), drag);
        EXPECT_EQ(jdrag_getobject(drag, 0), item) << c.text;
        EXPECT_EQ(jdrag_actioncount(drag), 1) << c.text;
    }
    // The same colour under another label is relabelled, not remade.
    t_object *drag = jdrag_fromstring(jdrag_color_tostring(gensym("bg"), 0.2, 0.4, 0.6, 1));
    t_object *item = jdrag_getobject(drag, 0);
    // Only the label differs, so the call is made for its effect on the item already in the drag.
    jdrag_color_tostring(gensym("fg"), 0.2, 0.4, 0.6, 1);
    EXPECT_EQ(jdrag_getobject(drag, 0), item);
    EXPECT_EQ(object_attr_getsym(item, gensym("label")), gensym("fg"));
    jdrag_new();
}

TEST_F(OutsideDrag, TheSameFilesInTheSameOrderAreOneDrag)
{
    const char *files[] = {"/tmp/a.wav", "/tmp/b.wav", "/tmp/c.wav"};
    // The same three names with the first two swapped: order is part of what identifies a file
    // drag.
    const char *reordered[] = {"/tmp/b.wav", "/tmp/a.wav", "/tmp/c.wav"};
    long isnew = 0;
    t_object *drag = jdrag_filedrag(3, files, &isnew);
    EXPECT_EQ(isnew, 1);
    ASSERT_EQ(jdrag_itemcount(drag), 3);
    t_object *first = jdrag_getobject(drag, 0);
    EXPECT_STREQ(jdrag_getitemstring(drag, 1, 0, 0), "/tmp/b.wav");
    // Any role will do here; the test asks just that a file item has one.
    EXPECT_NE(object_attr_getsym(first, gensym("dragrole")), nullptr);
    EXPECT_EQ(jdrag_filedrag(3, files, &isnew), drag);
    EXPECT_EQ(isnew, 0) << "a second component over the same files";
    EXPECT_EQ(jdrag_getobject(drag, 0), first) << "the items are made once";
    jdrag_filedrag(3, reordered, &isnew);
    EXPECT_EQ(isnew, 1);
    EXPECT_STREQ(jdrag_getitemstring(drag, 0, 0, 0), "/tmp/b.wav");
    jdrag_new();
}

} // namespace
