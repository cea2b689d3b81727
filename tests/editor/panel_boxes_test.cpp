// The panel boxes without a window: each keeps its attributes through a
// save and a reading of the saved document, byte for byte; the message box
// sends its text out of its outlet and to the objects named after ";",
// and "set" replaces it silently; the range bar and the text button paint
// what they hold; the tab bar chooses its tab and tells its owner of
// presses; the line runs along its longer side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_rows.h"
#include "dictionary_text.h"
#include "graphics_fixtures.h"
#include "patcher_fixtures.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/textfield.h"
#include "vyl/internal/jpatcher.h"

namespace {

// ---- An object that writes down every message it receives. ----

struct Listener {
    t_object ob;
};

// One list for all listeners, so the order of messages between different receivers can be checked
// too. It lasts for the whole process and has to be cleared before each use.
std::vector<std::string> &heard_texts()
{
    static std::vector<std::string> texts;
    return texts;
}

// Writes one line as label, colon, selector and arguments, so "1 2" sent to the listener "rcv" is
// heard as "rcv:list 1 2".
void listener_anything(Listener *x, t_symbol *s, long argc, t_atom *argv)
{
    std::string text = object_attr_getsym(x, gensym("label"))->s_name;
    text += std::string(":") + s->s_name;
    for (long i = 0; i < argc; ++i)
        text += std::string(" ") + atom_string(argv + i);
    heard_texts().push_back(text);
}

t_class *listener_class()
{
    static t_class *c = [] {
        // Each instance has room for one symbol pointer past the struct; the "label" attribute
        // below lives there, at the offset sizeof(Listener). The size and that offset have to
        // change together.
        t_class *made = class_new("panellistener", nullptr, nullptr, sizeof(Listener) + sizeof(t_symbol *), nullptr, 0);
        for (const char *selector : {"anything", "list"})
            class_addmethod(made, as_method(listener_anything), selector, ATOMTYPE_GIMME, 0);
        // int and bang have handlers of their own with typed arguments. Both pass through
        // listener_anything so that they are written in the same form, such as "out:int 5".
        class_addmethod(made, as_method(+[](Listener *x, t_atom_long n) {
                            t_atom a;
                            atom_setlong(&a, n);
                            listener_anything(x, gensym("int"), 1, &a);
                        }),
                        "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(+[](Listener *x) { listener_anything(x, gensym("bang"), 0, nullptr); }), "bang",
                        0);
        class_addattr(made, attr_offset_new("label", gensym("symbol"), 0, nullptr, nullptr, long(sizeof(Listener))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_object *new_listener(const char *label)
{
    auto *x = static_cast<t_object *>(object_alloc(listener_class()));
    object_attr_setsym(x, gensym("label"), gensym(label));
    return x;
}

class PanelBoxes : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the boxes below are made in its patcher.
        patchertest::PatcherTest::SetUp();
        editor_init();
        panelboxes_initclass();
        heard_texts().clear();
        out = new_listener("out");
        named = new_listener("rcv");
        // A message box finds the receiver named after ";" through the symbol's thing, so this
        // makes the listener reachable as "panel_rcv".
        gensym("panel_rcv")->s_thing = named;
    }
    void TearDown() override
    {
        // The symbol outlives the test, so it is unbound before the listener goes; otherwise it
        // would point to freed memory.
        gensym("panel_rcv")->s_thing = nullptr;
        // Run while the listeners still exist, since a box left in the patcher can still have its
        // outlet connected to one.
        patchertest::PatcherTest::TearDown();
        object_free(out);
        object_free(named);
    }
    t_object *box(const std::string &attributes)
    {
        return make_text(attributes.c_str());
    }
    // A message box whose outlet reaches the listener "out".
    t_object *message(const std::string &text)
    {
        t_object *made = box("@vylclass message @patching_rect 10 10 100 20");
        // Set as one symbol and not through the box's text, where its spaces, commas and
        // semicolons could be taken for part of the attributes.
        object_attr_setsym(made, gensym("text"), gensym(text.c_str()));
        outlet_add(outlet_nth(made, 0), out);
        return made;
    }
    // The arguments are given as text and parsed into atoms: "50 150" becomes two numbers, and the
    // empty default gives no arguments. The parsed array belongs to this function and is freed
    // after the call.
    static void send(t_object *to, const char *selector, const char *args = "")
    {
        long argc = 0;
        t_atom *argv = nullptr;
        atom_setparse(&argc, &argv, args);
        object_method_typed(to, gensym(selector), argc, argv, nullptr);
        sysmem_freeptr(argv);
    }
    // Paints without a window: a bare view is given the canvas's graphics context, and the box's
    // paint method is called with it. The context is taken back before the view is freed, so the
    // canvas can still be read afterwards.
    static void paint(t_object *made, Canvas &canvas)
    {
        t_object *view = &static_cast<patchertest::View *>(object_alloc(patchertest::view_class()))->ob;
        patcherview_set_jgraphics(view, canvas.g);
        object_method(made, gensym("paint"), view);
        patcherview_set_jgraphics(view, nullptr);
        object_free(view);
    }
    // The receiver behind the outlet of each box made by message().
    t_object *out = nullptr;
    // The receiver reached by name, bound to the symbol "panel_rcv".
    t_object *named = nullptr;
};

TEST_F(PanelBoxes, EachBoxKeepsItsAttributesThroughSaveAndRead)
{
    // Between them the boxes carry quoted text, a leading ";", colours, flags and a zero "min",
    // values that a save could easily lose or write differently.
    const char *boxes[] = {
        "@vylclass comment @patching_rect 10 10 200 40 @text \"A long comment, wrapped\" @fontname Arial "
        "@fontsize 14 @fontface 1 @textcolor 0.2 0.3 0.4 1 @bgcolor 0.9 0.8 0.7 1 @fixwidth 1 "
        "@textjustification 2 @varname note",
        "@vylclass message @patching_rect 10 60 100 20 @text \";vyl copysupportinfotoclipboard\" @hidden 1 "
        "@varname send_info",
        "@vylclass textbutton @patching_rect 10 90 99 26 @text Save @fontname Arial @fontsize 13 "
        "@bgcolor 0 0 0 0 @textcolor 0.8 0.8 0.8 1 @selectioncolor 0.5 0.5 0.5 1 @color 0.96 0.82 0.15 1 "
        "@varname save_tb",
        "@vylclass rslider @patching_rect 10 130 200 10 @bgcolor 0 0 0 0 @color 0.6 0.6 0.3 1 @ignoreclick 1 "
        "@min 0 @size 200",
    };
    for (const char *attributes : boxes)
        ASSERT_NE(box(attributes), nullptr) << attributes;
    const std::string first = compact_json(reinterpret_cast<t_object *>(save_patcher(patcher)));
    // Comparing the two saves is not enough: an attribute missing from both would go unnoticed. So
    // the first save is searched for the values.
    for (const char *key : {"\"fixwidth\":1", "\"fontface\":1", "\"textjustification\":2", "\"varname\":\"note\"",
                            "\"hidden\":1", "\"selectioncolor\":[0.5,0.5,0.5,1.0]", "\"min\":0", "\"size\":200",
                            "\"ignoreclick\":1", "\"text\":\"Save\""})
        EXPECT_NE(first.find(key), std::string::npos) << key << " in " << first;

    // Goes through the document form, as a file would, and saves the patcher read from it a second
    // time.
    t_dictionary *document = dictionary_new();
    jpatcher_appendtodictionary(patcher, document);
    t_object *again = patcher_from(document);
    ASSERT_NE(again, nullptr);
    const std::string second = compact_json(reinterpret_cast<t_object *>(save_patcher(again)));
    object_free(again);
    EXPECT_EQ(first, second);
}

TEST_F(PanelBoxes, AMessageBoxSendsItsText)
{
    struct Case {
        const char *text;
        std::vector<std::string> heard;
        const char *error; // a console row that must be there, or null
    };
    // Text before the first ";" goes to the outlet, and after each ";" the first word names the
    // receiver. A comma starts a new message to the same receiver, so "; panel_rcv 1 2, 7" gives
    // "rcv:list 1 2" and then "rcv:int 7". An unknown receiver is reported and the rest still goes
    // out. A "$" without its argument is reported and nothing at all is sent, not even the later
    // parts.
    const Case cases[] = {
        {"1 2 3", {"out:list 1 2 3"}, nullptr},
        {"5", {"out:int 5"}, nullptr},
        {"hello world", {"out:hello world"}, nullptr},
        {"bang", {"out:bang"}, nullptr},
        {"a, b 2", {"out:a", "out:b 2"}, nullptr},
        {";panel_rcv hello", {"rcv:hello"}, nullptr},
        {"first; panel_rcv 1 2, 7; panel_rcv go", {"out:first", "rcv:list 1 2", "rcv:int 7", "rcv:go"}, nullptr},
        {"x; nobody here; panel_rcv still", {"out:x", "rcv:still"}, "message: nobody: no such object"},
        {";", {}, nullptr},
        {"", {}, nullptr},
        {"$1 and; panel_rcv $2", {}, "message: $ argument out of range"},
    };
    for (const Case &c : cases) {
        // Both records outlast a case, so they are emptied each time; an old error row would
        // otherwise satisfy a later case.
        heard_texts().clear();
        vyl::console::clear();
        t_object *made = message(c.text);
        send(made, "bang");
        EXPECT_EQ(heard_texts(), c.heard) << c.text;
        if (c.error) {
            // The console text is added to the failure, to show which rows came instead.
            EXPECT_TRUE(console_has(c.error)) << c.text << "\n" << console_joined();
        }
        object_free(made);
    }
}

TEST_F(PanelBoxes, SetReplacesTheTextWithoutSendingIt)
{
    t_object *made = message("1 2 3");
    send(made, "set", "foo bar");
    EXPECT_TRUE(heard_texts().empty());
    EXPECT_STREQ(object_attr_getsym(made, gensym("text"))->s_name, "foo bar");
    // The bang shows that the new text is also what gets sent, with "foo" now as the selector.
    send(made, "bang");
    EXPECT_EQ(heard_texts(), std::vector<std::string>{"out:foo bar"});

    t_object *note = box("@vylclass comment @patching_rect 0 0 100 20 @text old");
    send(note, "set", "new words");
    EXPECT_STREQ(object_attr_getsym(note, gensym("text"))->s_name, "new words");
}

TEST_F(PanelBoxes, TheRangeBarShowsTheSpanItIsGiven)
{
    struct Case {
        const char *span;
        int inside, outside; // x of a pixel in the span, and of one out of it
    };
    // 200 steps over 200 pixels: a step a pixel; spans are ordered and kept
    // on the scale.
    const Case cases[] = {{"50 150", 100, 30}, {"150 50", 60, 170}, {"-40 20", 5, 40}, {"180 900", 195, 170}};
    for (const Case &c : cases) {
        t_object *bar = box("@vylclass rslider @patching_rect 0 0 200 10 @bgcolor 0 0 0 1 @color 1 0 0 1 "
                            "@min 0 @size 200");
        send(bar, "list", c.span);
        Canvas canvas(200, 10);
        paint(bar, canvas);
        // Pixels are read as alpha, red, green and blue: opaque red is the bar's colour, and the
        // opaque black below is its background.
        EXPECT_EQ(canvas.raw(c.inside, 5), 0xFFFF0000u) << c.span;
        EXPECT_EQ(canvas.raw(c.outside, 5), 0xFF000000u) << c.span;
        object_free(bar);
    }
}

// A saved "fixwidth" 1 makes an object box fit its width to its text when
// first shown; a comment keeps its width and wraps in it.
TEST_F(PanelBoxes, ACommentReadFromAFileWrapsInItsWidth)
{
    t_object *read = read_patcher(R"({"patcher": {"rect": [0, 0, 640, 480], "boxes": [
        {"box": {"id": "obj-1", "vylclass": "comment", "fixwidth": 1, "patching_rect": [20.0, 100.0, 120.0, 60.0],
                 "text": "A comment long enough to need several lines in a box this narrow"}}], "lines": []}})");
    ASSERT_NE(read, nullptr);
    // This is the step before a patcher is shown, where an object box would fit its width to its
    // text. The width of 120 has to survive it.
    jpatcher_update_boxes_before_vis(read);
    t_object *note = jpatcher_get_firstobject(read);
    t_rect r{};
    jbox_get_patching_rect(note, &r);
    EXPECT_EQ(r.width, 120.0);
    EXPECT_EQ(textfield_get_wordwrap(jbox_get_textfield(note)), 1);
    // Word wrap follows the attribute at once, with no new update of the boxes.
    object_attr_setlong(note, gensym("fixwidth"), 0);
    EXPECT_EQ(textfield_get_wordwrap(jbox_get_textfield(note)), 0);
    object_free(read);
}

TEST_F(PanelBoxes, ACommentTruncatesToTheWidthItIsGiven)
{
    t_object *note = box("@vylclass comment @patching_rect 0 0 300 20 @fontsize 12");
    t_atom args[3];
    // The arguments are the text, the width it may take and the ending that marks a cut. The width
    // of 60 counts here, not the 300 of the box.
    atom_setsym(args, gensym("a rather long line of text for a narrow place"));
    atom_setlong(args + 1, 60);
    atom_setsym(args + 2, gensym("..."));
    object_method_typed(note, gensym("setwithtruncation"), 3, args, nullptr);
    const std::string shown = object_attr_getsym(note, gensym("text"))->s_name;
    // The full text has 45 characters. The bound is loose on purpose of the check: it proves a
    // real cut without depending on the exact widths of a font's letters.
    EXPECT_LT(shown.size(), 20u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 3), "...") << shown;
    // The other two atoms are kept from the first call. "short" fits into 60, so it is shown whole
    // and without the ending.
    atom_setsym(args, gensym("short"));
    object_method_typed(note, gensym("setwithtruncation"), 3, args, nullptr);
    EXPECT_STREQ(object_attr_getsym(note, gensym("text"))->s_name, "short");
}


// ---- The tab bar and the line ----

// What an owner of a tab bar hears from it through "setdragcallback".
std::vector<std::string> &tab_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Writes a call as the tab's label and its left edge cut to a whole number, with "owner" in front
// if the owner came along. A null tab, which the bar sends on release, is written as "none".
void note_tab(t_object *owner, t_object *, t_symbol *tab, double left)
{
    tab_calls().push_back(std::string(owner ? "owner " : "") + (tab ? tab->s_name : "none") + " " +
                          std::to_string(int(left)));
}

// The inspector window's tab bar, as its text makes it.
const char *const k_tab_text = "@vylclass tab\t\t  @patching_rect 0. 0. 400. 30.\t @fontsize 11.6 "
                               "@fontname \"Lato Regular\" @fontface bold @tabs Basic \"Two Words\" Recent All "
                               "@mode 1 @valign 1 @segmented 1 @colorselectedtext 1 @annotation_name \"View Selector\" "
                               "@annotation \"Use this tab\"";

TEST_F(PanelBoxes, ATabBarChoosesByIndexOrLabelAndKeepsTheWindowsText)
{
    t_object *tabs = box(k_tab_text);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(object_classname(tabs), gensym("tab"));
    struct Case {
        const char *selector, *argument;
        long active;
        const char *name;
    };
    // The cases run in order on one bar, and each starts from the tab that the last one left. An
    // index out of range or an unknown label changes nothing, so after "Two Words" the bar stays
    // at 1 through "9", "Nowhere" and "-1".
    const Case cases[] = {
        {"int", "2", 2, "Recent"},         {"symbol", "\"Two Words\"", 1, "Two Words"}, {"int", "9", 1, "Two Words"},
        {"symbol", "Nowhere", 1, "Two Words"}, {"int", "-1", 1, "Two Words"},          {"symbol", "All", 3, "All"},
    };
    for (const Case &c : cases) {
        send(tabs, c.selector, c.argument);
        EXPECT_EQ(object_attr_getlong(tabs, gensym("activetab")), c.active) << c.selector << " " << c.argument;
        EXPECT_STREQ(object_attr_getsym(tabs, gensym("activetabname"))->s_name, c.name) << c.selector;
    }
    // The rest of the window's text is kept.
    EXPECT_STREQ(object_attr_getsym(tabs, gensym("fontname"))->s_name, "Lato Regular");
    EXPECT_DOUBLE_EQ(object_attr_getfloat(tabs, gensym("fontsize")), 11.6);
    for (const char *name : {"mode", "valign", "segmented", "colorselectedtext"})
        EXPECT_EQ(object_attr_getlong(tabs, gensym(name)), 1) << name;
    EXPECT_STREQ(object_attr_getsym(tabs, gensym("annotation_name"))->s_name, "View Selector");
}

TEST_F(PanelBoxes, ATabBarTellsItsOwnerTheTabUnderThePointerAndNoneOnRelease)
{
    t_object *tabs = box(k_tab_text);
    t_object *owner = new_listener("owner");
    object_method(tabs, gensym("setdragcallback"), reinterpret_cast<void *>(&note_tab), owner);
    tab_calls().clear();
    using Mouse = void (*)(t_object *, t_object *, t_pt, long);
    // The point is passed by value, so the method is fetched by name and called through its real
    // signature instead of as a message with pointer arguments.
    auto mouse = [&](const char *selector, double x) {
        reinterpret_cast<Mouse>(reinterpret_cast<void *>(object_getmethod(tabs, gensym(selector))))(tabs, nullptr,
                                                                                                    t_pt{x, 10}, 0);
    };
    // The bar is 400 wide with four tabs, so each takes 100: x 150 lies in the second, whose left
    // edge is 100, and x 350 in the fourth, at 300. The drag to 450 is outside and makes no call.
    mouse("mousedown", 150);
    mouse("mousedrag", 350);
    mouse("mousedrag", 450); // past the bar
    mouse("mouseup", 350);
    EXPECT_EQ(tab_calls(), (std::vector<std::string>{"owner Two Words 100", "owner All 300", "owner none 0"}));
    // Dragging and releasing over the fourth tab reports to the owner but doesn't change the
    // choice made by the press.
    EXPECT_EQ(object_attr_getlong(tabs, gensym("activetab")), 1) << "the press chose the tab";
    object_free(owner);
}

TEST_F(PanelBoxes, ALineRunsAlongItsLongerSide)
{
    struct Case {
        const char *rect;
        int onx, ony, offx, offy;
    };
    // The first line lies flat, so (20, 1) is on it and (20, 5) below it. The second stands
    // upright, with (1, 20) on it and (10, 20) to its right.
    const Case cases[] = {{"0 0 40 2", 20, 1, 20, 5}, {"0 0 3 40", 1, 20, 10, 20}};
    for (const Case &c : cases) {
        t_object *line = box(std::string("@vylclass sorn.line @patching_rect ") + c.rect +
                             " @linecolor 1 0 0 1 @border 2");
        ASSERT_NE(line, nullptr) << c.rect;
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(line, &r);
        // The boxes are 2 and 3 thin, so a larger minimum size forced on them would show here.
        EXPECT_LT(std::min(r.width, r.height), 4) << "a line is as thin as it is given";
        // Larger than the line in its short direction, so that there are pixels outside it to
        // check.
        Canvas canvas(40, 40);
        paint(line, canvas);
        EXPECT_EQ(canvas.raw(c.onx, c.ony), 0xFFFF0000u) << c.rect;
        // Zero is a fully transparent pixel: the line has painted nothing there, not even a
        // background.
        EXPECT_EQ(canvas.raw(c.offx, c.offy), 0u) << c.rect;
        object_free(line);
    }
}

} // namespace
