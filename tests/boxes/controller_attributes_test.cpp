// Attribute edits on "setattr": several colour changes in one command
// undo to the first colour, the menu edits undo with the boxes selected again,
// boxes leaving the presentation get their place there back, a dictionary
// of values sets prefixed attributes, and "setglobalattr" leaves no
// history.
#include "editing_fixtures.h"

#include "vyl/internal/textfield.h"

namespace {

using namespace editingtest;

// Fixture for the attribute tests. It sends the controller a message by selector, as a menu or
// script would, and reads a box's colour back, so that a test can compare the state before an
// edit, after undo and after redo.
class ControllerAttributes : public EditingTest {
protected:
    // Answers -7 when the controller has no such method, which differs from the 0 and -1 the tests
    // expect. A missing registration therefore fails a test instead of passing as a refusal.
    t_atom_long call(const char *message, std::vector<t_atom> atoms)
    {
        // The type must match the registered method's signature exactly, as calling through
        // another function type is undefined.
        auto fn = reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, long, t_atom *)>(
            reinterpret_cast<void (*)()>(zgetfn(controller, gensym(message))));
        return fn ? fn(controller, gensym(message), static_cast<long>(atoms.size()), atoms.data()) : -7;
    }
    static t_jrgba color_of(t_object *b)
    {
        t_jrgba c{};
        object_attr_getcolor(b, gensym("color"), &c);
        return c;
    }
};

TEST_F(ControllerAttributes, ColourChangesInOneCommandUndoToTheFirst)
{
    box_class("colourbox", {BOXFLAG_COLOR});
    t_object *b = make_text("@vylclass colourbox @id obj-c @patching_rect 0 0 40 20 @color 0.1 0.2 0.3 1");
    ASSERT_NE(b, nullptr);
    const t_jrgba first = color_of(b);
    t_atom target = atom_of(b);
    jpatchercontroller_begintransaction(controller, "colours");
    // Red goes 0.2, 0.4, 0.6 inside one open transaction. A single undo must therefore return to
    // 0.1, not to the 0.4 of the step before.
    for (double red : {0.2, 0.4, 0.6}) {
        t_jrgba c = {red, 0.5, 0.5, 1};
        jpatchercontroller_setcolorattr(controller, 1, &target, gensym("color"), -1, &c);
    }
    jpatchercontroller_endtransaction(controller);
    EXPECT_DOUBLE_EQ(color_of(b).red, 0.6);
    jpatchercontroller_undo(controller);
    EXPECT_DOUBLE_EQ(color_of(b).red, first.red);
    EXPECT_DOUBLE_EQ(color_of(b).green, first.green);
    jpatchercontroller_redo(controller);
    EXPECT_DOUBLE_EQ(color_of(b).red, 0.6);
}

TEST_F(ControllerAttributes, MenuEditsUndoWithTheBoxesSelected)
{
    struct Case {
        const char *message, *attribute;
        t_atom_long value;
    };
    // The order matters: each of the last three messages reverses one of the first three. The redo
    // that ends a case leaves its change in place, so "show" finds hidden at 1 and has something
    // to clear.
    const Case cases[] = {{"hide", "hidden", 1},
                          {"ignoreclick", "ignoreclick", 1},
                          {"addtopresentation", "presentation", 1},
                          {"removefrompresentation", "presentation", 0},
                          {"respondtoclick", "ignoreclick", 0},
                          {"show", "hidden", 0}};
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 50, 0);
    ArrayView *view = new_array_view();
    jpatchercontroller_setpatcherview(controller, &view->ob);
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Moves the clock on by a second for each case, so that one edit is not joined to the edit
        // before it.
        at(1000.0 * ++serial);
        const t_atom_long before = object_attr_getlong(a, gensym(c.attribute));
        EXPECT_EQ(call(c.message, {atom_of(a), atom_of(b)}), 0);
        EXPECT_EQ(object_attr_getlong(a, gensym(c.attribute)), c.value);
        EXPECT_EQ(object_attr_getlong(b, gensym(c.attribute)), c.value);
        // Cleared just before the undo, so a count of 2 can come only from the selection the undo
        // makes.
        view->boxcount = 0;
        jpatchercontroller_undo(controller);
        EXPECT_EQ(object_attr_getlong(a, gensym(c.attribute)), before);
        EXPECT_EQ(view->boxcount, 2) << "both boxes selected again";
        jpatchercontroller_redo(controller);
        EXPECT_EQ(object_attr_getlong(b, gensym(c.attribute)), c.value);
    }
    // The view is detached before it is freed, otherwise the controller would keep a pointer to
    // freed memory.
    jpatchercontroller_setpatcherview(controller, nullptr);
    object_free(&view->ob);
}

TEST_F(ControllerAttributes, LeavingThePresentationUndoesItsPlaceThere)
{
    t_object *b = box("obj-a", 0, 0);
    object_attr_setlong(b, gensym("presentation"), 1);
    jbox_setrect(rec(b), _sym_(presentation_rect), 300, 200, 40, 20);
    EXPECT_EQ(call("removefrompresentation", {atom_of(b)}), 0);
    // Spoils the stored rectangle after the box has left. Reading x as 300 again then shows that
    // the undo restored the place as well as the flag.
    jbox_setrect(rec(b), _sym_(presentation_rect), 0, 0, 40, 20);
    jpatchercontroller_undo(controller);
    t_rect r{};
    jbox_getrect(rec(b), _sym_(presentation_rect), &r);
    EXPECT_EQ(r.x, 300);
    EXPECT_EQ(object_attr_getlong(b, gensym("presentation")), 1);
}

TEST_F(ControllerAttributes, ADictionarySetsPrefixedAttributes)
{
    t_object *b = box("obj-a", 0, 0);
    t_dictionary *d = dictionary_new();
    t_atom place[4];
    for (int k = 0; k < 4; ++k)
        atom_setfloat(place + k, 10.0 * (k + 1));
    dictionary_appendatoms(d, gensym("rect"), 4, place);
    t_atom target = atom_of(b);
    // The prefix "patching" and the key "rect" together name patching_rect. The atoms 10, 20, 30,
    // 40 are x, y, width and height, hence the x of 10 and height of 40 below.
    EXPECT_EQ(jpatchercontroller_dictionary_setattr(controller, gensym("patching"), d, -1, 1, &target), 0);
    // Freed before the undo, so the history cannot depend on the caller's dictionary.
    object_free(d);
    EXPECT_EQ(rect_of(b).x, 10);
    EXPECT_EQ(rect_of(b).height, 40);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(rect_of(b).x, 0);
}

TEST_F(ControllerAttributes, SetglobalattrChangesTheNamedObjectWithoutHistory)
{
    t_object *b = box("obj-a", 0, 0);
    t_symbol *name = gensym("controllerattributes.global");
    // Binding the object to the symbol is what lets the message find it by name.
    name->s_thing = b;
    t_atom n, value, sname, attribute;
    atom_setsym(&sname, name);
    atom_setsym(&attribute, gensym("hint"));
    atom_setlong(&n, 1);
    atom_setsym(&value, gensym("named"));
    EXPECT_EQ(call("setglobalattr", {sname, attribute, n, value}), 0);
    EXPECT_EQ(hint_of(b), "named");
    EXPECT_FALSE(jpatchercontroller_canundo(controller));
    // The symbol outlives the test, so the binding must not be left pointing at the box. Clearing
    // it also sets up the failing call that follows.
    name->s_thing = nullptr;
    EXPECT_EQ(call("setglobalattr", {sname, attribute, n, value}), -1) << "nothing bound";
    EXPECT_EQ(call("setglobalattr", {sname, attribute}), -1);
}

// Only the text changed: undo gives back the text from when editing
// began and both rectangles, however often the box was sized since.
TEST_F(ControllerAttributes, TypedTextUndoesToTheTextAndRectanglesFromBefore)
{
    textfield_initclass();
    box_class("typedbox", {BOXFLAG_TEXTFIELD});
    t_object *b = make_text("@vylclass typedbox @id obj-t @patching_rect 10 10 40 20");
    jbox_settext(rec(b), "hello");
    auto text = [&] { return std::string(textfield_gettext(jbox_get_textfield(b))); };
    EXPECT_EQ(jpatchercontroller_beginentertext(controller, b), -1);
    // Both rectangles change after editing began but before the text is entered. The undo must go
    // back past these sizes to width 40, and the redo must return to 90.
    jbox_setrect(rec(b), _sym_(patching_rect), 10, 10, 90, 20);
    jbox_setrect(rec(b), _sym_(presentation_rect), 5, 5, 90, 20);
    EXPECT_EQ(jpatchercontroller_entertext(controller, b, 0, "hello world"), 0);
    EXPECT_EQ(text(), "hello world");
    jpatchercontroller_undo(controller);
    EXPECT_EQ(text(), "hello");
    EXPECT_EQ(rect_of(b).width, 40);
    t_rect presented{};
    jbox_getrect(rec(b), _sym_(presentation_rect), &presented);
    EXPECT_NE(presented.x, 5);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(text(), "hello world");
    EXPECT_EQ(rect_of(b).width, 90);
    // An atom that holds a null object stands for a message without a usable box, which is refused
    // with -1.
    t_atom nobox = atom_of(nullptr);
    EXPECT_EQ(vyl::editing::msg_entertext(vyl::editing::as_controller(controller), gensym("entertext"), 1, &nobox), -1);
}

} // namespace
