// Editing the inspector box's rows on boxes of a headless patcher: the
// cell each kind of value gets, edits of many boxes as one undo step of
// their patcher, the brackets of a change and the value to revert to,
// renaming an instance attribute, clues, file types and rows dropped on
// a patcher or a box.
#include "inspector_fixtures.h"

#include <string>
#include <vector>

#include "vyl/internal/jpatchercontroller.h"
#include "vyl/attr_attr.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"
#include "vyl/registration.h"
#include "vyl/translation.h"

namespace {

using namespace inspectortest;

// Adds the patcher's controller to the inspector fixture, through which the tests read the name of
// the top undo step and whether a transaction is open.
class AttributeEditing : public InspectorTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the controller is asked of the patcher that the base class
        // holds.
        InspectorTest::SetUp();
        controller = jpatcher_get_controller(patcher);
    }
    // A value set on the row as a cell edits it: begin, set, end.
    static void edit(t_jinspector *x, const char *name, const char *value)
    {
        // atom_setparse allocates the atoms from the text, so "9" arrives as a long and not as a
        // symbol. They are released once the change has ended.
        long count = 0;
        t_atom *atoms = nullptr;
        atom_setparse(&count, &atoms, value);
        t_attreditor *e = row(x, name);
        // Beginning the change opens the undo transaction and ending it closes it, so a set
        // between the two becomes one step. The row is looked up once and serves all three calls.
        jdataview_begincellchange(x->dv, gensym("value"), e);
        jdataview_setcellvalue(x->dv, gensym("value"), e, count, atoms);
        jdataview_endcellchange(x->dv, gensym("value"), e);
        sysmem_freeptr(atoms);
    }
    t_object *controller = nullptr;
};

TEST_F(AttributeEditing, EachKindOfValueGetsItsCell)
{
    t_object *b = box("tinspkinds");
    t_jinspector *x = inspect({b});
    ASSERT_NE(x, nullptr);
    // The options are bits, so rows can differ by a single one: k_large has 0x48 and k_largeone
    // 0x49, k_enum 0x8 and k_enumindex 0x9. Kind and options are compared whole, so an extra bit
    // fails the case.
    const struct {
        const char *name;
        long kind, options;
    } cells[] = {
        {"k_fixedinstance", 2, 0}, {"k_fixed", 0, 0},       {"k_rgba", 4, 0},          {"k_onoff", 1, 0},
        {"k_enum", 5, 0x8},        {"k_enumindex", 5, 0x9}, {"k_font", 5, 0xA | 0x10}, {"fontsize", 2, 0x800},
        {"k_onesymbol", 2, 0x1},   {"k_fileclear", 2, 0x10009}, {"k_file", 2, 0x19}, {"k_patcher", 2, 0x19},
        {"k_application", 2, 0x19}, {"k_large", 2, 0x48},   {"k_stringobject", 2, 0x4448}, {"k_time", 2, 0x80},
        {"k_filter", 2, 0x2000},   {"k_pitch", 2, 0x8000},  {"k_style", 5, 0x48},      {"k_largeone", 2, 0x49},
        {"k_scan", 2, 0x20408},    {"k_long", 2, 0x200},    {"k_float", 2, 0x100},     {"k_symbol", 2, 0},
    };
    for (const auto &c : cells) {
        ASSERT_NE(row(x, c.name), nullptr) << c.name;
        // Neither -1 occurs in the table, so a call that writes nothing fails the case.
        long kind = -1, options = -1;
        t_symbol *extra = nullptr;
        jdataview_getcellcomponent(x->dv, gensym("value"), row(x, c.name), &kind, &options, &extra);
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(options, c.options) << c.name;
        // Symbols are interned, so comparing pointers compares the names.
        EXPECT_EQ(extra, gensym(c.name));
    }
    EXPECT_EQ(row(x, "k_fileclear")->filekind, gensym("audiofileclear"));
    // The row was made before the attribute was disabled, yet the cell reports it: the bit 0x1000
    // joins the 0x200 that k_long has in the table, giving 0x1200.
    object_attr_setdisabled(b, gensym("k_long"), 1);
    long kind = -1, options = -1;
    t_symbol *extra = nullptr;
    jdataview_getcellcomponent(x->dv, gensym("value"), row(x, "k_long"), &kind, &options, &extra);
    EXPECT_EQ(options, 0x200 | 0x1000) << "disabled";
    // The name column has kinds of its own: k_long has kind 2 in the value column but 0 here.
    for (const auto &[name, want] : {std::pair<const char *, long>{"k_fixedinstance", 2}, {"k_long", 0}}) {
        jdataview_getcellcomponent(x->dv, gensym("name"), row(x, name), &kind, &options, &extra);
        EXPECT_EQ(kind, want) << name << ": only an instance attribute's name is edited";
    }
}

TEST_F(AttributeEditing, AnEditOfManyBoxesIsOneUndoStep)
{
    t_object *a = box("tinsporder"), *b = box("tinsporder");
    t_jinspector *x = inspect({a, b}, "{\"boxtarget\":1}");
    ASSERT_NE(x, nullptr);
    edit(x, "o1", "9");
    EXPECT_EQ(object_attr_getlong(a, gensym("o1")), 9);
    EXPECT_EQ(object_attr_getlong(b, gensym("o1")), 9);
    // The name must be read before undo_steps() is called, because that call takes the steps back:
    // both boxes hold 0 again after it.
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "attrchange");
    EXPECT_FALSE(jpatchercontroller_insidetransaction(controller));
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_EQ(object_attr_getlong(a, gensym("o1")), 0);
    EXPECT_EQ(object_attr_getlong(b, gensym("o1")), 0);

    t_jinspector *y = inspect({a}, "{\"boxtarget\":1}");
    t_attreditor *e = row(y, "o1");
    // A change begun and ended with no set between. The steps of the edit above are already
    // undone, so anything left to undo could only come from this pair.
    jdataview_begincellchange(y->dv, gensym("value"), e);
    jdataview_endcellchange(y->dv, gensym("value"), e);
    EXPECT_FALSE(jpatchercontroller_canundo(controller)) << "a change that set nothing is no step";
}

TEST_F(AttributeEditing, ANewScriptingNameIsUndone)
{
    t_object *a = box("tinsporder", "@varname one");
    t_jinspector *x = inspect({a}, "{\"boxtarget\":1}");
    ASSERT_NE(x, nullptr);
    jinspector_selectview(x, 3);
    // The peer keeps a record of what the view is told, which is how the test sees the request to
    // redraw cells.
    dataviewtest::RecordingPeer *peer = show(x);
    ASSERT_NE(peer, nullptr);
    edit(x, "varname", "gain");
    EXPECT_EQ(jbox_get_varname(a), gensym("gain"));
    EXPECT_EQ(text(x, "value", "varname"), "gain");
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "attrchange");
    // Work queued by the edit runs now and the record is emptied, so a cellschanged counted at the
    // end can only stem from the undo.
    sched_dequeue();
    peer->heard.clear();
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_EQ(jbox_get_varname(a), gensym("one"));
    // The row's text is read after the queue has run again, so that updates put off by the undo
    // have arrived.
    sched_dequeue();
    EXPECT_EQ(text(x, "value", "varname"), "one");
    EXPECT_GE(peer->count("cellschanged"), 1) << "the view is asked to show the old name again";
}

TEST_F(AttributeEditing, APatcherInspectedEditsAsItsOwnStep)
{
    t_jinspector *x = inspect({patcher});
    ASSERT_NE(x, nullptr);
    t_attreditor *e = nullptr;
    // The first of these names that has a row is used; the test needs a patcher attribute but does
    // not depend on which.
    for (const char *name : {"gridsize", "bgcolor", "openinpresentation"})
        if (!e)
            e = row(x, name);
    ASSERT_NE(e, nullptr) << "no patcher attribute row";
    long count = 0;
    t_atom *was = nullptr;
    object_attr_getvalueof(patcher, e->name, &count, &was);
    // The new value has as many atoms as the old one, each raised by one, so it differs whatever
    // the old numbers were: 15 becomes 16. The atoms from object_attr_getvalueof are the caller's
    // and are freed after the edit.
    std::vector<t_atom> other(was, was + count);
    for (t_atom &a : other)
        atom_setfloat(&a, atom_getfloat(&a) + 1);
    jdataview_begincellchange(x->dv, gensym("value"), e);
    jdataview_setcellvalue(x->dv, gensym("value"), e, count, other.data());
    jdataview_endcellchange(x->dv, gensym("value"), e);
    sysmem_freeptr(was);
    // A patcher's own attributes get a step name that differs from the attrchange of boxes.
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "patcherattrchange") << e->name->s_name;
}

TEST_F(AttributeEditing, ARowThatGoesMidChangeClosesItsTransaction)
{
    t_object *a = box("tinsporder");
    t_jinspector *x = inspect({a}, "{\"boxtarget\":1}");
    ASSERT_NE(x, nullptr);
    // No end follows this begin. The box is freed with the change still open, and the row that
    // goes with it has to close the transaction.
    jdataview_begincellchange(x->dv, gensym("value"), row(x, "o1"));
    EXPECT_TRUE(jpatchercontroller_insidetransaction(controller));
    object_free(a);
    EXPECT_FALSE(jpatchercontroller_insidetransaction(controller));
    // If the transaction had stayed open, this edit would be swallowed by it and no step of its
    // own would be on top.
    t_object *b = box("tinsporder");
    t_jinspector *y = inspect({b}, "{\"boxtarget\":1}");
    edit(y, "o1", "4");
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "attrchange") << "later edits have their own step";
}

// An object with nothing but its header. The header has to come first, because the object is
// handed around as a t_object pointer.
struct Owner {
    t_object ob;
};

// The list outlives a test, so whoever uses it clears it first.
std::vector<std::string> &owner_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Keeps each message as its name, a blank and the symbol passed as data, so that a change of o1
// reads "inspectorchange o1". With null data the entry ends in the blank.
void owner_client_notify(t_object *, t_symbol *, t_symbol *msg, void *, void *data)
{
    owner_heard().push_back(std::string(msg->s_name) + " " + (data ? static_cast<t_symbol *>(data)->s_name : ""));
}

TEST_F(AttributeEditing, ADirectSetTellsTheOwner)
{
    // A static local, so the class is made and registered once however often the test runs in the
    // process.
    static t_class *c = [] {
        t_class *made = class_new("tinspowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addmethod(made, as_method(owner_client_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *owner = static_cast<t_object *>(object_alloc(c));
    t_object *listener = static_cast<t_object *>(object_alloc(c));
    // The owner is registered under a name and the listener attaches to that name, which is how
    // the owner's notifications reach owner_client_notify.
    object_register(gensym("nobox"), gensym("tinspowner_1"), owner);
    object_attach(gensym("nobox"), gensym("tinspowner_1"), listener);
    // Cleared after attaching, so that nothing heard during the setting up counts.
    owner_heard().clear();
    t_object *a = box("tinsporder");
    t_jinspector *x = inspect({a});
    // With an owner and without boxtarget the edit writes straight to the object: the value
    // arrives, but the controller gets no undo step.
    x->owner = owner;
    edit(x, "o1", "3");
    EXPECT_EQ(object_attr_getlong(a, gensym("o1")), 3);
    EXPECT_FALSE(jpatchercontroller_canundo(controller)) << "not a box edit";
    // The message is searched for among all those heard, so other notifications do not disturb the
    // test.
    EXPECT_NE(std::find(owner_heard().begin(), owner_heard().end(), "inspectorchange o1"), owner_heard().end());
    // The inspector is still there when the owner is freed, so it must let go of the pointer
    // first. The listener is freed before the object it is attached to.
    x->owner = nullptr;
    object_free(listener);
    object_free(owner);
}

TEST_F(AttributeEditing, RevertIsOfferedOnceTheValueChanged)
{
    t_object *a = box("tinsporder"), *b = box("tinsporder");
    // Both inspectors show the box a at the same time, so one change from outside can be judged by
    // a row of one object and by a row of two.
    t_jinspector *one = inspect({a}), *two = inspect({a, b});
    ASSERT_TRUE(one && two);
    EXPECT_FALSE(attreditor_changed(row(one, "o1")));
    EXPECT_FALSE(attreditor_changed(row(two, "o1")));
    object_attr_setlong(a, gensym("o1"), 5);
    EXPECT_TRUE(attreditor_changed(row(one, "o1"))) << "one object: against its value when the row was made";
    EXPECT_FALSE(attreditor_changed(row(two, "o1"))) << "two objects: no value until a change began";
    // The edit records the values at its beginning, 5 and 0, and 6 differs from them, so now the
    // row of two objects has something to revert to.
    edit(two, "o1", "6");
    EXPECT_TRUE(attreditor_changed(row(two, "o1")));
}

TEST_F(AttributeEditing, AnInstanceAttributeTakesANewPlainName)
{
    t_object *a = box("tinsporder");
    t_atom value;
    atom_setlong(&value, 42);
    t_objectlist *list = objectlist_new(1, &a);
    // The attribute is added before the inspector exists, so the row comes from reading the
    // object. Freeing the list leaves the box alone, which is inspected next.
    objectlist_addattr(list, gensym("untitled_attr_1"), gensym("atom"), 0, 1, &value);
    object_free(list);
    t_jinspector *x = inspect({a});
    ASSERT_NE(row(x, "untitled_attr_1"), nullptr);
    LogCapture log;
    // Two refusals: a number is no name, and varname is one the box already has.
    const struct {
        const char *typed;
        const char *refusal;
    } refused[] = {
        {"5", "inspector: cannot rename untitled_attr_1 to 5"},
        {"varname", "inspector: cannot rename untitled_attr_1 to varname"},
    };
    for (const auto &k : refused) {
        long count = 0;
        t_atom *atoms = nullptr;
        // The typed text is parsed, so "5" reaches the row as a long, while "varname" arrives as a
        // symbol.
        atom_setparse(&count, &atoms, k.typed);
        jdataview_setcellvalue(x->dv, gensym("name"), row(x, "untitled_attr_1"), count, atoms);
        sysmem_freeptr(atoms);
        EXPECT_TRUE(log.holds(k.refusal)) << k.typed;
        EXPECT_NE(row(x, "untitled_attr_1"), nullptr) << k.typed;
    }
    t_atom gain;
    atom_setsym(&gain, gensym("gain2"));
    // The row is fetched under the old name and kept, to show below that the same row object
    // carries the new name and is not replaced by another.
    t_attreditor *e = row(x, "untitled_attr_1");
    jdataview_setcellvalue(x->dv, gensym("name"), e, 1, &gain);
    EXPECT_EQ(row(x, "untitled_attr_1"), nullptr);
    EXPECT_EQ(row(x, "gain2"), e);
    EXPECT_EQ(e->name, gensym("gain2"));
    // The value moves along with the name: the 42 set at the start is found under the new name and
    // the old attribute is gone.
    EXPECT_EQ(object_attr_getlong(a, gensym("gain2")), 42);
    EXPECT_EQ(object_attr_get(a, gensym("untitled_attr_1")), nullptr);
}

TEST_F(AttributeEditing, CluesNameTheAttributeOrAskTheClueWindow)
{
    t_object *a = box("tinsporder");
    // The headline need not be the attribute's name: o1 shows as 1. With cluelookupattr the text
    // is the bare attribute name and the named flag is set, in place of a description.
    const struct {
        const char *extra, *name;
        const char *headline, *text;
        char named;
    } clues[] = {
        {nullptr, "hue", "Hue", "No reference description available", 0},
        {nullptr, "o1", "1", "No reference description available", 0},
        {nullptr, "unsaved", "unsaved", "No reference description available", 0},
        {"{\"cluelookupattr\":1}", "hue", "inspector", "hue", 1},
    };
    for (const auto &k : clues) {
        t_jinspector *x = inspect({a}, k.extra);
        char *headline = nullptr, *text = nullptr, named = -1, usertext = -1;
        jdataview_getcellclue(x->dv, gensym("name"), row(x, k.name), &headline, &text, &named, &usertext);
        ASSERT_TRUE(headline && text) << k.name;
        EXPECT_STREQ(headline, k.headline) << k.name;
        // The description is compared in the interface language, through gensym_tr; a looked-up
        // attribute name is expected untranslated.
        EXPECT_STREQ(text, std::string(k.named ? k.text : gensym_tr(k.text)->s_name).c_str()) << k.name;
        EXPECT_EQ(named, k.named) << k.name;
        EXPECT_EQ(usertext, 0);
    }
}

TEST_F(AttributeEditing, ARowDroppedOnABoxMakesAMessageCordedToIt)
{
    message_standin();
    // The whole vector is compared below, so texts from earlier tests must be gone.
    message_texts().clear();
    t_object *target = box("tinsporder");
    // The droprole "box" is what makes the target take a dropped row. It is set on this one object
    // and not on its class.
    object_addattr_parse(target, "droprole", gensym("symbol"), 0, "box");
    t_jinspector *x = inspect({target});
    ASSERT_NE(x, nullptr);
    const long before = long(jpatcher_get_count(patcher));
    // The drop is delivered to the row itself, with the target as argument, so no mouse or view is
    // involved.
    object_method(row(x, "bgcolor"), gensym("dropaction"), target, nullptr);
    EXPECT_EQ(long(jpatcher_get_count(patcher)), before + 1);
    EXPECT_EQ(message_texts(), std::vector<std::string>{"bgcolor $1"});
    long cords = 0;
    // Cords that end at the target are counted if they run from the first outlet to the first
    // inlet. Exactly one may exist, so a doubled cord fails too.
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        if (jpatchline_get_box2(line) == target && jpatchline_get_inletnum(line) == 0 &&
            jpatchline_get_outletnum(line) == 0)
            ++cords;
    EXPECT_EQ(cords, 1);
    // The new box and its cord are taken back together.
    EXPECT_EQ(undo_steps(), 1);
}

} // namespace
