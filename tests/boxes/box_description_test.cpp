// What a box says it holds (its "description"), the request to replace a
// box, and quick objects: a box made above an inlet for a selector,
// connected to it, and opened for editing when it has arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing_fixtures.h"
#include "test_boxes.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/textfield.h"

namespace {

using namespace editingtest;

// Every message a view is sent while a quick object opens for editing.
struct EditView {
    // The header has to stay first: the pointer from object_alloc is handed to
    // jbox_quickref_makeobject as a t_object.
    t_object ob;
};

// Lines stand in arrival order, so a test checks the sequence of messages as well as their
// arguments. The record is static and outlives a test, which is why SetUp empties it.
std::vector<std::string> &edits()
{
    static std::vector<std::string> record;
    return record;
}

// One method serves all three messages, told apart by the selector a GIMME method receives. The
// arguments 4 and 9 sent with "seteditboxhighlightedregion" give the line
// "seteditboxhighlightedregion 4 9".
void edit_message(EditView *, t_symbol *s, long argc, t_atom *argv)
{
    std::string line = s->s_name;
    // An argument that is not a long is written as "box" whatever it is: an object's address
    // changes from run to run and could not be compared with fixed text.
    for (long k = 0; k < argc; ++k)
        line += argv[k].a_type == ATOMTYPE_LONG ? " " + std::to_string(atom_getlong(argv + k)) : " box";
    edits().push_back(line);
}

t_class *edit_view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("quickrefview", nullptr, nullptr, sizeof(EditView), nullptr, 0);
        for (const char *name : {"begineditbox", "seteditboxcaretposition", "seteditboxhighlightedregion"})
            class_addmethod(made, as_method(edit_message), name, ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The replacement and the box a patcher was asked to swap.
std::vector<t_object *> &swapped()
{
    static std::vector<t_object *> record;
    return record;
}

// Each test starts with its own view and a target box whose corner is at 100, 200; the positions
// expected of quick objects are worked out from that corner.
class BoxDescription : public EditingTest {
protected:
    static void SetUpTestSuite()
    {
        EditingTest::SetUpTestSuite();
        textfield_initclass();
        jnewobj_initclass();
        editorsupport::test_boxes_init();
    }
    void SetUp() override
    {
        EditingTest::SetUp();
        edits().clear();
        // The inlet's target: "set" takes two numbers, "stop" nothing.
        static const bool made = [] {
            t_class *c = box_class("qtarget", {0, 2, 1});
            // The plus turns a lambda without captures into a plain function pointer. The two
            // ATOMTYPE_LONG entries are what a quick object for "set" turns into $1 and $2.
            class_addmethod(c, as_method(+[](TestBox *, t_atom_long, t_atom_long) {}), "set", ATOMTYPE_LONG,
                            ATOMTYPE_LONG, 0);
            class_addmethod(c, as_method(+[](TestBox *) {}), "stop", 0);
            return true;
        }();
        (void)made;
        view = object_alloc(edit_view_class());
        target = make_text("@vylclass qtarget @id obj-t @patching_rect 100 200 60 20");
    }
    void TearDown() override
    {
        object_free(view);
        EditingTest::TearDown();
    }
    // The quick object for the selector at inlet 0, with what the view heard.
    t_object *quick(const char *selector, long inlet = 0)
    {
        jbox_quickref_makeobject(rec(target), static_cast<t_object *>(view), inlet, gensym(selector));
        // A new box is looked for at the head of the patcher's list. Finding target there means
        // nothing was made, which holds as long as target was first before the call.
        t_object *made = jpatcher_get_firstobject(patcher);
        return made == target ? nullptr : made;
    }
    static std::string text_of(t_object *box)
    {
        // A box without a text field and a field without text both give an empty string, so
        // callers compare without a null check.
        t_object *field = jbox_get_textfield(box);
        const char *text = field ? textfield_gettext(field) : nullptr;
        return text ? text : "";
    }

    void *view = nullptr;
    t_object *target = nullptr;
};

TEST_F(BoxDescription, ASubpatcherBoxIsDescribedByItsFileOrName)
{
    t_object *named = make_text("@vylclass newobj @text \"p synth\"");
    EXPECT_EQ(object_attr_getsym(named, gensym("description")), gensym("patcher - synth"));
    t_object *unnamed = make_text("@vylclass newobj @text p");
    EXPECT_EQ(object_attr_getsym(unnamed, gensym("description")), gensym("patcher - "));
    jpatcher_filename(jbox_get_object(unnamed), "synth.vylpat", 0);
    EXPECT_EQ(object_attr_getsym(unnamed, gensym("description")), gensym("patcher - synth.vylpat"));

    // A box of class "bpatcher" that shows that patcher.
    box_class("bpatcher");
    t_object *shown = make_text("@vylclass bpatcher");
    ASSERT_NE(shown, nullptr);
    // The pointer is only lent for the checks: the patcher still belongs to the unnamed box, so it
    // is taken back at the end of the test.
    rec(shown)->b_firstin = jbox_get_object(unnamed);
    EXPECT_EQ(jbox_getdescription(rec(shown)), gensym("bpatcher - synth.vylpat"));
    EXPECT_FALSE(jbox_containsbpatcher(rec(unnamed)));
    rec(shown)->b_firstin = nullptr;
}

TEST_F(BoxDescription, APlaceholderGivesItsHelpNameAndOtherBoxesTheirClass)
{
    EXPECT_EQ(object_attr_getsym(target, gensym("description")), gensym("qtarget"));
    t_object *bogus = make_text("@vylclass newobj @text \"nosuchthing 1\"");
    ASSERT_EQ(object_classname(jbox_get_object(bogus)), gensym("jbogus"));
    EXPECT_TRUE(jbox_get_bogus(rec(bogus)));
    EXPECT_FALSE(jbox_get_bogus(rec(target)));
    EXPECT_EQ(jbox_getdescription(rec(bogus)), gensym("nosuchthing")) << "the placeholder's help name";
    // With no text there is no typed name to give, and the description falls back to the class of
    // the wrapped object.
    t_object *empty = make_text("@vylclass newobj");
    EXPECT_EQ(jbox_getdescription(rec(empty)), gensym("jbogus"));

    // Both buffers start with "x", so an untouched one would fail the checks. The one size passed
    // serves for both, which must therefore stay equally long.
    char name[256] = "x", display[256] = "x";
    jbox_get_helpname_for_namespace(rec(target), gensym("box"), name, display, sizeof name);
    EXPECT_STREQ(name, "qtarget");
    EXPECT_STREQ(display, "");
    jbox_get_helpname_for_namespace(rec(bogus), gensym("other"), name, display, sizeof name);
    EXPECT_STREQ(name, "nosuchthing") << "the text up to its first blank";
}

TEST_F(BoxDescription, SwappingAsksThePatcherToReplaceWithTheReplacementFirst)
{
    static t_class *recorder = [] {
        t_class *c = class_new("swaprecorder", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(c, as_method(+[](t_object *, t_symbol *, long argc, t_atom *argv) {
                            for (long k = 0; k < argc; ++k)
                                swapped().push_back(static_cast<t_object *>(atom_getobj(argv + k)));
                        }),
                        "replace", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto *stand_in = static_cast<t_object *>(object_alloc(recorder));
    t_dictionary *replacement = dictionary_new();
    t_object *kept = rec(target)->b_patcher;
    // The recorder takes the patcher's place only for the two calls. The real patcher is put back
    // before anything else uses the box, teardown included.
    rec(target)->b_patcher = stand_in;
    swapped().clear();
    jbox_swapme(rec(target), &replacement->d_ob);
    // Without a replacement nothing may be added: the record must still hold just the two objects
    // of the first call.
    jbox_swapme(rec(target), nullptr);
    rec(target)->b_patcher = kept;
    EXPECT_EQ(swapped(), (std::vector<t_object *>{&replacement->d_ob, target}));
    object_free(replacement);
    object_free(stand_in);
}

TEST_F(BoxDescription, QuickObjectsLandThirtyAboveTheInletAndConnectToIt)
{
    struct Case {
        const char *selector, *realclass;
    } cases[] = {{"bang", "button"}, {"int", "number"}, {"float", "flonum"}};
    for (const Case &c : cases) {
        t_object *made = quick(c.selector);
        ASSERT_NE(made, nullptr) << c.selector;
        EXPECT_EQ(jbox_get_realclass(made), gensym(c.realclass)) << "not built here: a placeholder stands in";
        t_rect r;
        jbox_get_patching_rect(made, &r);
        EXPECT_EQ(r.x, 100) << c.selector;
        // The target's top is at 200, and 200 - 30 = 170.
        EXPECT_EQ(r.y, 170) << c.selector;
        EXPECT_NE(jpatcher_getpatchline(patcher, made, 0, target, 0), nullptr) << c.selector;
        EXPECT_TRUE(edits().empty()) << c.selector;
        // A quick object moves clear of the boxes in its way: the next
        // case finds the place free again.
        object_free(made);
    }
    t_object *right = quick("bang", 1);
    t_rect r, marker;
    jbox_get_patching_rect(right, &r);
    // The marker's place is relative to the box. Adding the box's left edge, 100, and taking off
    // the patcher's inlet inset gives the left edge expected of the new box.
    ASSERT_EQ(jbox_ioplacement(rec(target), nullptr, 1, &marker, nullptr, 0), KERNEL_ERR_NONE);
    EXPECT_EQ(r.x, 100 + marker.x - object_attr_getfloat(patcher, gensym("inletinset"))) << "above the inlet's marker";
    EXPECT_NE(jpatcher_getpatchline(patcher, right, 0, target, 1), nullptr);
}

TEST_F(BoxDescription, AMessageQuickObjectHasOneArgumentPerMethodArgumentAndOpensOnTheFirst)
{
    // Positions count in the quoted text. In "set $1 $2" with its quotes the first " $" is at 4,
    // and the text without quotes has 9 characters, so the region is 4 9 and the caret 4 + 9 = 13.
    // For "unknown $1" the numbers are 8, 10 and 18. A lone $1 has no blank before it, so the
    // caret goes to 4, the quoted length, and the region is empty.
    struct Case {
        const char *selector, *text;
        std::vector<std::string> heard;
    } cases[] = {
        {"set", "set $1 $2", {"begineditbox box", "seteditboxcaretposition 13", "seteditboxhighlightedregion 4 9"}},
        {"anything", "$1", {"begineditbox box", "seteditboxcaretposition 4", "seteditboxhighlightedregion 4 0"}},
        {"stop", "stop", {}},
        {"unknown",
         "unknown $1",
         {"begineditbox box", "seteditboxcaretposition 18", "seteditboxhighlightedregion 8 10"}},
    };
    for (const Case &c : cases) {
        edits().clear();
        t_object *made = quick(c.selector);
        ASSERT_NE(made, nullptr) << c.selector;
        EXPECT_EQ(object_classname(made), gensym("message"));
        EXPECT_EQ(text_of(made), c.text) << c.selector;
        EXPECT_EQ(edits(), c.heard) << c.selector;
        EXPECT_NE(jpatcher_getpatchline(patcher, made, 0, target, 0), nullptr) << c.selector;
    }
}

// The selection starts at the first " $" of the quoted text: with none,
// the caret goes to its end.
TEST_F(BoxDescription, AnAttributeGetsAnAttributeControlEditedWithItsNameAndValue)
{
    // The value is set first because the control's text includes it: "hint hello" is 10
    // characters, 12 with its quotes, which is where the caret ends up.
    object_attr_setsym(target, gensym("hint"), gensym("hello"));
    t_object *made = quick("hint");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(jbox_get_realclass(made), gensym("attrui"));
    EXPECT_EQ(edits(), (std::vector<std::string>{"begineditbox box", "seteditboxcaretposition 12",
                                                 "seteditboxhighlightedregion 12 0"}))
        << "\"hint hello\": the box is its own object";

    // A box whose wrapped object lacks the attribute sends it to the box.
    target = make_text("@vylclass newobj @text p @patching_rect 300 200 60 20");
    object_attr_setsym(target, gensym("hint"), gensym("hello"));
    edits().clear();
    // The newly assigned target is the one used here. The result is not needed, as only the edit
    // messages are compared: the prefix "sendbox " adds 8 characters, and 12 + 8 = 20.
    quick("hint");
    EXPECT_EQ(edits(), (std::vector<std::string>{"begineditbox box", "seteditboxcaretposition 20",
                                                 "seteditboxhighlightedregion 20 0"}))
        << "\"sendbox hint hello\"";
}

} // namespace
