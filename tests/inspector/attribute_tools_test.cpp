// The inspector's tools on the selected row, on boxes of a headless
// patcher: revert, the frozen value, freezing, instance attributes, and
// attribute values copied and pasted, matched to the row they land on.
#include "inspector_fixtures.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vyl/internal/jinspector_tools.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/systemclip.h"
#include "vyl/attr_attr.h"
#include "vyl/dictionary.h"
#include "vyl/internal/defaults.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"

namespace {

using namespace inspectortest;

// The system clipboard, held by the test.
std::string &clip()
{
    // A function's static, which the hooks below can reach without capturing anything, as plain
    // function pointers must.
    static std::string text;
    return text;
}

// Puts a string in the place of the system clipboard for each test, so that copy and paste can be
// checked without a desktop and without touching the user's clipboard.
class AttributeTools : public InspectorTest {
protected:
    void SetUp() override
    {
        InspectorTest::SetUp();
        controller = jpatcher_get_controller(patcher);
        // The string outlives a test, so each one starts by emptying it.
        clip().clear();
        // Hooks not assigned below stay null through the empty braces.
        t_systemclip_hooks hooks{};
        // The text comes with its length and is taken by that, not up to a terminating zero.
        hooks.put_text = [](const char *text, long length) { clip().assign(text, size_t(length)); };
        // Hands out a fresh copy, which passes to the caller. The length leaves out the
        // terminating zero: "ab" gives length 2 in a block of 3 bytes.
        hooks.get_text = [](long *length) {
            *length = long(clip().size());
            char *copy = sysmem_newptr(t_ptr_int(clip().size() + 1));
            std::memcpy(copy, clip().c_str(), clip().size() + 1);
            return copy;
        };
        // Derived from the text, so it changes when the text does and stays the same when equal
        // text is put again. The mask keeps it from being negative.
        hooks.change_number = [] { return long(std::hash<std::string>()(clip()) & 0x7fffffff); };
        systemclip_sethooks(&hooks);
    }
    void TearDown() override
    {
        // The hooks go before the base tears down, so nothing in there reaches the test's
        // clipboard.
        systemclip_sethooks(nullptr);
        InspectorTest::TearDown();
    }
    // The inspector of the boxes with the row selected.
    t_jinspector *selected(std::vector<t_object *> boxes, const char *name, const char *extra = "{\"boxtarget\":1}")
    {
        // The inspector is shown before the row is selected, and the tools then act on that
        // selected row.
        t_jinspector *x = inspect(std::move(boxes), extra);
        show(x);
        jdataview_selectrow(x->dv, row(x, name), 1);
        return x;
    }
    t_object *controller = nullptr;
};

TEST_F(AttributeTools, RevertIsOneStepAndOnlyWhileTheValueDiffers)
{
    t_object *b = box("tinsporder");
    // Set before the inspector is made, so 7 is the value the row remembers. The 9 set afterwards
    // is what makes revert available.
    object_attr_setlong(b, gensym("o1"), 7);
    t_jinspector *x = selected({b}, "o1");
    ASSERT_EQ(jinspector_selectedrow(x), row(x, "o1"));
    EXPECT_FALSE(jinspector_tool_revert_enabled(x));
    object_attr_setlong(b, gensym("o1"), 9);
    EXPECT_TRUE(jinspector_tool_revert_enabled(x));
    jinspector_tool_revert(x);
    EXPECT_EQ(object_attr_getlong(b, gensym("o1")), 7);
    EXPECT_FALSE(jinspector_tool_revert_enabled(x)) << "disabled again after revert";
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "attrchange");
    EXPECT_EQ(undo_steps(), 1);
    // Undoing the revert brings back the 9 that revert replaced, not the 7.
    EXPECT_EQ(object_attr_getlong(b, gensym("o1")), 9);
}

TEST_F(AttributeTools, TheFrozenValueComesFromTheFirstFrozenObject)
{
    // a has no frozen value and is passed over; b comes before c in the list given to the
    // inspector, so b's 4 wins over c's 8.
    t_object *a = box("tinsporder"), *b = box("tinsporder"), *c = box("tinsporder");
    object_attr_setlong(b, gensym("o1"), 4);
    object_attr_freeze(b, gensym("o1"), 1);
    object_attr_setlong(c, gensym("o1"), 8);
    object_attr_freeze(c, gensym("o1"), 1);
    // Setting the attribute after freezing leaves the frozen values as they are. With all three at
    // 1, the 4 seen later can only come from the tool.
    for (t_object *o : {a, b, c})
        object_attr_setlong(o, gensym("o1"), 1);
    t_jinspector *x = selected({a, b, c}, "o1");
    EXPECT_TRUE(jinspector_tool_settofrozenvalue_enabled(x));
    jinspector_tool_settofrozenvalue(x);
    for (t_object *o : {a, b, c})
        EXPECT_EQ(object_attr_getlong(o, gensym("o1")), 4);
    EXPECT_EQ(undo_steps(), 1) << "one step";
}

TEST_F(AttributeTools, FreezingTwiceThaws)
{
    t_object *a = box("tinsporder"), *b = box("tinsporder");
    t_jinspector *x = selected({a, b}, "o2");
    for (const bool frozen : {true, false}) {
        // The state is what the tool would do next, not what holds now: 1 while the attribute is
        // not frozen, 0 once it is. It is passed on to the tool as it stands.
        const long state = jinspector_tool_freezestate(x);
        EXPECT_EQ(state, frozen ? 1 : 0);
        jinspector_tool_freeze(x, state);
        EXPECT_EQ(object_attr_frozen(a, gensym("o2")) != 0, frozen);
        EXPECT_EQ(object_attr_frozen(b, gensym("o2")) != 0, frozen);
    }
    EXPECT_FALSE(jpatchercontroller_canundo(controller)) << "no undo step";
}

TEST_F(AttributeTools, InstanceAttributesAreNamedPastTheTakenOnes)
{
    t_object *b = box("tinsporder");
    t_jinspector *x = inspect({b});
    jinspector_selectview(x, 3);
    for (int i = 0; i < 3; ++i) {
        // The atom is set to 0 before each call, so the 1 has to be written by the tool.
        t_atom result;
        atom_setlong(&result, 0);
        jinspector_tool_addinstance(x, &result);
        EXPECT_EQ(atom_getlong(&result), 1);
    }
    for (const char *name : {"untitled_attr_1", "untitled_attr_2", "untitled_attr_3"}) {
        EXPECT_NE(object_attr_get(b, gensym(name)), nullptr) << name;
        EXPECT_EQ(object_attr_attr_getlong(b, gensym(name), gensym("instanceattr")), 1) << name;
        EXPECT_NE(row(x, name), nullptr) << name;
    }
    // This second inspector never added an attribute itself. That it still arrives at 4 shows the
    // number comes from the names present on the object and not from a count kept by the
    // inspector.
    t_jinspector *again = selected({b}, "untitled_attr_2", nullptr); // the box made anew for the selection
    t_atom result;
    jinspector_tool_addinstance(again, &result);
    EXPECT_NE(object_attr_get(b, gensym("untitled_attr_4")), nullptr) << "past the names the object has";

    atom_setlong(&result, 0);
    jinspector_tool_removeinstance(again, &result);
    EXPECT_EQ(atom_getlong(&result), 1);
    // The tool acts on the selected row, so the second attribute goes, and its row with it.
    EXPECT_EQ(object_attr_get(b, gensym("untitled_attr_2")), nullptr);
    EXPECT_EQ(row(again, "untitled_attr_2"), nullptr);

    jdataview_selectrow(again->dv, row(again, "o1"), 1);
    atom_setlong(&result, 0);
    jinspector_tool_removeinstance(again, &result);
    EXPECT_EQ(atom_getlong(&result), 1) << "a row is selected";
    EXPECT_NE(object_attr_get(b, gensym("o1")), nullptr) << "only instance attributes go";
}

TEST_F(AttributeTools, PastedValuesGoWhereTheyFit)
{
    t_object *b = box("tinsporder");
    object_attr_setparse(b, gensym("bgcolor"), "0.1 0.2 0.3 1.");
    object_attr_setlong(b, gensym("o1"), 3);
    object_attr_setparse(b, gensym("mode"), "low");
    // The cases run in order on one box and build on each other: o1 goes from 3 to 5 to 6, and the
    // later cases that are refused expect that 6. An entry of the row's own name is taken, and one
    // of another name if its value fits. A colour wants four floats, so 2.0 is out of range and
    // [1,0,0,1] holds longs.
    const struct {
        const char *json;
        const char *row;
        const char *after; // the row's value as text afterwards
        t_kernel_err result;
    } cases[] = {
        {"{\"o1\":5}", "o1", "5", KERNEL_ERR_NONE},
        {"{\"other\":6}", "o1", "6", KERNEL_ERR_NONE},
        {"{\"c\":[1.0,0.5,0.0,1.0]}", "bgcolor", "1. 0.5 0. 1.", KERNEL_ERR_NONE},
        {"{\"c\":[2.0,0.5,0.0,1.0]}", "bgcolor", "1. 0.5 0. 1.", -1},
        {"{\"c\":[1,0,0,1]}", "bgcolor", "1. 0.5 0. 1.", -1},
        {"{\"w\":\"high\"}", "mode", "high", KERNEL_ERR_NONE},
        {"{\"w\":7}", "mode", "high", -1},
        {"{\"a\":[1,2],\"b\":{\"k\":1}}", "o1", "6", -1},
        {"{}", "o1", "6", -1},
    };
    for (const auto &k : cases) {
        t_dictionary *d = dictionary_fromjson(k.json);
        ASSERT_NE(d, nullptr) << k.json;
        EXPECT_EQ(dictionary_applyattributes(d, b, gensym(k.row)), k.result) << k.json;
        object_free(d);
        long size = 0;
        char *text = nullptr;
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(b, gensym(k.row), &count, &atoms);
        // Size 0 and a null text let the call allocate the string, so both it and the atoms are
        // freed in every round.
        atom_gettext(count, atoms, &size, &text, 0);
        EXPECT_STREQ(text, k.after) << k.json;
        sysmem_freeptr(text);
        sysmem_freeptr(atoms);
    }
}

TEST_F(AttributeTools, ACopiedValuePastesOnEveryBoxAsOneStep)
{
    t_object *from = box("tinsporder");
    // 12 differs from the 0 that o2 has on the targets, so a paste that does nothing would show.
    object_attr_setlong(from, gensym("o1"), 12);
    t_jinspector *source = selected({from}, "o1");
    jinspector_copy(source);
    EXPECT_NE(clip().find("\"attributes\""), std::string::npos) << clip();
    std::vector<t_object *> targets = {box("tinsporder"), box("tinsporder"), box("tinsporder")};
    t_jinspector *x = selected(targets, "o2");
    jinspector_paste(x);
    for (t_object *o : targets)
        EXPECT_EQ(object_attr_getlong(o, gensym("o2")), 12) << "a long of another name fits";
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "pasteattr");
    // The three boxes change in one transaction, and after the undo all of them read 0 again.
    EXPECT_EQ(undo_steps(), 1);
    for (t_object *o : targets)
        EXPECT_EQ(object_attr_getlong(o, gensym("o2")), 0);
}

// With a cell's editor open and text highlighted in it, copy is the
// editor's (which copies the highlighted text alone); otherwise the row's
// value is copied as attribute data.
TEST_F(AttributeTools, CopyWithHighlightedCellTextLeavesTheValueToTheEditor)
{
    t_object *from = box("tinsporder");
    object_attr_setlong(from, gensym("o1"), 12);
    t_jinspector *x = inspect({from}, "{\"boxtarget\":1}");
    dataviewtest::RecordingPeer *peer = show(x);
    ASSERT_NE(peer, nullptr);
    jdataview_selectrow(x->dv, row(x, "o1"), 1);
    // The editor copies if it is open and has highlighted text. An open editor without a highlight
    // still leaves copying to the row.
    const struct {
        bool open, highlighted, byEditor;
    } cases[] = {{false, false, false}, {true, false, false}, {true, true, true}};
    for (const auto &c : cases) {
        // A known text, so the case where the editor copies can show that the clipboard was not
        // written to.
        clip() = "before";
        peer->editorOpen = c.open;
        peer->highlighted = c.highlighted;
        peer->editorCopies = 0;
        jinspector_copy(x);
        EXPECT_EQ(peer->editorCopies, c.byEditor ? 1 : 0) << c.open << c.highlighted;
        if (c.byEditor)
            EXPECT_EQ(clip(), "before") << "no attribute data over the editor's text";
        else
            EXPECT_NE(clip().find("\"attributes\""), std::string::npos) << c.open << " " << clip();
    }
}

TEST_F(AttributeTools, DefaultsComeFromTheObjectDefaultsThenThePrototype)
{
    // An object default is stored under the class name, an underscore and the attribute name.
    object_attr_setlong(defaults_getinstance(), gensym("tinsporder_o2"), 5);
    // The prototype is asked of the class by name. It holds both attributes and the object
    // defaults hold just o2, so o2 shows which source wins and o1 shows the prototype used where
    // no object default is set.
    t_dictionary *prototype = dictionary_prototypefromclass(class_findbyname(gensym("box"), gensym("tinsporder")));
    dictionary_appendlong(prototype, gensym("o1"), 11);
    dictionary_appendlong(prototype, gensym("o2"), 12); // the object default goes first
    t_object *a = box("tinsporder"), *b = box("tinsporder");
    // 1 is neither 5, 11 nor 12, so the value seen after the tool must have been set by it.
    for (t_object *o : {a, b}) {
        object_attr_setlong(o, gensym("o1"), 1);
        object_attr_setlong(o, gensym("o2"), 1);
    }
    // Each case names its tool and the matching enabled test as functions, so default and named
    // value go through the same steps. The last case sets two boxes at once.
    const struct {
        std::vector<t_object *> boxes;
        const char *row;
        void (*tool)(t_jinspector *);
        long (*enabled)(t_jinspector *);
        long after;
    } cases[] = {
        {{a}, "o2", jinspector_tool_default, jinspector_tool_default_enabled, 5},
        {{a}, "o1", jinspector_tool_default, jinspector_tool_default_enabled, 11},
        {{a, b}, "o2", jinspector_tool_settonamedvalue, jinspector_tool_settonamedvalue_enabled, 5},
    };
    for (const auto &k : cases) {
        t_jinspector *x = selected(k.boxes, k.row);
        EXPECT_TRUE(k.enabled(x)) << k.row;
        k.tool(x);
        for (t_object *o : k.boxes)
            EXPECT_EQ(object_attr_getlong(o, gensym(k.row)), k.after) << k.row;
        EXPECT_STREQ(jpatchercontroller_topundoname(controller), "attrchange") << k.row;
        // Back to 1, since the third case uses o2 of box a again and would otherwise start from
        // the value it expects.
        for (t_object *o : k.boxes)
            object_attr_setlong(o, gensym(k.row), 1);
    }
}

TEST_F(AttributeTools, DefaultGivesStyledBoxesTheirStylesValue)
{
    // For a box whose colour can come from a style, default writes no value: it drops the box's
    // own one, so that the attribute counts as inherited again.
    t_object *a = box("tinspstyled"), *b = box("tinspstyled");
    for (t_object *o : {a, b})
        object_attr_setparse(o, gensym("bgcolor"), "1. 0. 0. 1.");
    // The boxes must hold colours of their own at first, or the change to inherited would prove
    // nothing.
    ASSERT_EQ(object_attr_getinherited(a, gensym("bgcolor")), 0);
    t_jinspector *x = selected({a, b}, "bgcolor");
    EXPECT_TRUE(jinspector_tool_default_enabled(x));
    jinspector_tool_default(x);
    EXPECT_EQ(object_attr_getinherited(a, gensym("bgcolor")), 1);
    EXPECT_EQ(object_attr_getinherited(b, gensym("bgcolor")), 1);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "attrchange");
    // The undo gives the box its own colour back, which the next check sees as no longer
    // inherited.
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_EQ(object_attr_getinherited(a, gensym("bgcolor")), 0) << "undone";
}

TEST_F(AttributeTools, AFillCopiesAsItsEntriesAndPastesOntoAFill)
{
    t_object *from = box("tinspstyled"), *to = box("tinspstyled");
    t_atom gradient;
    atom_setsym(&gradient, gensym("gradient"));
    // Setting the type makes the source differ from the target, so that the gradient found there
    // later must have been pasted.
    ASSERT_EQ(object_style_setfillattribute(from, gensym("bgfillcolor"), gensym("type"), 1, &gradient), KERNEL_ERR_NONE);
    jinspector_copy(selected({from}, "bgfillcolor"));
    EXPECT_NE(clip().find("\"attributes\""), std::string::npos) << clip();
    // A fill is spread over several attributes. The clipboard holds an entry for its parts,
    // bgfillcolor_type among them, and not the plain colour alone.
    EXPECT_NE(clip().find("\"bgfillcolor_type\""), std::string::npos) << clip();
    jinspector_paste(selected({to}, "bgfillcolor"));
    EXPECT_EQ(object_attr_getsym(to, gensym("bgfillcolor_type")), gensym("gradient"));
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "pasteattr");
}

TEST_F(AttributeTools, CopiedColoursAndSwitchesLandOnRowsThatTakeThem)
{
    t_object *from = box("tinsporder"), *to = box("tinsporder"), *kinds = box("tinspkinds");
    object_attr_setparse(from, gensym("bgcolor"), "1. 0.5 0. 1.");
    object_attr_setlong(from, gensym("hidden"), 0);
    // The switch starts at 1, so the 0 pasted from hidden is seen to arrive.
    object_attr_setlong(kinds, gensym("k_onoff"), 1);
    // The order counts: the second case leaves k_onoff at 0, and the third expects it to stay
    // there, since a colour of four floats does not fit a switch.
    const struct {
        const char *copied;
        t_object *target;
        const char *row;
        const char *after;
    } cases[] = {
        {"bgcolor", to, "color", "1. 0.5 0. 1."},
        {"hidden", kinds, "k_onoff", "0"},
        {"bgcolor", kinds, "k_onoff", "0"},
    };
    for (const auto &k : cases) {
        jinspector_copy(selected({from}, k.copied));
        jinspector_paste(selected({k.target}, k.row));
        long count = 0, size = 0;
        t_atom *atoms = nullptr;
        char *text = nullptr;
        object_attr_getvalueof(k.target, gensym(k.row), &count, &atoms);
        atom_gettext(count, atoms, &size, &text, 0);
        EXPECT_STREQ(text, k.after) << k.copied << " onto " << k.row;
        sysmem_freeptr(text);
        sysmem_freeptr(atoms);
    }
}

TEST_F(AttributeTools, DropsMakeMessagesOnlyWhereTheTargetSaysItTakesThem)
{
    message_standin();
    t_object *source = box("tinsporder");
    t_jinspector *x = inspect({source});
    // The patcher says that it takes drops, while the box made next has no droprole and so must
    // get neither a message nor a cord.
    object_addattr_parse(patcher, "droprole", gensym("symbol"), 0, "patcher");
    t_object *plain = box("tinsporder");
    const struct {
        t_object *target;
        long boxes, cords;
    } drops[] = {{patcher, 1, 0}, {plain, 0, 0}};
    for (const auto &k : drops) {
        // Counted anew for each drop, so the message made by the first is not charged to the
        // second. A drop on the patcher itself adds a box and no cord, as there is no box to lead
        // one to.
        const long boxes = jpatcher_get_count(patcher);
        long cords = 0;
        for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
            ++cords;
        object_method(row(x, "o1"), gensym("dropaction"), k.target, nullptr);
        long after = 0;
        for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
            ++after;
        EXPECT_EQ(jpatcher_get_count(patcher) - boxes, k.boxes);
        EXPECT_EQ(after - cords, k.cords);
    }
}

} // namespace
