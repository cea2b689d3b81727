// Drops on a box: colours offered for its colour attributes and applied
// as one undoable edit, attribute and message drags connected by a message
// box, files read with the box's message, and a drop that frees its box.
#include "editing_fixtures.h"

#include <string>
#include <vector>

#include "test_drag.h"
#include "vyl/attr_attr.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/jdrag.h"

namespace {

using namespace editingtest;
using namespace dragtest;

// At file scope because the "read" method is a lambda without captures and cannot reach the
// fixture.
std::vector<std::string> s_read;

class BoxDrop : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        t_class *c = box_class("cbox", {BOXFLAG_COLOR, 1, 1});
        // Keeps the selector and the first argument only, so it expects at least one atom. Two
        // files read one after the other show as two lines.
        class_addmethod(c, as_method(+[](t_object *, t_symbol *s, long argc, t_atom *argv) {
                            s_read.push_back(std::string(s->s_name) + " " + atom_getsym(argv)->s_name);
                            (void)argc;
                        }),
                        "read", ATOMTYPE_GIMME, 0);
        // Frees the box from inside its own drop, so the code that called this method must not
        // touch the box afterwards.
        class_addmethod(c, as_method(+[](t_object *box, t_object *, long, t_object *, void *) { object_free(box); }),
                        "drag_freesbox", ATOMTYPE_CANT, 0);
        s_read.clear();
        drag = jdrag_new();
        view = new_drag_view(patcher);
        target = make_text("@vylclass cbox @id obj-c @patching_rect 100 200 40 20");
    }
    void TearDown() override
    {
        // Starting a new drag comes before the items are freed, so that the drag does not hold
        // them as sources past their end.
        jdrag_new();
        for (TestDragItem *i : items)
            object_free(i);
        free_drag_view(view);
        EditingTest::TearDown();
    }
    // The fixture keeps the item and frees it in TearDown. The caller can still fill in its colour
    // or label, as long as that happens before accepts is called.
    TestDragItem *with(const char *name, const char *role)
    {
        items.push_back(new_drag_item(name, role));
        jdrag_addsource(drag, &items.back()->ob, 0);
        return items.back();
    }
    long accepts()
    {
        // Actions stay in the drag until they are cleared; without this, a second question would
        // also count the answers to the first.
        jdrag_clearactions(drag);
        return reinterpret_cast<intptr_t>(object_method(target, gensym("acceptsdrag"), drag, &view->ob));
    }
    std::vector<std::string> offered() const
    {
        std::vector<std::string> texts;
        for (long i = 0; i < jdrag_actioncount(drag); i++)
            texts.push_back(std::string(jdrag_getaction(drag, i)->a_selector->s_name) + ":" +
                            jdrag_getaction(drag, i)->a_description);
        return texts;
    }
    // Adds no action itself: a test first fills the drag's list, through accepts, jdrag_box_add or
    // jdrag_add.
    void drop()
    {
        object_method(target, gensym("dragdrop"), drag, &view->ob, nullptr, reinterpret_cast<void *>(5L),
                      reinterpret_cast<void *>(6L));
    }

    t_object *drag = nullptr;
    TestDragView *view = nullptr;
    t_object *target = nullptr;
    std::vector<TestDragItem *> items;
};

TEST_F(BoxDrop, AColourIsOfferedForTheColourAttributesAndAppliedAsOneEdit)
{
    TestDragItem *swatch = with(nullptr, "color");
    swatch->colorcount = 4;
    double rgba[] = {0.2, 0.4, 0.6, 1};
    std::copy(rgba, rgba + 4, swatch->color);
    ASSERT_EQ(accepts(), 1);
    EXPECT_EQ(offered(), std::vector<std::string>{"drag_applycolor:Set Color"});
    EXPECT_EQ(object_attr_getchar(drag, gensym("forcemenu")), 1) << "no label names an attribute";
    drop();
    t_jrgba got = {};
    object_attr_getjrgba(target, gensym("color"), &got);
    EXPECT_DOUBLE_EQ(got.red, 0.2);
    EXPECT_DOUBLE_EQ(got.blue, 0.6);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "setattr");
    jpatchercontroller_undo(controller);
    // A single undo must take the colour back. Only a difference from 0.2 is checked, because the
    // colour before the drop is not fixed by this test.
    object_attr_getjrgba(target, gensym("color"), &got);
    EXPECT_NE(got.red, 0.2);
}

TEST_F(BoxDrop, ASwatchLabelledForAnAttributeOffersThatOneFirstWithoutTheMenu)
{
    static t_class *const c = [] {
        t_class *made = box_class("bgcbox", {BOXFLAG_COLOR, 1, 1});
        class_addattr(made, attribute_new("bgcolor", gensym("float64"), 0, nullptr, nullptr));
        class_attr_addattr_parse(made, "bgcolor", "style", gensym("symbol"), 0, "rgba");
        // This label supplies the menu text "Set Background". The swatch below refers to the
        // attribute by its name, bgcolor, not by this text.
        class_attr_addattr_parse(made, "bgcolor", "label", gensym("symbol"), 0, "Background");
        return made;
    }();
    ASSERT_NE(c, nullptr);
    target = make_text("@vylclass bgcbox @patching_rect 100 200 40 20");
    TestDragItem *swatch = with(nullptr, "color");
    swatch->label = gensym("bgcolor");
    ASSERT_EQ(accepts(), 1);
    EXPECT_EQ(offered(), (std::vector<std::string>{"drag_applycolor:Set Background", "drag_applycolor:Set Color"}));
    EXPECT_EQ(object_attr_getchar(drag, gensym("forcemenu")), 0);
}

TEST_F(BoxDrop, AttributeAndMessageNamesAreConnectedByAMessageBox)
{
    struct Case {
        const char *name, *role;
        long accepted;
        const char *action;
    } cases[] = {
        {"color", "attribute", 1, "drag_attr_connectmessage"},
        {"read", "message", 1, "drag_connectmessage"},
        {"nosuchthing", "message", 0, nullptr},
    };
    for (const Case &c : cases) {
        // The result is not stored, as drag stays in use. The call starts the drag over, so the
        // source of the previous case does not add its action to the count.
        jdrag_new();
        with(c.name, c.role);
        EXPECT_EQ(accepts(), c.accepted) << c.name;
        if (c.action) {
            ASSERT_EQ(jdrag_actioncount(drag), 1) << c.name;
            EXPECT_EQ(jdrag_getaction(drag, 0)->a_selector, gensym(c.action)) << c.name;
        }
    }
    // In a locked view the box takes nothing its object does not ask for.
    view->locked = 1;
    EXPECT_EQ(accepts(), 0);
}

TEST_F(BoxDrop, FilesAreReadWithTheBoxsMessageOrADropFreesTheBox)
{
    with("a.txt", "file");
    with("b.txt", "file");
    // The connect action depends on the patcher being unlocked, so the state is set here rather
    // than assumed.
    object_attr_setlong(patcher, gensym("locked"), 0);
    jdrag_box_add(drag, target, gensym("read"));
    // The texts name only the first file, a.txt, but the drop that follows runs the first action
    // for both files.
    EXPECT_EQ(offered(), (std::vector<std::string>{
                             "drag_jbox_message:Read a.txt into this object (using message read)",
                             "drag_jbox_connect:Connect a message box containing read a.txt to this object"}));
    drop();
    EXPECT_EQ(s_read, (std::vector<std::string>{"read a.txt", "read b.txt"}));
    EXPECT_EQ(reinterpret_cast<t_jbox *>(target)->b_hilitedrag, 0);
    // The connect action is not offered in a locked patcher.
    jdrag_clearactions(drag);
    object_attr_setlong(patcher, gensym("locked"), 1);
    // Both files are still sources of the drag, since only its actions were cleared; the lock
    // alone accounts for the missing second action.
    jdrag_box_add(drag, target, gensym("read"));
    EXPECT_EQ(jdrag_actioncount(drag), 1);
    // An action that frees the box ends the drop without touching it.
    jdrag_clearactions(drag);
    jdrag_add(drag, target, gensym("drag_freesbox"), "Free", nullptr);
    drop();
    // The target was the patcher's only box, so an empty patcher shows that it is gone. The target
    // pointer is stale from here on and must not be used, which TearDown respects.
    EXPECT_EQ(jpatcher_get_firstobject(patcher), nullptr);
}

} // namespace
