// The preset box without a window: which objects a store asks (those on
// the include outlet, or every interface box but the excluded), what a
// recall sends back, the slots' saved form and its reading, saved data
// that is not what it should be, the grid's arithmetic and its mouse
// gestures, preset files, the old text form's slot lines, the link to a
// "pattrstorage" box, the "pvar" proxy, and stores and recalls on two
// threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console_rows.h"
#include "graphics_fixtures.h"
#include "dictionary_text.h"
#include "patcher_fixtures.h"
#include "preset/preset_box.h"
#include "temp_home.h"
#include "vyl/internal/preset.h"
#include "vyl/internal/pvar.h"
#include "vyl/qelem.h"
#include "vyl/preset.h"
#include "vyl/jgraphics.h"
#include "vyl/internal/objects_hooks.h"

namespace {

using namespace patchertest;
using vyl::preset::Preset;

// ---- Objects that take part: an interface box answering "preset" with
// preset_int, and an object for object boxes answering with
// preset_store. ----

void testui_preset(TestBox *x)
{
    // The answer is whatever "received" holds now, and a recalled "int" lands in the same field.
    // So a test stores, overwrites the field and sees whether the recall puts the old value back.
    preset_int(x, x->received);
}

// The static local builds the class on the first call and hands back the same one afterwards, so
// every test shares it. SetUpTestSuite calls this before any test makes a box by the name
// "testui".
t_class *testui_class()
{
    static t_class *c = [] {
        t_class *made = box_class("testui", BoxKind{0, 1, 1, true});
        class_addmethod(made, as_method(testui_preset), "preset", 0);
        return made;
    }();
    return c;
}

// The t_object header has to stay first: object_alloc's pointer, the object pointer the outlet and
// message calls use, and a Numbered pointer are all the same address.
struct Numbered {
    t_object ob;
    t_atom_long value;
    std::vector<t_atom_long> *heard;
};

// The log of objects that were asked, in the order they were asked. It is shared by all tests, so
// SetUp empties it.
std::vector<std::string> &asked()
{
    static std::vector<std::string> names;
    return names;
}

// Keeps the number before passing it on. The outlet matters to the pvar test, where a listener
// hears the target's output through the proxy.
void numbered_int(Numbered *x, t_atom_long n)
{
    x->value = n;
    outlet_int(outlet_nth(&x->ob, 0), n);
}

// The logged text holds the value at the time of asking, so "numbered 3" shows both who was asked
// and what was stored. The four letters of the format match the four arguments after it: an
// object, two symbols and a long.
void numbered_preset(Numbered *x)
{
    asked().push_back("numbered " + std::to_string(x->value));
    preset_store("ossl", x, gensym("numbered"), gensym("int"), x->value);
}

// The class is looked up once and cached, so numbered_class must have run before the first
// "numbered" object is made. The first argument is the starting value: "numbered 3" starts at 3, a
// bare "numbered" at 0.
void *numbered_new(t_symbol *, long argc, t_atom *argv)
{
    static t_class *c = class_findbyname(gensym("box"), gensym("numbered"));
    auto *x = static_cast<Numbered *>(object_alloc(c));
    x->value = argc > 0 ? atom_getlong(argv) : 0;
    outlet_new(x, nullptr);
    return x;
}

void numbered_class()
{
    // Leaves a class already registered under the name alone, so calling this again changes
    // nothing.
    if (class_findbyname(gensym("box"), gensym("numbered")))
        return;
    t_class *c = class_new("numbered", as_method(numbered_new), nullptr, sizeof(Numbered), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(numbered_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(numbered_preset), "preset", 0);
    class_register(gensym("box"), c);
}

// The fixture registers the box classes once for the suite and gives each test an empty log and
// console. Its helpers work on "patcher", which the base class sets up, so a box made here can be
// found by any preset box in the same test.
class PresetBox : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        jpreset_initclass();
        if (!class_findbyname(gensym("box"), gensym("pvar")))
            pvar_initclass();
        numbered_class();
        testui_class();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        asked().clear();
        // errors() reads everything on the console, so rows left by an earlier test would spoil
        // the counts.
        vyl::console::clear();
    }

    // The size of 100 x 40 is what the grid, mouse and painting tests do their arithmetic with;
    // changing it moves every slot. "more" is added to the end of the attribute text.
    t_object *preset(const std::string &more = "")
    {
        return make_text(("@vylclass preset @id obj-1 @patching_rect 10 10 100 40 " + more).c_str());
    }
    // Writes the value straight into the field instead of sending an "int", so setting up a box
    // has no side effects.
    t_object *ui(const char *id, t_atom_long value)
    {
        t_object *b = make_text((std::string("@vylclass testui @patching_rect 10 100 20 20 @id ") + id).c_str());
        reinterpret_cast<TestBox *>(b)->received = value;
        return b;
    }
    t_object *object_box(const std::string &text, const char *id = nullptr)
    {
        std::string attributes = "@vylclass newobj @patching_rect 10 200 60 20 @text \"" + text + "\"";
        if (id)
            attributes += std::string(" @id ") + id;
        return make_text(attributes.c_str());
    }
    // The cast is unchecked: the box must hold a "numbered" object. For a "testui" box, which is
    // itself the object, use ui_value.
    static t_atom_long value_of(t_object *box)
    {
        return reinterpret_cast<Numbered *>(jbox_get_object(box))->value;
    }
    static t_atom_long ui_value(t_object *box)
    {
        return reinterpret_cast<TestBox *>(box)->received;
    }
    // Parses "args" as message text, so "1 f.json" becomes a number and a symbol, and a file path
    // given here must not contain spaces. atom_setparse allocates the atoms because it is given a
    // null array, hence the free at the end.
    static void send(t_object *to, const char *selector, const char *args = "")
    {
        long argc = 0;
        t_atom *argv = nullptr;
        atom_setparse(&argc, &argv, args);
        object_method_typed(to, gensym(selector), argc, argv, nullptr);
        sysmem_freeptr(argv);
    }
    static Preset *rec(t_object *box) { return reinterpret_cast<Preset *>(box); }
    // Asks the box to write itself into a fresh dictionary and returns that as compact text, so a
    // test can compare the whole saved form, including that nothing else was written.
    static std::string saved(t_object *box)
    {
        t_dictionary *d = dictionary_new();
        object_method(box, gensym("jsave"), d);
        std::string text = compact_json(reinterpret_cast<t_object *>(d));
        object_free(d);
        return text;
    }
    static void recall(t_object *box, const char *slot) { send(box, "int", slot); }
    static std::vector<std::string> errors() { return console_texts(POST_KIND_ERROR); }
};

TEST_F(PresetBox, TheIncludeOutletAsksOnlyWhatIsCabledToIt)
{
    t_object *p = preset();
    t_object *direct = object_box("numbered 3");
    t_object *named = object_box("numbered 4");
    // The pvar made next reaches this box by its name alone; no cable runs to the box itself.
    object_attr_setsym(named, gensym("varname"), gensym("osc"));
    t_object *proxy = object_box("pvar osc");
    t_object *bystander = ui("obj-9", 5);
    outlet_add(outlet_nth(p, 0), jbox_get_object(direct));
    outlet_add(outlet_nth(p, 0), jbox_get_object(proxy));

    send(p, "store", "1");
    // Sorted so that the expectation holds whichever of the two is asked first.
    std::sort(asked().begin(), asked().end());
    EXPECT_EQ(asked(), (std::vector<std::string>{"numbered 3", "numbered 4"})) << "the bystander is not asked";

    // All three values are changed after the store. A recall must bring back 3 and 4, while the
    // bystander has to stay at 50, since it was never part of the slot.
    send(jbox_get_object(direct), "int", "30");
    send(jbox_get_object(named), "int", "40");
    reinterpret_cast<TestBox *>(bystander)->received = 50;
    t_object *listener = make_text("@vylclass testui @patching_rect 300 10 20 20");
    outlet_add(outlet_nth(p, 1), listener);
    send(p, "int", "1");
    EXPECT_EQ(value_of(direct), 3);
    EXPECT_EQ(value_of(named), 4) << "through the pvar";
    EXPECT_EQ(ui_value(bystander), 50);
    EXPECT_EQ(ui_value(listener), 1) << "the slot's number from outlet 1";
    EXPECT_EQ(rec(p)->current, 1);
}

TEST_F(PresetBox, WithoutIncludeCablesEveryInterfaceBoxButTheExcludedIsAsked)
{
    t_object *p = preset();
    t_object *a = ui("obj-3", 3);
    t_object *b = ui("obj-4", 4);
    t_object *excluded = ui("obj-5", 5);
    object_box("numbered 7"); // object boxes take part only through the include outlet
    // Outlet 2 is the exclude outlet: a cable from it takes the box out of the store.
    outlet_add(outlet_nth(p, 2), excluded);
    send(p, "store", "2");
    EXPECT_TRUE(asked().empty());
    // Zeroed so that a recalled value can be told from one that was simply never changed. The
    // excluded box stays at 0 because its 5 was not stored.
    for (t_object *box : {a, b, excluded})
        reinterpret_cast<TestBox *>(box)->received = 0;
    recall(p, "2");
    EXPECT_EQ(ui_value(a), 3);
    EXPECT_EQ(ui_value(b), 4);
    EXPECT_EQ(ui_value(excluded), 0);
}

// The cases run in order on one preset box, so each starts from the state the one before left, and
// reordering them changes what they mean.
TEST_F(PresetBox, SlotNumbersAndTheCurrentSlot)
{
    t_object *p = preset();
    t_object *a = ui("obj-3", 3);
    t_object *listener = make_text("@vylclass testui @patching_rect 300 10 20 20");
    // One listener on both number outlets, so a number sent by a store would be noticed as well as
    // one sent by a recall.
    outlet_add(outlet_nth(p, 1), listener);
    outlet_add(outlet_nth(p, 3), listener);
    struct Case {
        const char *selector;
        const char *args;
        t_atom_long current;  // after the message
        bool slot_one_stored; // after the message
    };
    // Numbers above 2048 or below 0 are refused. With no slot current, "store 0" fills slot 1 and
    // makes it current; "clear 0" then clears that slot and leaves none current. "store 1" fills
    // the slot without making it current, which takes the recall after it. Recalling slot 7, which
    // is empty, changes nothing.
    const Case cases[] = {
        {"store", "2049", 0, false}, {"store", "-1", 0, false}, {"store", "0", 1, true},
        {"7", "", 1, true},          {"clear", "0", 0, false},  {"store", "1", 0, true},
        {"1", "", 1, true},          {"clearall", "", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + c.args);
        // A value that no message in the table could send, so if it is still there afterwards,
        // nothing was sent.
        reinterpret_cast<TestBox *>(listener)->received = -99;
        if (c.selector[0] >= '0' && c.selector[0] <= '9')
            recall(p, c.selector);
        else
            send(p, c.selector, c.args);
        EXPECT_EQ(rec(p)->current, c.current);
        // state_of gives 0 for a pressed slot, 1 for the current one, 2 for a stored one and 3 for
        // an empty one, so anything under 3 here means that the slot holds data.
        EXPECT_EQ(vyl::preset::state_of(rec(p), 1) < 3, c.slot_one_stored);
        const bool recalled = std::string(c.selector) == "1";
        EXPECT_EQ(ui_value(listener), recalled ? 1 : -99) << "only a recall of a stored slot sends";
    }
    EXPECT_EQ(ui_value(a), 3);
}

TEST_F(PresetBox, SlotsAreSavedByBoxIdAndComeBackWithThePatcher)
{
    t_object *p = preset();
    t_object *kept = ui("obj-3", 3);
    t_object *gone = ui("obj-4", 4);
    EXPECT_EQ(saved(p), "{}") << "no stored slot, no data";
    send(p, "store", "1");
    // Each entry begins with its own length, counting itself: 5, the box's id, its class, the
    // selector and the value. The entries follow one another in one flat list, so a reader can
    // only find the next one by adding the length.
    EXPECT_EQ(saved(p), R"({"preset_data":[{"number":1,"data":[5,"obj-4","testui","int",4,5,"obj-3","testui","int",3]}]})");
    // The freed box's entry stays in the slot with "<invalid>" for its id. Its length is
    // unchanged, so the walk can step over it to the entry for obj-3.
    object_free(gone);
    EXPECT_EQ(saved(p), R"({"preset_data":[{"number":1,"data":[5,"<invalid>","testui","int",4,5,"obj-3","testui","int",3]}]})");
    reinterpret_cast<TestBox *>(kept)->received = 0;
    recall(p, "1");
    EXPECT_EQ(ui_value(kept), 3) << "the rest of the slot is recalled";

    t_dictionary *document = dictionary_new();
    // The round trip goes through the whole patcher, because a saved slot names its boxes by id
    // and those ids mean something only within a patcher that has the boxes.
    jpatcher_appendtodictionary(patcher, document);
    t_object *again = patcher_from(document);
    ASSERT_NE(again, nullptr);
    t_object *box = jpatcher_getboxfromid(again, gensym("obj-1"));
    t_object *ui_again = jpatcher_getboxfromid(again, gensym("obj-3"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(ui_again, nullptr);
    // The value is cleared in the reloaded box, not the first one, so the 3 seen below can come
    // only from the slot that was read back.
    reinterpret_cast<TestBox *>(ui_again)->received = 0;
    recall(box, "1");
    EXPECT_EQ(ui_value(ui_again), 3) << "the id became the box at the first recall";
    object_free(again);
}

TEST_F(PresetBox, ALinkedBoxWritesOnlyItsName)
{
    // No box in this patcher has the name, yet the slots are left out of the saved data: the name
    // alone decides what is written.
    t_object *p = preset("@pattrstorage store");
    ui("obj-3", 3);
    rec(p)->pattrstorage = gensym("store"); // the deferred setting, as when it ran with no such box
    send(p, "store", "1");
    EXPECT_EQ(saved(p), R"({"pattrstorage":"store"})");
}

TEST_F(PresetBox, SavedDataThatIsNotSlotsIsSkippedWithOneError)
{
    // Five elements cannot be slots: a bare 7, the numbers 0, 2049 and 1.5, and a dictionary with
    // no number. The last has a good number but broken data: its first entry takes 4 of the 10
    // atoms, and the next claims a length of 9 from the fifth, which would end at 13.
    t_dictionary *d = dictionary_fromjson(R"({"box":{"vylclass":"preset","patching_rect":[0,0,100,40],"preset_data":[
        7, {"number":0,"data":[1]}, {"number":2049,"data":[1]}, {"number":1.5,"data":[1]}, {"data":[1]},
        {"number":3,"data":[4,"<invalid>","x","int",9,-2,"obj-3",100000,"a",1]}]}})");
    ASSERT_NE(d, nullptr);
    t_object *p = make(d);
    // Freed before the slots are used, so the box must have taken what it needs from the
    // dictionary by now.
    object_free(d);
    ASSERT_NE(p, nullptr);
    auto posted = errors();
    // One row gives the total of five, instead of a row for each bad element.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_NE(posted[0].find("preset: 5 saved slots"), std::string::npos) << posted[0];
    // The list of records grows to the highest number accepted, here 3. Had 2049 been let through,
    // it would have grown to that.
    EXPECT_EQ(rec(p)->slots->records.size(), 3u) << "no slot made above the limit";
    recall(p, "3"); // entries with lengths that run past the slot end the walk
    // No other box is in the patcher, so this store collects nothing and replaces the broken data
    // with an empty slot, which is not saved.
    send(p, "store", "3");
    EXPECT_EQ(saved(p), "{}");
}

TEST_F(PresetBox, EveryPointOfTheBoxIsASlotOfTheGrid)
{
    t_object *p = preset();
    // Squares of 8 start 12 apart from 4. In a width of 100 the eighth starts at 88 and a ninth
    // would start at 100, outside the box; in a height of 40 the third row starts at 28.
    const vyl::preset::Grid g = vyl::preset::grid_of(rec(p), 100, 40);
    EXPECT_EQ(g.columns, 8);
    EXPECT_EQ(g.rows, 3);
    EXPECT_EQ(vyl::preset::grid_of(rec(p), 9, 9).columns, 1) << "a narrow box still shows one column";
    struct Case {
        double x, y;
        t_atom_long slot;
    };
    // Square 1 covers 4 to 12 and square 2 starts at 16, so 13 and 14.5 both fall in the gap and
    // count as slot 1. At y = 17 the second row has begun, which gives slot 9. No point is left
    // without a slot, so a click in the box always has one.
    const Case cases[] = {
        {0, 0, 1},   {5, 5, 1},   {13, 5, 1},   {16, 5, 2},  {14.5, 5, 1}, // the gap goes left
        {99, 5, 8},  {5, 17, 2 * 8 - 7}, {5, 39, 17}, {99, 39, 24},        // margins give the last column or row
    };
    for (const Case &c : cases)
        EXPECT_EQ(vyl::preset::slot_at_point(g, c.x, c.y), c.slot) << c.x << ", " << c.y;
}

// A view with the lock state a real one has.
struct LockedView {
    t_object ob;
    char locked;
};

// Makes a view without a window, which the caller must free. The "locked" attribute reads the
// field directly by its offset, so code asking the view for its lock state sees the value set
// here.
t_object *new_view(char locked)
{
    static t_class *c = [] {
        t_class *made = class_new("presetview", nullptr, nullptr, sizeof(LockedView), nullptr, 0);
        class_addattr(made, attr_offset_new("locked", gensym("char"), 0, nullptr, nullptr, offsetof(LockedView, locked)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *v = static_cast<LockedView *>(object_alloc(c));
    v->locked = locked;
    return &v->ob;
}

TEST_F(PresetBox, ClicksRecallShiftClicksStoreAtMouseUpAndShiftOptionClicksClear)
{
    t_object *p = preset();
    t_object *a = ui("obj-3", 3);
    t_object *recalled = make_text("@vylclass testui @patching_rect 300 10 20 20");
    t_object *stored = make_text("@vylclass testui @patching_rect 300 40 20 20");
    outlet_add(outlet_nth(p, 1), recalled);
    outlet_add(outlet_nth(p, 3), stored);
    t_object *view = new_view(1);
    // Slot 2's square starts at 4 + 12 = 16 and slot 5's at 4 + 4 * 12 = 52, so both points lie
    // just inside their squares.
    const t_pt slot2{17, 5}, slot5{53, 5};
    Preset *x = rec(p);

    // The modifier bits used here are 2 for Shift and 8 for Option. A shifted press only arms the
    // slot; the store waits for mouse-up.
    vyl::preset::mousedown(x, view, slot2, 2); // Shift
    EXPECT_EQ(vyl::preset::state_of(x, 2), 0) << "armed shows pressed, though empty";
    EXPECT_EQ(ui_value(stored), 0) << "nothing stored before mouse-up";
    // Released over slot 5 and without Shift, yet slot 2 is stored: the press alone decides both
    // the slot and the action.
    vyl::preset::mouseup(x, view, slot5, 0); // where it ends does not matter
    EXPECT_EQ(ui_value(stored), 2);
    // Stored but not current: as with the "store" message, filling a slot does not select it.
    // Unlike the message, the mouse store did send the number from outlet 3.
    EXPECT_EQ(vyl::preset::state_of(x, 2), 2);
    EXPECT_EQ(vyl::preset::state_of(x, 5), 3);

    reinterpret_cast<TestBox *>(a)->received = 0;
    // A plain click recalls at the press, so both the value and the slot number are checked before
    // mouse-up.
    vyl::preset::mousedown(x, view, slot2, 0);
    EXPECT_EQ(ui_value(a), 3);
    EXPECT_EQ(ui_value(recalled), 2);
    EXPECT_EQ(vyl::preset::state_of(x, 2), 0) << "pressed until mouse-up";
    vyl::preset::mouseup(x, view, slot2, 0);
    EXPECT_EQ(vyl::preset::state_of(x, 2), 1) << "then current";

    reinterpret_cast<TestBox *>(recalled)->received = 0;
    vyl::preset::mousedown(x, view, slot5, 0);
    vyl::preset::mouseup(x, view, slot5, 0);
    EXPECT_EQ(ui_value(recalled), 0) << "an empty slot does nothing";

    reinterpret_cast<TestBox *>(stored)->received = 0;
    // Both listeners were set to 0 before this, and slot numbers are positive, so a sum of 0
    // proves that neither heard anything.
    vyl::preset::mousedown(x, view, slot2, 2 | 8);
    vyl::preset::mouseup(x, view, slot2, 0);
    EXPECT_EQ(vyl::preset::state_of(x, 2), 3) << "Shift+Option clears";
    EXPECT_EQ(ui_value(stored) + ui_value(recalled), 0) << "and sends nothing";

    // The hovered slot follows the pointer, and 0 stands for none, which works because slots count
    // from 1.
    vyl::preset::mousemove(x, view, slot5, 2);
    EXPECT_EQ(x->hovered, 5);
    vyl::preset::mouseleave(x, view, slot5, 0);
    EXPECT_EQ(x->hovered, 0);
    object_free(view);
}

// The colour a pixel of the canvas holds, as 0-255 channels.
std::array<int, 4> pixel(const Canvas &c, int x, int y)
{
    // The raw pixel has alpha in the top byte, then red, green and blue. The result puts alpha
    // last, in the same order as channels(), so that near() compares like with like.
    const uint32_t v = c.raw(x, y);
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), int(v >> 24)};
}

// Rounds instead of cutting off: 0.94 * 255 is 239.7 and becomes 240.
std::array<int, 4> channels(const t_jrgba &c)
{
    return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)), int(std::lround(c.blue * 255)),
            int(std::lround(c.alpha * 255))};
}

// Allows 3 steps out of 255 in each channel for rounding while painting. Colours a test wants to
// tell apart must differ by more than that in at least one channel.
bool near(const std::array<int, 4> &a, const std::array<int, 4> &b)
{
    for (size_t k = 0; k < 4; ++k)
        if (std::abs(a[k] - b[k]) > 3)
            return false;
    return true;
}

TEST_F(PresetBox, TheGridShowsEachSlotsStateAndTheHoveredSlotOfALockedView)
{
    t_object *p = preset();
    ui("obj-3", 3);
    Preset *x = rec(p);
    // The colours are set here so that the expected pixels do not hang on defaults.
    x->bgcolor = {0.94, 0.94, 0.94, 1};
    x->stored1 = {0.2, 0.2, 0.2, 1};
    x->active1 = {0.2, 0.4, 1, 1};
    x->emptycolor = {0.83, 0.83, 0.83, 1};
    x->textcolor = {0, 0, 0, 0}; // no label: the squares stay as painted
    for (const char *slot : {"1", "2", "3"})
        send(p, "store", slot);
    recall(p, "2");
    // Slot 1 is stored as well as pressed, and pressed has to win. Its expected colour is
    // "active1" with the brightness changed to 0.4.
    x->pressed = 1;
    t_jrgba pressed = x->active1;
    jgraphics_jrgba_set_brightness(&pressed, 0.4);

    // Paints onto a fresh canvas each time, so nothing from an earlier picture remains. The view
    // borrows the canvas's graphics only for the paint call and gives it back before it is freed;
    // the picture lives on in the canvas.
    auto painted = [&](char locked) {
        auto canvas = std::make_unique<Canvas>(100, 40);
        t_object *view = new_view(locked);
        patcherview_set_jgraphics(view, canvas->g);
        vyl::preset::paint(x, view);
        patcherview_set_jgraphics(view, nullptr);
        object_free(view);
        return canvas;
    };
    // The middle of slot k's square: column (k-1) % 8, row (k-1) / 8, each 12 apart from 4.
    auto middle = [](int k) { return std::pair<int, int>{((k - 1) % 8) * 12 + 4 + 4, ((k - 1) / 8) * 12 + 4 + 4}; };
    struct Case {
        int slot;
        t_jrgba colour;
    };
    // One slot for each state, and slot 24 as the last of the grid: column 7, row 2, with its
    // middle at (92, 32).
    const Case cases[] = {{1, pressed}, {2, x->active1}, {3, x->stored1}, {4, x->emptycolor}, {24, x->emptycolor}};
    auto canvas = painted(0);
    for (const Case &c : cases) {
        auto [px, py] = middle(c.slot);
        EXPECT_TRUE(near(pixel(*canvas, px, py), channels(c.colour))) << "slot " << c.slot;
    }
    // The first square starts at 4, so (2, 2) is margin; (14, 8) lies between square 1, which ends
    // at 12, and square 2, which starts at 16.
    EXPECT_TRUE(near(pixel(*canvas, 2, 2), channels(x->bgcolor))) << "the margin shows the background";
    EXPECT_TRUE(near(pixel(*canvas, 14, 8), channels(x->bgcolor))) << "so does the gap between squares";

    // Shift over an empty slot of a locked view: "active1" at 40 % over the background, outlined.
    x->pressed = 0;
    // Hover and modifiers are set by hand, in place of a mouse move, and slot 5 is still empty.
    x->hovered = 5;
    x->modifiers = 2;
    canvas = painted(1);
    auto [hx, hy] = middle(5);
    // The mix is done per channel: red goes from 0.94 to 0.644, green to 0.724 and blue to 0.964.
    const t_jrgba faint{0.94 + (0.2 - 0.94) * 0.4, 0.94 + (0.4 - 0.94) * 0.4, 0.94 + (1 - 0.94) * 0.4, 1};
    EXPECT_TRUE(near(pixel(*canvas, hx, hy), channels(faint)));
    const t_jrgba outline = jgraphics_jrgba_contrasting(&x->emptycolor, 0.4);
    // The middle of slot 5 is at x = 56, so 4 to the left is 52, the first column of its square.
    EXPECT_TRUE(near(pixel(*canvas, hx - 4, hy), channels(outline))) << "the square's left edge";
    canvas = painted(0);
    EXPECT_TRUE(near(pixel(*canvas, hx, hy), channels(x->emptycolor))) << "unlocked: no highlight";
}

// The hovered slot's number is drawn beside its square, on the side with room: to the right of
// the first column, to the left of the last one (the box's right edge leaves no room there).
TEST_F(PresetBox, TheHoveredSlotsLabelGoesToTheSideWithRoom)
{
    t_object *p = preset();
    Preset *x = rec(p);
    // Black text on white, so a low red channel is enough to spot the label.
    x->bgcolor = {1, 1, 1, 1};
    x->textcolor = {0, 0, 0, 1};
    x->modifiers = 0;
    // Dark pixels (the label's text) in the columns [from, to) of the 100 x 40 box.
    auto dark_between = [](const Canvas &c, int from, int to) {
        int count = 0;
        for (int px = from; px < to; ++px)
            for (int py = 0; py < 40; ++py)
                count += pixel(c, px, py)[0] < 100;
        return count;
    };
    struct Case {
        int slot;
        int labelled_from, labelled_to; // where the text goes
        int clear_from, clear_to;       // the other side, which stays clear
    };
    // Slot 1's square spans 4-12, slot 8's 88-96 (squares of 8, 12 apart from 4).
    const Case cases[] = {{1, 13, 40, 0, 4}, {8, 60, 88, 97, 100}};
    for (const Case &c : cases) {
        x->hovered = c.slot;
        // A new canvas for each case, or the first label would still be there when the second is
        // looked for.
        Canvas canvas(100, 40);
        t_object *view = new_view(1);
        patcherview_set_jgraphics(view, canvas.g);
        vyl::preset::paint(x, view);
        patcherview_set_jgraphics(view, nullptr);
        object_free(view);
        EXPECT_GT(dark_between(canvas, c.labelled_from, c.labelled_to), 0) << "slot " << c.slot;
        EXPECT_EQ(dark_between(canvas, c.clear_from, c.clear_to), 0) << "slot " << c.slot;
    }
}

TEST_F(PresetBox, AnOldPatchersSlotLinesBecomeEntriesOnceItHasLoaded)
{
    t_object *a = ui("obj-3", 0);
    // The index counts the boxes the patcher will hold once loaded, the
    // preset box among them; it is made last, as the old loader makes it.
    const long index = [&] {
        t_object *probe = preset();
        long found = -1;
        for (long k = 0; jpatcher_getnthobject(patcher, k); ++k)
            if (jpatcher_getnthobject(patcher, k) == a)
                found = k;
        object_free(probe);
        return found;
    }();
    ASSERT_GE(index, 0);
    // The collector puts itself on the symbol "#X", where the next preset box made finds it.
    t_object *collector = static_cast<t_object *>(g_objects_hooks.vpreset_new(0));
    ASSERT_EQ(gensym("#X")->s_thing, collector);
    // Slot 1: the box's "int 7", then a group naming no box; groups end with ";".
    std::vector<t_atom> line(2);
    atom_setlong(&line[0], 1);
    atom_setlong(&line[1], 0);
    // Adds seven atoms: the box's index, three zeros, the selector, its value and the closing
    // semicolon. The semicolon has its own atom type and is not a symbol, so its type is set by
    // hand.
    auto group = [&](t_atom_long box, t_atom_long value) {
        t_atom g[7];
        atom_setlong(g, box);
        for (int k = 1; k < 4; ++k)
            atom_setlong(g + k, 0);
        atom_setsym(g + 4, gensym("int"));
        atom_setlong(g + 5, value);
        g[6].a_type = ATOMTYPE_SEMI;
        g[6].a_w.w_long = 0;
        line.insert(line.end(), g, g + 7);
    };
    group(index, 7);
    // Index 99 is beyond the boxes of this patcher, so the group must end up as an entry without a
    // box and not disturb the one before it.
    group(99, 8);
    object_method_typed(collector, gensym("append"), static_cast<long>(line.size()), line.data(), nullptr);

    t_object *p = preset();
    EXPECT_EQ(gensym("#X")->s_thing, nullptr) << "the box took the collector's slots over";
    // Until this message the slot knows its boxes by index only. It has to come before the recall,
    // once all the boxes exist.
    send(p, "loadbang");
    recall(p, "1");
    EXPECT_EQ(ui_value(a), 7);
    // The group with no box is kept, with "<invalid>" for both id and class, so both groups are
    // still in the slot.
    EXPECT_EQ(saved(p), R"({"preset_data":[{"number":1,"data":[5,"obj-3","testui","int",7,5,"<invalid>","<invalid>","int",8]}]})");
}

// A stand-in for the storage box a preset box can be linked to: it
// records what it is told and reports the slots it is given.
struct Storage {
    TestBox box;
};

std::vector<std::string> &storage_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::vector<t_atom_long> &storage_slots()
{
    static std::vector<t_atom_long> slots;
    return slots;
}

// Writes selector and arguments as one line, such as "store 3", so a test can compare everything
// sent, in order, with a list of strings.
void storage_anything(TestBox *, t_symbol *s, long argc, t_atom *argv)
{
    std::string text = s->s_name;
    for (long i = 0; i < argc; ++i)
        text += std::string(" ") + atom_string(argv + i);
    storage_heard().push_back(text);
}

t_kernel_err storage_usedslotlist(TestBox *, long *count, t_atom_long **slots)
{
    *count = static_cast<long>(storage_slots().size());
    *slots = reinterpret_cast<t_atom_long *>(sysmem_newptr(static_cast<long>(sizeof(t_atom_long)) * (*count + 1)));
    // The caller gets a new array on each call, not a pointer into the vector. It has room for one
    // element more than the count, so an empty list still allocates a block of some size.
    std::copy(storage_slots().begin(), storage_slots().end(), *slots);
    return KERNEL_ERR_NONE;
}

t_class *storage_class()
{
    static t_class *c = [] {
        t_class *made = box_class("pattrstorage", BoxKind{0, 1, 1, true});
        for (const char *selector : {"store", "delete", "read", "write"})
            class_addmethod(made, as_method(storage_anything), selector, ATOMTYPE_GIMME, 0);
        // "int" is registered with a typed argument, so its handler gets a plain number and wraps
        // it in an atom to share the logging. The plus sign turns the lambda into an ordinary
        // function pointer, which as_method can take.
        class_addmethod(made, as_method(+[](TestBox *x, t_atom_long n) {
                            t_atom a;
                            atom_setlong(&a, n);
                            storage_anything(x, gensym("int"), 1, &a);
                        }),
                        "int", ATOMTYPE_LONG, 0);
        // Registered as ATOMTYPE_CANT because it takes C pointers, which no message made of atoms
        // could carry.
        class_addmethod(made, as_method(storage_usedslotlist), "usedslotlist", ATOMTYPE_CANT, 0);
        return made;
    }();
    return c;
}

TEST_F(PresetBox, ALinkedStorageBoxKeepsTheSlotsAndIsFoundAgainByName)
{
    storage_class();
    storage_heard().clear();
    storage_slots() = {2, 5};
    t_object *storage = make_text("@vylclass pattrstorage @patching_rect 200 10 20 20 @varname keeper");
    t_object *p = preset("@pattrstorage keeper");
    // The link named in the attribute is made from the queue, so the states below are right only
    // after this.
    sched_dequeue();
    Preset *x = rec(p);
    EXPECT_EQ(vyl::preset::state_of(x, 2), 2);
    EXPECT_EQ(vyl::preset::state_of(x, 5), 2);
    EXPECT_EQ(vyl::preset::state_of(x, 3), 3);

    // Each message goes on to the storage box in its own words: "clear 3" arrives as "delete 3",
    // and "clearall" as "delete" with no number.
    send(p, "store", "3");
    recall(p, "3");
    send(p, "clear", "3");
    send(p, "clearall");
    send(p, "write", "1 f.json");
    EXPECT_EQ(storage_heard(),
              (std::vector<std::string>{"store 3", "int 3", "delete 3", "delete", "write 1 f.json"}));

    storage_slots() = {5};
    // The preset box keeps its own picture of which slots are used and asks for the list again on
    // this notification. Slot 2 was shown as stored until now.
    object_notify(storage, gensym("slot_modified"), nullptr);
    EXPECT_EQ(vyl::preset::state_of(x, 2), 3) << "refreshed from the storage box";
    EXPECT_EQ(vyl::preset::state_of(x, 5), 2);

    // The preset box must let go of its pointer when the storage box is freed, but it keeps the
    // name, which is what lets it link again later.
    object_free(storage);
    EXPECT_EQ(x->linked, nullptr);
    EXPECT_EQ(saved(p), R"({"pattrstorage":"keeper"})") << "the name stays";
    storage_heard().clear();
    // The queue is not run this time: the "store" itself has to look the name up and link before
    // it can pass the message on.
    make_text("@vylclass pattrstorage @patching_rect 200 10 20 20 @varname keeper");
    send(p, "store", "4");
    EXPECT_EQ(storage_heard(), std::vector<std::string>{"store 4"}) << "linked again at the next use";
}

TEST_F(PresetBox, PresetFilesWriteOneSlotAndReadIntoTheirOwn)
{
    TempHome home;
    const std::string file = home.path() + "/three.vylpresets";
    t_object *p = preset();
    t_object *a = ui("obj-3", 3);
    send(p, "store", "1");
    // Changed between the stores, so slot 1 holds 3 and slot 3 holds 33, and a mix-up of the two
    // would show in the value recalled.
    reinterpret_cast<TestBox *>(a)->received = 33;
    send(p, "store", "3");
    // The slot number comes before the file name. The file is written from the queue, so it can be
    // read only after sched_dequeue.
    send(p, "write", ("3 " + file).c_str());
    sched_dequeue();
    const std::string written = file_contents(file);
    EXPECT_NE(written.find("\"number\" : 3"), std::string::npos) << written;
    EXPECT_EQ(written.find("\"number\" : 1"), std::string::npos) << written;

    t_object *other = preset();
    // Gives the second box a slot of its own that the file does not have, to show that reading
    // adds to the slots and does not replace them all.
    send(other, "store", "1");
    send(other, "read", file.c_str());
    sched_dequeue();
    reinterpret_cast<TestBox *>(a)->received = 0;
    // The entry names obj-3 by id, and both preset boxes are in the same patcher, so a slot
    // written by one can be recalled by the other.
    recall(other, "3");
    EXPECT_EQ(ui_value(a), 33);
    EXPECT_EQ(vyl::preset::state_of(rec(other), 1), 2) << "slot 1 kept";

    vyl::console::clear();
    send(other, "read", "nosuch");
    sched_dequeue();
    auto posted = errors();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], "preset: file nosuch not found");
}

TEST_F(PresetBox, APvarFollowsTheNameOfItsBox)
{
    // Made before the box it names: pending until the box gets the name.
    t_object *proxy = object_box("pvar osc 2");
    t_object *target = object_box("numbered 1");
    t_object *listener = make_text("@vylclass testui @patching_rect 300 10 20 20");
    outlet_add(outlet_nth(jbox_get_object(proxy), 0), listener);
    jpatcher_loadbang(patcher);
    // Naming the box only schedules the connection, so the queue has to run before the proxy
    // passes anything on. The same goes for the renaming below.
    object_attr_setsym(target, gensym("varname"), gensym("osc"));
    sched_dequeue();
    send(jbox_get_object(proxy), "int", "7");
    EXPECT_EQ(value_of(target), 7) << "messages go on";
    EXPECT_EQ(ui_value(listener), 7) << "the target's outlet comes out of the pvar";
    char text[512] = "";
    // The 2 asks about an outlet, and the number after it is the outlet's index. That counts from
    // 0, while the text counts from 1.
    object_method(jbox_get_object(proxy), gensym("assist"), nullptr, 2L, 0L, text);
    EXPECT_STREQ(text, "Object osc (Connected) output 1 (In Use)");
    object_method(jbox_get_object(proxy), gensym("assist"), nullptr, 2L, 1L, text);
    EXPECT_STREQ(text, "Object osc (Connected) output 2 (Not In Use)");

    object_attr_setsym(target, gensym("varname"), gensym("other"));
    sched_dequeue();
    reinterpret_cast<TestBox *>(listener)->received = 0;
    // Sent to the target itself, which still puts 8 out of its outlet; the listener stays at 0
    // because the pvar no longer passes it on.
    send(jbox_get_object(target), "int", "8");
    EXPECT_EQ(ui_value(listener), 0) << "renamed: disconnected";
    send(jbox_get_object(proxy), "int", "9");
    EXPECT_EQ(value_of(target), 8) << "no box has the name: dropped";

    vyl::console::clear();
    // A bad count posts an error but does not stop the object from being made.
    t_object *bad = object_box("pvar x -1");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(errors(),
              std::vector<std::string>{"pvar: bad outlet count argument"});
    object_free(target);
    object_free(proxy); // after its target: nothing freed is read
}

// An interface box whose value may be set and read on two threads.
struct Shared {
    t_jbox box;
    std::atomic<t_atom_long> value;
};

t_class *shared_class()
{
    static t_class *c = [] {
        t_class *made = box_class("sharedui", BoxKind{0, 1, 1, true});
        class_addmethod(made, as_method(+[](Shared *x, t_atom_long n) { x->value = n; }), "int", ATOMTYPE_LONG, 0);
        class_addmethod(made, as_method(+[](Shared *x) { preset_int(x, x->value); }), "preset", 0);
        return made;
    }();
    return c;
}

// One thread recalls slot 1 without pause while the other stores, saves and clears slot 2. The two
// share the preset box's slots, so this exercises recalls that overlap with changes and with
// saving.
TEST_F(PresetBox, StoresAndRecallsOnTwoThreadsKeepTheirSlots)
{
    shared_class();
    t_object *p = preset();
    make_text("@vylclass sharedui @patching_rect 10 100 20 20 @id obj-3");
    // Slot 1 is filled before the thread starts, and nothing in the loop changes it, so the
    // recaller has a stored slot to work on and the last check has a known answer.
    send(p, "store", "1");
    std::atomic<bool> done{false};
    std::thread recaller([&] {
        while (!done)
            object_method(p, gensym("int"), 1L);
    });
    for (int i = 0; i < 200; ++i) {
        send(p, "store", "2");
        (void)saved(p);
        send(p, "clear", "2");
    }
    done = true;
    // The thread uses the box and the flag, so it must have ended before the state is checked and
    // the test's objects go away.
    recaller.join();
    EXPECT_EQ(vyl::preset::state_of(rec(p), 1) < 3, true);
}

} // namespace
