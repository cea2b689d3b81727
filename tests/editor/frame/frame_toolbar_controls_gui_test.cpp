// Toolbar controls in a frame's toolbar: the search field (typing and the
// clear button running the owner's search with the text, "setsearchtext"
// at the caret, Return without an owner's search opening the file browser
// on the encoded text, cut at a character boundary past 511 bytes, Escape
// keeping text and focus, the field centred 22 high) and the transport
// (segments and spokes by the time signature, the play and pause symbols,
// clicks starting and pausing the timeline, Alt-clicks ignored); the
// export target menu of a "quoppatcher" owner (its targets after "no
// export target", asked once, the owner's remote target selected, a choice
// told by label; no owner, no items).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "clearable_text_editor.h"
#include "frame_fixtures.h"
#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/itm.h"
#include "vyl/attribute.h"
#include "vyl/pathobject.h"
#include "vyl/attr_attr.h"
#include "vyl/memory.h"
#include "vyl/obex.h"
#include "vyl/linklist.h"
#include "vyl/string_object.h"
#include "vyl/internal/basic_menu.h"

namespace {

using namespace frametest;
using vyl::editor::ClearableTextEditor;
using vyl::editor::PatcherToolbarItemComponent;

// The list lives in a function-local static, because the owner's method is a plain function with
// no way to reach the fixture. It outlasts a test, so SetUp() empties it.
std::vector<std::string> &tc_searches()
{
    static std::vector<std::string> texts;
    return texts;
}

// A window owner that offers a search, as the Console does.
void tc_owner_performsearch(t_object *, const char *text)
{
    // A null text is recorded under a name of its own, as a std::string can't be built from a null
    // pointer. It also keeps a search with no text pointer apart from a search for the empty text.
    tc_searches().push_back(text ? text : "(null)");
}

t_object *tc_new_search_owner()
{
    // The class is registered on the first call and kept for the life of the process; later calls
    // just allocate. The caller owns the object and takes it out of view->owner before freeing it.
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("tcsearchowner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(c, as_method(tc_owner_performsearch), "performsearch", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
    }
    return static_cast<t_object *>(object_alloc(c));
}

// The file browser's stand-in, recording what it was opened on.
std::vector<std::string> &tc_browsed()
{
    static std::vector<std::string> where;
    return where;
}

// SetUp() installs this as the browser opener, so a Return that would open the browser leaves its
// argument in tc_browsed() instead.
void tc_open_browser(t_symbol *where)
{
    tc_browsed().push_back(where->s_name);
}

// Gives each test a frame whose bottom toolbar holds one search item and one transport item, and
// reaches the live controls through it. The fixtures further down derive from it and borrow the
// search item's place for controls of other classes.
class ToolbarControls : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The controls, the toolbar and the group are registered under their names before the view
        // is pointed at "tcgroup" and the frame is told that its toolbar changed. In the other
        // order there would be no such group to build from.
        define_interface();
        view->toolbarid = gensym("tcgroup");
        view->hiddentoolbaritem = nullptr;
        frame->toolbarChanged();
        put_on_desktop({100, 100, 600, 400});
        // The frame is no window of its own, so its toolbars never see it
        // active: the controls are enabled by hand, as an active window's are.
        for (const char *name : {"tcsearch", "tctransport"})
            if (item(name))
                item(name)->setEnabled(true);
        // Cleared once the toolbar stands, so anything recorded while it was being built doesn't
        // count towards the test.
        tc_searches().clear();
        tc_browsed().clear();
        toolbarsearchbar_setbrowseropener(tc_open_browser);
    }
    void TearDown() override
    {
        // The opener is a setting outside the fixture, so it is taken back here and doesn't reach
        // into whatever runs next.
        toolbarsearchbar_setbrowseropener(nullptr);
        // A test that stops at a failed ASSERT skips its own last lines and leaves its owner in
        // the view. The pointer is dropped before the base fixture takes the view down.
        view->owner = nullptr;
        FrameTest::TearDown();
    }
    static void define_interface()
    {
        // The names registered below belong to the process, not to one fixture object, so the work
        // is done for the first test and skipped for the others. A change a test makes to these
        // colours therefore stays for the tests after it.
        static bool defined = false;
        if (defined)
            return;
        defined = true;
        jmenu_init();
        // The toolbar colours the controls paint with, each its own.
        const struct {
            const char *name;
            double r, g, b;
        } colours[] = {{"toolbar_background_active", 0.9, 0.9, 0.9}, {"toolbar_background_inactive", 0.9, 0.9, 0.9},
                       {"toolbar_disabled_active", 0.5, 0.5, 0.5},   {"toolbar_disabled_inactive", 0.5, 0.5, 0.5},
                       {"toolbar_enabled_on", 0.0, 0.4, 1.0},        {"toolbar_enabled_off", 0.1, 0.1, 0.1}};
        for (const auto &c : colours) {
            const t_jrgba rgba = {c.r, c.g, c.b, 1};
            jcolor_new(gensym(c.name), &rgba, &rgba, 0, nullptr, nullptr);
        }
        toolbarsearchbar_initclass();
        toolbartransport_initclass();
        jcontrol_new(gensym("tcsearch"), gensym("Search"), gensym("toolbarsearchbar"), nullptr, nullptr, 200, 100, nullptr, nullptr,
                     0, gensym("Search"), 0, 0, 0);
        jcontrol_new(gensym("tctransport"), gensym("Transport"), gensym("toolbartransport"), nullptr, nullptr, 30, 30, nullptr,
                     nullptr, 0, nullptr, 0, 0, 0);
        t_atom names[2];
        atom_setsym(names, gensym("tcsearch"));
        atom_setsym(names + 1, gensym("tctransport"));
        // The toolbar lists the two controls by name, and the group names the toolbar in turn. The
        // group's first place after its own name is the one item() reaches as the bottom toolbar.
        jtoolbar_new(gensym("tcbottom"), 2, names);
        jtoolbargroup_new(gensym("tcgroup"), gensym("tcbottom"), nullptr, nullptr, nullptr);
    }
    // The result can be null when the toolbar has no such item, so SetUp() and the tests check it
    // before they use it.
    PatcherToolbarItemComponent *item(const char *name) const
    {
        return frame->getPatcherToolbarComponent(PatcherToolbarComponent::bottom)->getToolbarItemComponent(gensym(name));
    }
    // The search field is expected as the first child of the item's control component. A missing
    // item, a missing component, no children or a child of another type gives null, which the
    // tests assert on before they call editor().
    ClearableTextEditor *field() const
    {
        juce::Component *control = item("tcsearch") ? item("tcsearch")->getControlComponent() : nullptr;
        return control && control->getNumChildComponents() > 0
                   ? dynamic_cast<ClearableTextEditor *>(control->getChildComponent(0))
                   : nullptr;
    }
    // Follows field() without checking it, so a test has to assert that field() isn't null first.
    juce::TextEditor &editor() const
    {
        return *field()->getEditor();
    }
    // The editor tells its listeners of a change and of Return from the
    // message loop.
    void type(const char *text) const
    {
        // The text goes through fromUTF8 because a juce::String made straight from a char pointer
        // expects plain ASCII, and the tests type "é". Inserting at the caret also replaces a
        // selection, as a real key would.
        editor().insertTextAtCaret(juce::String::fromUTF8(text));
        run_for(20);
    }
    void press_return() const
    {
        editor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        run_for(20);
    }
    void set_search_text(const char *text) const
    {
        // The message goes to the control object and not to its component, the way a caller
        // outside the editor would send it. The loop then runs so that the search set off by the
        // change has happened on return.
        object_method(item("tcsearch")->getControlObject(), gensym("setsearchtext"), text);
        run_for(20);
    }
};

TEST_F(ToolbarControls, TypingAndTheClearButtonRunTheOwnersSearch)
{
    ASSERT_NE(nullptr, field());
    type("a");
    press_return();
    EXPECT_TRUE(tc_searches().empty()) << "no owner: typing searches nothing";
    EXPECT_EQ(std::vector<std::string>{"#search/a"}, tc_browsed()) << "Return opens the browser";
    // The field is emptied before the owner is set, so the searches recorded below build up from
    // nothing and not from "a".
    editor().clear();
    tc_browsed().clear();

    t_object *owner = tc_new_search_owner();
    view->owner = owner;
    // Each key gets its own turn of the message loop, so three keys make three searches: "p", "pr"
    // and "pré". Return then adds "pré" a second time, which is why the expected list has four
    // entries.
    for (const char *key : {"p", "r", "é"})
        type(key);
    press_return();
    EXPECT_EQ((std::vector<std::string>{"p", "pr", "pré", "pré"}), tc_searches());
    EXPECT_TRUE(tc_browsed().empty()) << "the owner's search takes Return too";

    // Text from outside goes in at the caret, over the selection.
    tc_searches().clear();
    // The range from 1 to 2 covers the "r" of "pré". Putting "ir" over it leaves "p", "ir" and
    // "é", so the field reads "piré", and the one replacement makes one search.
    editor().setHighlightedRegion({1, 2});
    set_search_text("ir");
    EXPECT_EQ("piré", editor().getText().toStdString());
    EXPECT_EQ(std::vector<std::string>{"piré"}, tc_searches());

    tc_searches().clear();
    // The press is aimed at the middle of the button's bounds, in the field's own coordinates. It
    // is handed straight to the field's mouse methods, so neither the real pointer nor the
    // window's place on the screen matters.
    const juce::Point<float> clear = field()->getClearButtonBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), clear, {}, 0, 0, 0, 0, 0, field(),
                                 field(), now, clear, now, 1, false);
    field()->mouseDown(press);
    field()->mouseUp(press);
    run_for(20);
    EXPECT_EQ("", editor().getText().toStdString());
    // The list must have an entry before back() may be called on it. Just the last search is
    // compared, so the test doesn't depend on how many searches the clearing brings.
    ASSERT_FALSE(tc_searches().empty());
    EXPECT_EQ("", tc_searches().back()) << "the clear button searches for all";
    // The view lets go of the owner before the owner is freed; otherwise it would be left with a
    // dangling pointer.
    view->owner = nullptr;
    object_free(owner);
}

// Return without an owner's search: the text percent-encoded, cut before
// the first character that would take it past 511 bytes.
TEST_F(ToolbarControls, ReturnOpensTheBrowserOnTheEncodedText)
{
    ASSERT_NE(nullptr, field());
    std::string accents;
    for (int k = 0; k < 100; ++k)
        accents += "é"; // six bytes each, encoded
    // A typed "#" is encoded as "%23", while the "#" of the "#search/" prefix stays as it is. The
    // third case is the one that passes the limit: 100 accents of six bytes make 600.
    const struct {
        std::string typed, opened;
    } cases[] = {
        {"two words", "#search/two%20words"},
        {"a#b", "#search/a%23b"},
        {accents, "#search/" + [] {
             std::string e;
             // The limit is counted on the encoded text without the prefix. 85 accents take 510
             // bytes and an 86th would make 516, so the cut falls after the 85th and one byte
             // stays unused. With the eight bytes of "#search/" the whole string is 518 long.
             for (int k = 0; k < 85; ++k)
                 e += "%C3%A9";
             return e;
         }()},
    };
    for (const auto &c : cases) {
        tc_browsed().clear();
        // The false keeps the editor from reporting the change, so the Return that follows is what
        // opens the browser.
        editor().setText(juce::String::fromUTF8(c.typed.c_str()), false);
        press_return();
        ASSERT_EQ(1u, tc_browsed().size()) << c.typed;
        EXPECT_EQ(c.opened, tc_browsed()[0]);
    }
}

TEST_F(ToolbarControls, EscapeKeepsTextAndFocusAndTheFieldIsCentred)
{
    ASSERT_NE(nullptr, field());
    juce::Component *control = item("tcsearch")->getControlComponent();
    control->setSize(200, 30);
    // The field takes the full width and a height of 22, so 30 leaves 8 to share and the top lies
    // at 4. A height of 31 leaves 9, and half of that, 4.5, becomes 4 as well.
    EXPECT_EQ(juce::Rectangle<int>(0, 4, 200, 22), field()->getBounds());
    control->setSize(200, 31);
    EXPECT_EQ(4, field()->getY()) << "half the height rounds toward zero";

    set_search_text("kept");
    frame->toFront(true);
    editor().setWantsKeyboardFocus(true);
    // The focus is grabbed again each time the condition is asked, since a grab made before the
    // window has come to the front may not take. The result isn't used here; the assertion below
    // asks once more and stops the test if the focus never came.
    run_until([&] {
        editor().grabKeyboardFocus();
        return editor().hasKeyboardFocus(false);
    });
    ASSERT_TRUE(run_until([&] { return editor().hasKeyboardFocus(false); }));
    editor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    // The loop gets time to run, so a reaction to Escape that was merely posted would show in the
    // two checks that follow.
    run_for(30);
    EXPECT_EQ("kept", editor().getText().toStdString());
    EXPECT_TRUE(editor().hasKeyboardFocus(false));
}

// The field follows a change of the interface colours.
TEST_F(ToolbarControls, TheFieldFollowsTheInterfaceColours)
{
    ASSERT_NE(nullptr, field());
    const t_jrgba red = {1, 0, 0, 1}, off = {0.2, 0.2, 0.2, 1};
    // The search text's colour is put in place first, and the change of another colour through
    // jcolor_setcolor is then the field's occasion to read it. Both stay changed for later tests,
    // which is harmless to Transport's tests because they ask the control for its colours.
    jcolor_new(gensym("toolbar_searchbar_text"), &red, &red, 0, nullptr, nullptr); // no notification
    jcolor_setcolor(gensym("toolbar_enabled_off"), &off, &off);
    run_for(20);
    EXPECT_EQ(juce::Colours::red.getARGB(), editor().findColour(juce::TextEditor::textColourId).getARGB());
}

// "setsearchtext" before the field exists does nothing: a control object
// made without a component.
TEST_F(ToolbarControls, SetSearchTextBeforeTheFieldDoesNothing)
{
    t_jcontrol *control = jcontrol_lookup(gensym("tcsearch"));
    // Built with the same arguments a toolbar item gets, but never sent "createcomponent", so the
    // object has no field to put a text into.
    t_object *bare = static_cast<t_object *>(object_new(gensym("nobox"), gensym("toolbarsearchbar"), item("tcsearch"), control));
    ASSERT_NE(nullptr, bare);
    object_method(bare, gensym("setsearchtext"), "x");
    // Both results start as a value that isn't null. The null pointers found afterwards therefore
    // show that the method wrote to them, and not that they were left alone.
    t_object *target = reinterpret_cast<t_object *>(1);
    method m = reinterpret_cast<method>(1);
    object_method(bare, gensym("wantslivesearch"), &target, &m);
    EXPECT_EQ(nullptr, target) << "the fixture's view has no owner";
    EXPECT_EQ(nullptr, m);
    object_free(bare);
}

// Adds the timeline that the transport control drives, and brings it to a known state: paused, in
// 3/4. The helpers paint the control into an image and make clicks for it, so its looks and its
// reactions can be tested without a real pointer.
class Transport : public ToolbarControls {
protected:
    void SetUp() override
    {
        ToolbarControls::SetUp();
        timeline = itm_getfromarg(patcher, gensym(""));
        ASSERT_NE(nullptr, timeline);
        itm_pause(timeline);
        itm_settimesignature(timeline, 3, 4);
    }
    void TearDown() override
    {
        // The timeline isn't made by this fixture and may outlast it, so it is left paused and in
        // 4/4 for whatever uses it next.
        itm_pause(timeline);
        itm_settimesignature(timeline, 4, 4);
        ToolbarControls::TearDown();
    }
    juce::Component &control() const
    {
        return *item("tctransport")->getControlComponent();
    }
    juce::Image painted() const
    {
        // The image has the control's size and starts out transparent, so a pixel's coordinates
        // are the control's own and places the control leaves unpainted have no colour.
        juce::Image image(juce::Image::ARGB, control().getWidth(), control().getHeight(), true);
        juce::Graphics g(image);
        control().paintEntireComponent(g, false);
        return image;
    }
    // The event is passed straight to mouseDown(), so the position just has to lie inside the
    // control. The same point serves as the current position and as the place of the press, which
    // makes it a click and not a drag.
    static juce::MouseEvent click(juce::Component &c, juce::ModifierKeys mods = {})
    {
        juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5, 5}, mods, 0, 0, 0, 0, 0, &c,
                                &c, now, {5, 5}, now, 1, false);
    }
    static bool near(juce::Colour a, juce::Colour b)
    {
        // Smoothing mixes a thin line with its surroundings, so each channel may be off by up to
        // 40. Alpha isn't compared.
        return std::abs(a.getRed() - b.getRed()) <= 40 && std::abs(a.getGreen() - b.getGreen()) <= 40 &&
               std::abs(a.getBlue() - b.getBlue()) <= 40;
    }
    t_itm *timeline = nullptr;
};

// A spoke in the background colour cuts the ring at each beat's start: at
// twelve o'clock and every third of the circle with three beats (the
// spokes are smoothed: near the background, far from the ring).
TEST_F(Transport, TheRingIsCutIntoOneSegmentPerBeat)
{
    ASSERT_NE(nullptr, item("tctransport"));
    control().setSize(30, 30);
    const float cx = 15, cy = 15;
    // Angles run clockwise from twelve o'clock, and the cosine is subtracted because y grows
    // downwards. At 60 degrees the offsets are 8.2 to the right and 4.75 up, which gives pixel
    // (23, 10). The radius of 9.5 lies within the ring's band.
    auto ring_at = [&](const juce::Image &image, float degrees) {
        const float a = juce::degreesToRadians(degrees);
        return image.getPixelAt(int(cx + 9.5f * std::sin(a)), int(cy - 9.5f * std::cos(a)));
    };
    juce::Colour background;
    static_cast<vyl::editor::ToolbarControlComponent &>(control()).getBackgroundColor(background);
    // A beat takes 360 divided by the number of beats: 120 degrees with three, 90 with four. The
    // cut angles are multiples of that, and the whole ones lie halfway between two spokes, as far
    // from the smoothing as possible.
    const struct {
        long beats;
        float cut, whole;
    } cases[] = {{3, 120, 60}, {3, 240, 180}, {4, 90, 45}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.beats);
        itm_settimesignature(timeline, c.beats, 4);
        const juce::Image image = painted();
        EXPECT_TRUE(near(background, ring_at(image, c.cut))) << "a spoke at " << c.cut;
        EXPECT_FALSE(near(background, ring_at(image, c.whole))) << "the ring at " << c.whole;
    }
}

TEST_F(Transport, AClickStartsAndPausesAndAnAltClickDoesNothing)
{
    ASSERT_NE(nullptr, item("tctransport"));
    control().setSize(30, 30);
    juce::Colour on, off;
    static_cast<vyl::editor::ToolbarControlComponent &>(control()).getEnabledColors(on, off);
    // The play triangle covers the centre's right; the pause symbol's gap
    // lies there.
    auto symbol_at_centre = [&] { return painted().getPixelAt(15, 15).getARGB() == off.getARGB(); };
    EXPECT_TRUE(symbol_at_centre()) << "stopped: the play triangle";
    // The Alt-click comes while the timeline is still paused, so had it been taken for a plain
    // click the state would no longer be 0.
    control().mouseDown(click(control(), juce::ModifierKeys::altModifier));
    EXPECT_EQ(0, itm_getstate(timeline)) << "Alt-click";
    control().mouseDown(click(control()));
    EXPECT_NE(0, itm_getstate(timeline));
    EXPECT_FALSE(symbol_at_centre()) << "running: the pause symbol";
    control().mouseDown(click(control()));
    EXPECT_EQ(0, itm_getstate(timeline));
    EXPECT_TRUE(symbol_at_centre());
}

} // namespace

namespace {

// The title's bold part runs to the last blank; the calendar's first day
// moves one column left when the week starts on Monday.
TEST(ToolbarControlTexts, TitleSplitsAtTheLastBlankAndTheMonthStartsByTheFirstWeekday)
{
    // The blank itself stays with the bold part. A title without a blank is bold throughout, and
    // with several blanks the last one decides, so "a b c" gives "a b " and "c".
    const struct {
        const char *title, *bold, *light;
    } titles[] = {{"My Patch", "My ", "Patch"}, {"Solo", "Solo", ""}, {"a b c", "a b ", "c"}, {"", "", ""}};
    for (const auto &t : titles) {
        juce::String bold, light;
        vyl::editor::toolbartitle_split(t.title, bold, light);
        EXPECT_EQ(t.bold, bold.toStdString()) << t.title;
        EXPECT_EQ(t.light, light.toStdString()) << t.title;
    }
    // The weekday counts from 0 for Sunday and the first weekday from 1 for Sunday, so 2 means
    // Monday. The column is the distance between them, wrapped at seven: a month that begins on a
    // Sunday lands in column 6 of a week from Monday, and a Saturday in column 5.
    const struct {
        int weekday;
        long firstweekday;
        int column;
    } months[] = {{0, 2, 6}, {1, 2, 0}, {6, 2, 5}, {0, 1, 0}, {3, 1, 3}};
    for (const auto &m : months)
        EXPECT_EQ(m.column, vyl::editor::toolbarcalendar_firstcolumn(m.weekday, m.firstweekday))
            << m.weekday << " " << m.firstweekday;
}

// A snapshot window's stand-in answering and recording the autosave state.
struct AutosaveOwner {
    // The object header has to come first, so that a pointer to the struct can be used as a
    // pointer to the object.
    t_object ob;
    long state;
    std::vector<long> set;
};

void autosave_owner_get(AutosaveOwner *x, long *state)
{
    *state = x->state;
}

void autosave_owner_set(AutosaveOwner *x, long state)
{
    // The new state is recorded but not taken over into "state", so a test that wants the owner to
    // report it sets the field itself.
    x->set.push_back(state);
}

AutosaveOwner *autosave_owner_new(long state)
{
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("tcautosaveowner", nullptr, nullptr, sizeof(AutosaveOwner), nullptr, 0);
        class_addmethod(c, as_method(autosave_owner_get), "getautosavesnapshotstate", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(autosave_owner_set), "setautosavesnapshotstate", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
    }
    auto *x = static_cast<AutosaveOwner *>(object_alloc(c));
    x->state = state;
    // object_alloc() gives memory for a C object and runs no C++ constructor, so the vector is
    // built in place here. autosave_owner_free() has to destroy it the same way, before the memory
    // goes back.
    new (&x->set) std::vector<long>();
    return x;
}

void autosave_owner_free(AutosaveOwner *x)
{
    x->set.~vector();
    object_free(x);
}

class AutosaveItem : public ToolbarControls {
protected:
    // The control made on the search item's place, as a toolbar makes it.
    juce::Button &make()
    {
        toolbarautosavesnapshot_initclass();
        control = static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("toolbarautosavesnapshot"), item("tcsearch"), jcontrol_lookup(gensym("tcsearch"))));
        // The control hands its component out through the pointer, and the fixture takes ownership
        // of it. The button under test is the component's first child.
        juce::Component *made = nullptr;
        object_method(control, gensym("createcomponent"), &made);
        component.reset(made);
        component->setBounds(0, 0, 150, 30);
        return *dynamic_cast<juce::Button *>(component->getChildComponent(0));
    }
    void TearDown() override
    {
        // The component goes before the control object that made it. A test that has already freed
        // its control sets the pointer to null, which keeps the object from being freed twice.
        component.reset();
        if (control)
            object_free(control);
        ToolbarControls::TearDown();
    }
    t_object *control = nullptr;
    std::unique_ptr<juce::Component> component;
};

TEST_F(AutosaveItem, TheBoxShowsItsOwnersStateAndAClickTellsTheOwner)
{
    AutosaveOwner *owner = autosave_owner_new(1);
    view->owner = &owner->ob;
    juce::Button &box = make();
    EXPECT_TRUE(box.getToggleState()) << "the owner's state";
    // The component is 150 by 30, and the box keeps two pixels free on each side, which leaves 146
    // by 26.
    EXPECT_EQ(juce::Rectangle<int>(2, 2, 146, 26), box.getBounds());
    // triggerClick() only posts the click, so the message loop has to run before the box and the
    // owner show its effect.
    box.triggerClick();
    run_for(30);
    EXPECT_FALSE(box.getToggleState());
    EXPECT_EQ(std::vector<long>{0}, owner->set);
    owner->state = 0;
    object_method(control, gensym("notify"), gensym("nobox"), gensym("updateautosavesnapshotstate"), &owner->ob,
                  nullptr);
    EXPECT_FALSE(box.getToggleState());
    box.triggerClick();
    run_for(30);
    EXPECT_EQ((std::vector<long>{0, 1}), owner->set);
    // The component and the control are gone before the owner is freed, and so is the view's
    // pointer to it. Nothing is left that could still ask it for its state.
    component.reset();
    object_free(control);
    control = nullptr;
    view->owner = nullptr;
    autosave_owner_free(owner);
}

TEST_F(AutosaveItem, WithoutAnOwnerTheBoxTogglesAlone)
{
    juce::Button &box = make();
    EXPECT_FALSE(box.getToggleState());
    box.triggerClick();
    run_for(30);
    EXPECT_TRUE(box.getToggleState());
}

} // namespace

namespace {

// A project's stand-in: its name, its default folder and the copies asked
// of it.
struct TestProject {
    t_object ob;
    t_symbol *name;
    t_pathid folder;
    // Held by pointer because object_alloc() runs no constructors; test_project_new() creates the
    // list and test_project_free() deletes it.
    std::vector<std::pair<std::string, t_pathid>> *clones;
};

void *test_project_getdefaultpath(TestProject *x)
{
    // A method's result travels as a pointer, so the folder's number is widened to pointer size
    // and cast. The clone method undoes the same cast on the folder it receives.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->folder));
}

void *test_project_clone(TestProject *x, const char *name, void *folder)
{
    x->clones->emplace_back(name, static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(folder)));
    return nullptr;
}

TestProject *test_project_new(const char *name, t_pathid folder)
{
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("tcproject", nullptr, nullptr, sizeof(TestProject), nullptr, 0);
        class_addmethod(c, as_method(test_project_getdefaultpath), "getdefaultpath", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(test_project_clone), "clone", ATOMTYPE_CANT, 0);
        class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(TestProject, name))));
        class_register(gensym("nobox"), c);
    }
    auto *x = static_cast<TestProject *>(object_alloc(c));
    x->name = gensym(name);
    x->folder = folder;
    x->clones = new std::vector<std::pair<std::string, t_pathid>>();
    return x;
}

void test_project_free(TestProject *x)
{
    delete x->clones;
    object_free(x);
}

class ProjectSave : public ToolbarControls {
protected:
    void SetUp() override
    {
        ToolbarControls::SetUp();
        projectsave_initclass();
        // A name that doesn't exist yet keeps the test away from folders left by other runs, and
        // makes it sound to delete the whole folder in TearDown().
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("projectsave_test", "", false);
        folder.createDirectory();
        // One taken name is a folder and the other a file, so the proposal has to pass over both
        // kinds to arrive at "Song Copy 2".
        folder.getChildFile("Song Copy").createDirectory(); // a project's copy is a folder
        folder.getChildFile("Song Copy 1").create();
        char file[4096] = "";
        // path_frompathname() splits a file's path into the id of its folder and the file's name.
        // That is why a file inside the folder is passed, although just the id is used afterwards.
        path_frompathname(folder.getChildFile("Song Copy 1").getFullPathName().toRawUTF8(), &folderId, file);
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        ToolbarControls::TearDown();
    }
    // Without a frame the object stands alone, with no frame prompt asking it for its text. The
    // result can be null when the prompt is refused, and otherwise it lives until it is sent
    // "cleanup".
    t_object *prompt(TestProject *project, PatcherFrameComponent *on = nullptr)
    {
        return static_cast<t_object *>(
            object_new(gensym("nobox"), gensym("projectsave"), nullptr, on, gensym("dupeproject"), &project->ob));
    }
    static std::string proposal(t_object *x)
    {
        char text[4096] = "";
        object_method(x, gensym("gettext"), text);
        return text;
    }
    juce::File folder;
    t_pathid folderId = 0;
};

TEST_F(ProjectSave, TheProposalSkipsNamesTheFolderHoldsAndReturnClones)
{
    ASSERT_NE(0, folderId);
    TestProject *project = test_project_new("Song", folderId);
    t_object *x = prompt(project);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Song Copy 2", proposal(x));
    // Stands for Return pressed on an edited name: the project is asked for a copy under that name
    // in its own default folder, not under the proposed one.
    object_method(x, gensym("savebynamereturnkey"), const_cast<char *>("Take Two"));
    ASSERT_EQ(1u, project->clones->size());
    EXPECT_EQ("Take Two", (*project->clones)[0].first);
    EXPECT_EQ(folderId, (*project->clones)[0].second);
    EXPECT_STREQ("Duplicate Project", static_cast<const char *>(object_method(x, gensym("savebynamedescriptionstring"))));
    object_method(x, gensym("cleanup")); // frees it

    // A long name is cut at a character boundary to fit the 256 bytes.
    std::string longName;
    // Each "é" takes two bytes, so the name has 400, well over the limit. The cut must spare the "
    // Copy" at the end, and must not leave half an accent, which the UTF-8 check below would
    // catch.
    for (int k = 0; k < 200; ++k)
        longName += "é";
    project->name = gensym(longName.c_str());
    x = prompt(project);
    ASSERT_NE(nullptr, x);
    const std::string cut = proposal(x);
    EXPECT_LT(cut.size(), 256u);
    EXPECT_EQ(" Copy", cut.substr(cut.size() - 5));
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(cut.c_str(), int(cut.size())));
    object_method(x, gensym("cleanup"));
    test_project_free(project);
}

TEST_F(ProjectSave, NoPromptWithinASecondOfTheLastOnesDisappearing)
{
    TestProject *project = test_project_new("Song", folderId);
    t_object *x = prompt(project, frame.get());
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(x, frame->getSaveByName().getOwner()) << "the frame's prompt asks it";
    // The time is given in milliseconds, cast to pointer size for the call. It is sent to one
    // prompt and yet stops the next from being made, so it is shared by the prompts and not kept
    // in the one that got it.
    object_method(x, gensym("disappeartime"), reinterpret_cast<void *>(t_atom_long(juce::Time::currentTimeMillis())));
    EXPECT_EQ(nullptr, prompt(project));
    // 1001 milliseconds lie just past the second, so a new prompt is allowed again.
    object_method(x, gensym("disappeartime"),
                  reinterpret_cast<void *>(t_atom_long(juce::Time::currentTimeMillis() - 1001)));
    t_object *again = prompt(project);
    EXPECT_NE(nullptr, again);
    // The frame's prompt still has x as its owner and lets go of it before "cleanup" frees it.
    frame->getSaveByName().setOwner(nullptr);
    object_method(x, gensym("cleanup"));
    if (again)
        object_method(again, gensym("cleanup"));
    test_project_free(project);
}

} // namespace

namespace {

// The audio engine's stand-ins: a mixer owner (its unique name, whether
// audio runs, "audiopower" recorded), the global mixer (recording its
// "patcher" registrations), a gain control (its "gain") and a meter (its
// "peakvalue").
struct MixerStandIn {
    // One layout serves the owner, the mixer, the gain control and the meter; each part uses just
    // the fields it needs. The object header comes first here as well.
    t_object ob;
    t_symbol *uniquename;
    t_atom_long started, exclusive;
    double gain;
    t_atom peaks[2];
    long peakcount;
};

std::vector<std::string> &mixer_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void mixer_registration(MixerStandIn *, t_symbol *, long argc, t_atom *argv)
{
    std::string line = "patcher";
    // The arguments are taken to be symbols and joined with blanks, so a whole registration can be
    // compared as one string.
    for (long k = 0; k < argc; ++k)
        line += std::string(" ") + atom_getsym(argv + k)->s_name;
    mixer_heard().push_back(line);
}

void *mixer_audiopower(MixerStandIn *x, t_symbol *, void *on)
{
    mixer_heard().push_back("audiopower " + std::to_string(reinterpret_cast<t_ptr_int>(on)));
    // Taking over the new state lets the next click see that audio runs and ask for the opposite.
    x->started = reinterpret_cast<t_ptr_int>(on);
    return nullptr;
}

t_kernel_err mixer_peaks_get(MixerStandIn *x, t_object *, long *count, t_atom **atoms)
{
    *count = x->peakcount;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(2 * sizeof(t_atom))));
    // The caller gets a fresh block with room for both peaks, and both are copied whatever the
    // count says. The count is what tells how many are valid; it is 0 until a test sets it.
    std::copy(x->peaks, x->peaks + 2, *atoms);
    return KERNEL_ERR_NONE;
}

// The meter is made by the control under test, so a test can get at it only through this pointer,
// which mixer_new() fills. It isn't cleared between tests and stands for the current meter only
// after make() has built one.
MixerStandIn *&last_meter()
{
    static MixerStandIn *meter = nullptr;
    return meter;
}

MixerStandIn *&last_gain()
{
    static MixerStandIn *gain = nullptr;
    return gain;
}

// Serves as the constructor of the three registered names and is called directly for the owner.
// Whatever the name, the object made is a "tcmixer"; the symbol decides only whether it is
// remembered as the last meter or the last gain control.
void *mixer_new(t_symbol *s, long, t_atom *)
{
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("tcmixer", nullptr, nullptr, sizeof(MixerStandIn), nullptr, 0);
        class_addmethod(c, as_method(mixer_registration), "patcher", ATOMTYPE_GIMME, 0);
        class_addcommand(c, as_method(mixer_audiopower), nullptr, nullptr, "audiopower");
        class_addattr(c, attr_offset_new("uniquename", gensym("symbol"), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(MixerStandIn, uniquename))));
        class_addattr(c, attr_offset_new("started", gensym("long"), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(MixerStandIn, started))));
        class_addattr(c, attr_offset_new("exclusivepatcher", gensym("long"), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(MixerStandIn, exclusive))));
        class_addattr(c, attr_offset_new("gain", gensym("float64"), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(MixerStandIn, gain))));
        class_addattr(c, attribute_new("peakvalue", gensym("atom"), 0, as_method(mixer_peaks_get), nullptr));
        class_register(gensym("nobox"), c);
    }
    auto *x = static_cast<MixerStandIn *>(object_alloc(c));
    x->uniquename = gensym("song");
    x->started = x->exclusive = 0;
    x->gain = 1;
    x->peakcount = 0;
    if (s == gensym("mixer_audiometer"))
        last_meter() = x;
    if (s == gensym("mixer_gaincontrol"))
        last_gain() = x;
    return x;
}

void register_mixer_classes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The classes registered here lend their names and their constructor. The methods and
    // attributes come from the class that mixer_new() makes for itself on its first call.
    for (const char *name : {"mixer_global", "mixer_gaincontrol", "mixer_audiometer"}) {
        t_class *c = class_new(name, as_method(mixer_new), nullptr, sizeof(MixerStandIn), nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
    }
}

class AudioItems : public ToolbarControls {
protected:
    void SetUp() override
    {
        ToolbarControls::SetUp();
        toolbarmeterslider_initclass();
        toolbaraudiopower_initclass();
        register_mixer_classes();
        mixer_heard().clear();
        // The second number is the share of blue, and green gets the rest: "audiocolor" becomes
        // pure green and "local_audiocolor" pure blue, so one pixel tells which of them was used.
        for (const auto &c : {std::pair<const char *, double>{"audiocolor", 0.0}, {"local_audiocolor", 1.0}}) {
            const t_jrgba rgba = {0.0, 1.0 - c.second, c.second, 1};
            jcolor_new(gensym(c.first), &rgba, &rgba, 0, nullptr, nullptr);
        }
    }
    void TearDown() override
    {
        component.reset();
        if (control)
            object_free(control);
        // The obex owns what it holds: replacing the owner frees it.
        object_obex_store(patcher, gensym("mixerpatcherowner"), nullptr);
        object_attr_setlong(patcher, gensym("isolateaudio"), 0);
        ToolbarControls::TearDown();
    }
    // Once stored, the owner belongs to the patcher, so no test frees it. The symbol "owner"
    // matches neither the meter's name nor the gain control's, so the remembered pointers stay as
    // they are.
    void give_owner()
    {
        owner = static_cast<MixerStandIn *>(mixer_new(gensym("owner"), 0, nullptr));
        object_obex_store(patcher, gensym("mixerpatcherowner"), &owner->ob);
    }
    vyl::editor::ToolbarControlComponent &make(const char *cls, int height = 60)
    {
        control = static_cast<t_object *>(
            object_new(gensym("nobox"), gensym(cls), item("tcsearch"), jcontrol_lookup(gensym("tcsearch"))));
        juce::Component *made = nullptr;
        object_method(control, gensym("createcomponent"), &made);
        component.reset(made);
        component->setBounds(0, 0, 30, height);
        return *static_cast<vyl::editor::ToolbarControlComponent *>(made);
    }
    // The x of 15 is the middle of the 30 pixels that make() gives a control, so a test has to
    // choose just the height of the click.
    static juce::MouseEvent click_at(juce::Component &c, int y, int clicks = 1, juce::ModifierKeys mods = {})
    {
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::Point<float> at(15.0f, float(y));
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0, 0, 0, 0, 0, &c, &c,
                                now, at, now, clicks, false);
    }
    MixerStandIn *owner = nullptr;
    t_object *control = nullptr;
    std::unique_ptr<juce::Component> component;
};

TEST_F(AudioItems, TheMeterRegistersWithTheMixerAndItsClicksSetTheGain)
{
    give_owner();
    vyl::editor::ToolbarControlComponent &meter = make("toolbarmeterslider");
    // The order counts: the registration with the gain control comes first, the one without it
    // second. The gain control's name is made from the owner's unique name, "song".
    EXPECT_EQ((std::vector<std::string>{"patcher song audiooutput Output gaincontrol song.OutputGain",
                                        "patcher song audiooutput Output"}),
              mixer_heard());
    EXPECT_EQ(100, meter.getValue()) << "a gain of 1";
    // The scale runs from 127 at y 8 down to 0 at y 52, and a click beyond either end gets that
    // end's value. At y 30 the share is 22 of 44, and half of 127 is cut to 63. The last two
    // clicks give 100 where a plain one at y 3 gives 127.
    const struct {
        int y, clicks;
        juce::ModifierKeys mods;
        int value;
    } clicks[] = {{3, 1, {}, 127}, {8, 1, {}, 127}, {57, 1, {}, 0}, {52, 1, {}, 0}, {30, 1, {}, 63},
                  {3, 2, {}, 100}, {3, 1, juce::ModifierKeys::altModifier, 100}};
    for (const auto &c : clicks) {
        meter.mouseDown(click_at(meter, c.y, c.clicks, c.mods));
        EXPECT_EQ(c.value, meter.getValue()) << "y " << c.y << " clicks " << c.clicks;
    }
    ASSERT_NE(nullptr, last_gain());
    meter.mouseDown(click_at(meter, 3));
    EXPECT_LT(1.0, last_gain()->gain);
    meter.mouseDown(click_at(meter, 3, 2));
    EXPECT_EQ(1.0, last_gain()->gain) << "a double click gives a gain of exactly 1";

    // Too low to have a scale: a click is ignored.
    component->setSize(30, 16);
    meter.mouseDown(click_at(meter, 3));
    EXPECT_EQ(100, meter.getValue());
}

TEST_F(AudioItems, APeakAboveZeroLightsFourStepsMoreAndIsolatedAudioIsLocal)
{
    const int unity = vyl::editor::toolbarmeterslider_level(0);
    EXPECT_EQ(100, unity);
    // One decibel is a factor of 10 to the power 0.05, about 1.122. Its root by the meter's
    // exponent is about 1.024, so the plain level is 102, and the four extra steps above zero make
    // it 106.
    const int plain = static_cast<int>(100 * std::pow(std::pow(10.0, 0.05), 1 / 4.816783015053441));
    EXPECT_EQ(plain + 4, vyl::editor::toolbarmeterslider_level(1));
    EXPECT_EQ(0, vyl::editor::toolbarmeterslider_level(-200));
    // 40 decibels would come to about 260 and are held at 127, the top of the scale. At the other
    // end, -200 gives a fraction below one, which is cut to 0.
    EXPECT_EQ(127, vyl::editor::toolbarmeterslider_level(40));

    give_owner();
    vyl::editor::ToolbarControlComponent &meter = make("toolbarmeterslider");
    ASSERT_NE(nullptr, last_meter());
    atom_setfloat(last_meter()->peaks, 0);
    atom_setfloat(last_meter()->peaks + 1, 0);
    last_meter()->peakcount = 2;
    auto lit_colour = [&] {
        juce::Image image(juce::Image::ARGB, 30, 60, true);
        juce::Graphics g(image);
        meter.paintEntireComponent(g, false);
        // The pixel is at x 9, y 58, close to the foot of the meter, where the lowest steps are
        // lit as soon as there is any level to show.
        return image.getPixelAt(int(30 / 2.0 - 9) + 3, 58);
    };
    run_for(100); // the meter's timer reads the peaks
    EXPECT_EQ(juce::Colour::fromFloatRGBA(0, 1, 0, 1).getARGB(), lit_colour().getARGB());
    // No time is given to the timer after this, so the new colour has to come from the patcher's
    // attribute as it stands at the next painting.
    object_attr_setlong(patcher, gensym("isolateaudio"), 1);
    EXPECT_EQ(juce::Colour::fromFloatRGBA(0, 0, 1, 1).getARGB(), lit_colour().getARGB()) << "local audio";
}

TEST_F(AudioItems, ThePowerItemSwitchesTheOwnersAudio)
{
    vyl::editor::ToolbarControlComponent &power = make("toolbaraudiopower", 30);
    power.mouseDown(click_at(power, 10));
    EXPECT_TRUE(mixer_heard().empty()) << "no owner: nothing to switch";
    // The item was made while there was no owner and still finds this one, so it looks the owner
    // up at the click and not when it is built.
    give_owner();
    power.mouseDown(click_at(power, 10, 1, juce::ModifierKeys::altModifier));
    EXPECT_TRUE(mixer_heard().empty()) << "an Alt-click";
    power.mouseDown(click_at(power, 10));
    power.mouseDown(click_at(power, 10));
    EXPECT_EQ((std::vector<std::string>{"audiopower 1", "audiopower 0"}), mixer_heard());
}

TEST_F(AudioItems, WithoutAnOwnerTheMeterOnlyStoresTheValue)
{
    vyl::editor::ToolbarControlComponent &meter = make("toolbarmeterslider");
    // Without an owner there is no gain to show, so the meter starts at 0 and not at the 100 that
    // a gain of 1 would give.
    EXPECT_EQ(0, meter.getValue());
    meter.mouseDown(click_at(meter, 3));
    EXPECT_EQ(127, meter.getValue());
    EXPECT_TRUE(mixer_heard().empty());
}

} // namespace

namespace {

// An export patcher's owner: its targets (counting how often it was asked),
// the target it is told to use and the "remotetarget" it reports.
struct QuopOwner {
    t_object ob;
    t_symbol *remotetarget;
    t_symbol *told;
    long asked;
};

void quop_owner_gettargets(QuopOwner *x, t_linklist *targets)
{
    // The count shows whether the control keeps the list it got or asks again. The list belongs to
    // the caller, and the strings appended to it go along with it.
    ++x->asked;
    for (const char *name : {"Desk", "Stage"})
        linklist_append(targets, string_new(name));
}

void quop_owner_quopremote(QuopOwner *x, t_symbol *, long argc, t_atom *argv)
{
    // A message with the wrong number of arguments leaves a text no target has, so the comparison
    // in the test fails and prints it.
    x->told = argc == 1 ? atom_getsym(argv) : gensym("(wrong arguments)");
}

QuopOwner *quop_owner_new(const char *classname)
{
    // The two classes have the same methods and the same attribute and differ only in name, so a
    // difference in the control's behaviour can come from nothing but the class name.
    auto make_class = [](const char *name) {
        t_class *c = class_new(name, nullptr, nullptr, sizeof(QuopOwner), nullptr, 0);
        class_addmethod(c, as_method(quop_owner_gettargets), "gettargets", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(quop_owner_quopremote), "quopremote", ATOMTYPE_GIMME, 0);
        class_addattr(c, attr_offset_new("remotetarget", gensym("symbol"), 0, nullptr, nullptr,
                                         static_cast<long>(offsetof(QuopOwner, remotetarget))));
        class_register(gensym("nobox"), c);
        return c;
    };
    static t_class *quop = make_class("quoppatcher"), *other = make_class("tcnotquop");
    auto *x = static_cast<QuopOwner *>(object_alloc(std::string(classname) == "quoppatcher" ? quop : other));
    x->remotetarget = x->told = gensym("");
    x->asked = 0;
    return x;
}

class QuopTargets : public ToolbarControls {
protected:
    // The control made on the search item's place, as a toolbar makes it.
    vyl::editor::BasicMenu &make()
    {
        quoptargetmenu_initclass();
        control = static_cast<t_object *>(object_new(gensym("nobox"), gensym("quoptargetmenu"), item("tcsearch"),
                                                     jcontrol_lookup(gensym("tcsearch"))));
        juce::Component *made = nullptr;
        object_method(control, gensym("createcomponent"), &made);
        component.reset(made);
        component->setBounds(0, 0, 150, 30);
        return *dynamic_cast<vyl::editor::BasicMenu *>(component.get());
    }
    // The image is thrown away. Painting matters here because the first one makes the control ask
    // its owner for the targets.
    void paint() const
    {
        juce::Image image(juce::Image::ARGB, 150, 30, true);
        juce::Graphics g(image);
        component->paintEntireComponent(g, false);
    }
    static std::vector<std::pair<std::string, double>> entries(const vyl::editor::BasicMenu &menu)
    {
        std::vector<std::pair<std::string, double>> out;
        for (const auto &entry : menu.getMenuItems())
            out.emplace_back(entry.label, entry.value);
        return out;
    }
    void TearDown() override
    {
        component.reset();
        if (control)
            object_free(control);
        // The base fixture clears this pointer too, but only after the owner has been freed below,
        // so it is done here first.
        view->owner = nullptr;
        if (owner)
            object_free(owner);
        ToolbarControls::TearDown();
    }
    t_object *control = nullptr;
    std::unique_ptr<juce::Component> component;
    QuopOwner *owner = nullptr;
};

TEST_F(QuopTargets, TheOwnersTargetsFollowNoTargetAndAreAskedOnce)
{
    owner = quop_owner_new("quoppatcher");
    view->owner = &owner->ob;
    vyl::editor::BasicMenu &menu = make();
    EXPECT_EQ(0, owner->asked) << "asked only when first painted";
    paint();
    paint();
    // The entries' values count from 1, whereas the selected index counts from 0.
    const std::vector<std::pair<std::string, double>> expected = {{"no export target", 1.0}, {"Desk", 2.0}, {"Stage", 3.0}};
    EXPECT_EQ(expected, entries(menu));
    EXPECT_EQ(0, menu.getSelectedIndex());
    t_linklist *targets = nullptr;
    // The control's own list holds just the owner's two targets; "no export target" is an entry of
    // the menu and not of the list.
    object_method(control, gensym("targetlist"), &targets);
    ASSERT_NE(nullptr, targets);
    EXPECT_EQ(2, linklist_getsize(targets));
    EXPECT_EQ(1, owner->asked) << "the list is kept";

    // A choice tells the owner the chosen label, the first one included.
    const struct {
        int64_t index;
        const char *told;
    } choices[] = {{2, "Stage"}, {0, "no export target"}};
    // Setting the selected item only moves the selection, and itemSelected() is what reports it to
    // the owner, as a choice by the user would.
    for (const auto &c : choices) {
        menu.setSelectedItem(c.index);
        menu.itemSelected();
        EXPECT_STREQ(c.told, owner->told->s_name) << c.index;
    }
}

TEST_F(QuopTargets, TheOwnersRemoteTargetIsSelectedAndAnUnknownOneSelectsTheFirst)
{
    owner = quop_owner_new("quoppatcher");
    view->owner = &owner->ob;
    vyl::editor::BasicMenu &menu = make();
    paint();
    // Each fall back to the first entry comes after a case that selected another one, so an index
    // of 0 there is a real change and not a selection left alone.
    const struct {
        const char *target;
        int64_t selected;
    } cases[] = {{"Stage", 2}, {"Desk", 1}, {"Nowhere", 0}, {"Desk", 1}, {"", 0}};
    for (const auto &c : cases) {
        // Setting the attribute notifies the control, which moves the selection at once: the menu
        // isn't painted again between the cases.
        object_attr_setsym(&owner->ob, gensym("remotetarget"), gensym(c.target));
        EXPECT_EQ(c.selected, menu.getSelectedIndex()) << c.target;
    }
}

TEST_F(QuopTargets, WithoutAQuopOwnerTheMenuStaysEmptyAndDeaf)
{
    // No owner: no list, nothing to show.
    {
        vyl::editor::BasicMenu &menu = make();
        paint();
        EXPECT_TRUE(menu.getMenuItems().empty());
        // Starts as a value that isn't null, so the null found afterwards must have been written
        // by the method.
        t_linklist *targets = reinterpret_cast<t_linklist *>(1);
        object_method(control, gensym("targetlist"), &targets);
        EXPECT_EQ(nullptr, targets);
        // make() overwrites both members, so the first control is taken down here before the
        // second is made; its component goes first, as in TearDown().
        component.reset();
        object_free(control);
        control = nullptr;
    }
    // An owner of another class lists targets, but its reports go unheard.
    owner = quop_owner_new("tcnotquop");
    view->owner = &owner->ob;
    vyl::editor::BasicMenu &menu = make();
    paint();
    ASSERT_EQ(3u, menu.getMenuItems().size());
    // The selection is put on "Desk" beforehand. Had the report of "Stage" been heard, the index
    // would become 2, and an unknown target would give 0, so 1 shows that it was ignored.
    menu.setSelectedItem(1);
    object_attr_setsym(&owner->ob, gensym("remotetarget"), gensym("Stage"));
    EXPECT_EQ(1, menu.getSelectedIndex());
}

} // namespace
