// The frame's toolbars filled from toolbar definitions: item lengths (the
// first 34, others 29, a control its own length) and items the view hides
// left out of the layout; vertical toolbars with a square margin at each
// end; the patcher's saved pinning; locks that never go below none; a
// control class that is no toolbar control left unmade; the zoom menu's
// steps, text and choice; and the edit menu's entries and what a choice
// tells the patcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixtures.h"
#include "patcher_toolbar_item_component.h"
#include "patcher_toolbar_item_factory.h"
#include "popup_menu.h"
#include "toolbar_control_component.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jpatcher_kinds.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/internal/types.h"

namespace {

using namespace frametest;
using vyl::editor::PatcherToolbarItemComponent;
using vyl::editor::PopupRequest;

// Tests compare names through this by pointer with EXPECT_EQ, which works because gensym gives one
// symbol per text.
t_symbol *s(const char *text)
{
    return gensym(text);
}

// Only the name and the label are filled in. The label matters to the edit menu test, which looks
// for it in entries such as "Remove Tool Two from Toolbar".
void command(const char *name, const char *label)
{
    t_symbol *e = s("");
    jcommand_new(s(name), s(label), e, e, e, e, e, e, 0, 0, nullptr, nullptr, nullptr, nullptr, e, e, 0, nullptr);
}

// Turns the names into symbol atoms in the order given, which is the order the bar lays its items
// out in. An entry may be a command, a control, a menu or the "--" spacer.
void toolbar(const char *name, std::vector<const char *> names)
{
    std::vector<t_atom> atoms(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        atom_setsym(&atoms[i], s(names[i]));
    jtoolbar_new(s(name), long(atoms.size()), atoms.data());
}

/* A class without "createcomponent", counting the objects made of it. */
int &plain_objects_made()
{
    // One count for the whole process, shared by the constructor below and the tests. It is not
    // reset between tests.
    static int made = 0;
    return made;
}

// Runs its body once per process, because a registered class stays registered while the tests come
// and go.
void register_plain_class()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The constructor takes no arguments and makes nothing; it only counts, so any attempt to
    // build the control shows up as a count above 0. The unary plus turns the captureless lambda
    // into a plain function pointer.
    t_class *c = class_new("tbplainclass", as_method(+[]() -> void * {
                               ++plain_objects_made();
                               return nullptr;
                           }),
                           nullptr, sizeof(t_object), nullptr, 0);
    class_register(s("nobox"), c);
}

// What the last popup offered, how many popups were shown, and the item id to answer with. A test
// sets the answer before the action that opens the menu and reads the rest afterwards.
struct Shown {
    std::vector<std::pair<int, std::string>> entries;
    int answer = 0;
    int times = 0;
};

// Static because the popup function is a plain function with no object to carry state. It
// therefore outlives a test, and SetUp has to clear it.
Shown &shown()
{
    static Shown r;
    return r;
}

// Takes the place of the real popup: it notes the entries and returns at once, so no test waits
// for a user. The return value is the id of the chosen item, with 0 for nothing chosen. Entries
// are replaced on each call, while the number of calls adds up.
int record_popup(t_jpopupmenu &menu, const PopupRequest &)
{
    ++shown().times;
    shown().entries.clear();
    // The iterator stops at separators too, so a separator takes an index in the entries: remove,
    // separator, add gives three.
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();)
        shown().entries.push_back({it.getItem().itemID, it.getItem().text.toStdString()});
    return shown().answer;
}

class FrameToolbars : public FrameTest {
protected:
    // The order matters. The base fixture comes first, since the view and frame are used right
    // after it; the interface is defined before the view names its group; and only then is the
    // frame told to rebuild its bars.
    void SetUp() override
    {
        FrameTest::SetUp();
        define_interface();
        view->toolbarid = s("tbgroup");
        view->hiddentoolbaritem = nullptr;
        frame->toolbarChanged();
        put_on_desktop({100, 100, 600, 400});
        // Clears what an earlier test left, before the recorder is put in place.
        shown() = Shown();
        vyl::editor::set_popup_show_function(record_popup);
    }
    /* The fixture's part of the interface model, once. */
    static void define_interface()
    {
        // The tests share one process and the definitions stay in it, so a second pass would
        // define each name again.
        static bool defined = false;
        if (defined)
            return;
        defined = true;
        jmenu_init();
        viewzoommenu_initclass();
        register_plain_class();
        command("tbcmdone", "Tool One");
        command("tbcmdtwo", "Tool Two");
        command("tbcmdthree", "Tool Three");
        // The length 70 is what the layout test expects as the zoom menu's width.
        jcontrol_new(s("viewzoommenu"), s("Zoom"), s("viewzoommenu"), nullptr, nullptr, 70, 70, nullptr, nullptr, 0,
                     nullptr, 0, 0, 0);
        // Names a class that has no "createcomponent". The item exists in the bar, but it gets
        // neither object nor component.
        jcontrol_new(s("tbplain"), s("Plain"), s("tbplainclass"), nullptr, nullptr, 50, 50, nullptr, nullptr, 0,
                     nullptr, 0, 0, 0);
        // Six entries counting the "--", a flexible spacer that pushes the zoom menu to the right
        // end.
        toolbar("tbbottom", {"tbcmdone", "tbcmdtwo", "tbcmdthree", "--", "tbplain", "viewzoommenu"});
        toolbar("tbleft", {"tbcmdone", "tbcmdtwo"});
        // The null places leave their sides without a toolbar. The tests use the top one as the
        // bar with no items.
        jtoolbargroup_new(s("tbgroup"), s("tbbottom"), nullptr, s("tbleft"), nullptr);
        t_atom permanent;
        atom_setsym(&permanent, s("tbcmdone"));
        // Being in this group is what keeps the edit menu from offering to remove "tbcmdone".
        jcommandgroup_new(s("permanent"), 1, &permanent);
    }
    void TearDown() override
    {
        // The show function is global, so it is reset here and later tests do not end up in this
        // recorder.
        vyl::editor::set_popup_show_function(nullptr);
        FrameTest::TearDown();
    }
    PatcherToolbarComponent *bar(int side) const
    {
        return frame->getPatcherToolbarComponent(side);
    }
    // Gives null for a name the bar does not hold, so tests assert on the result before using it.
    PatcherToolbarItemComponent *item(const char *name, int side = PatcherToolbarComponent::bottom) const
    {
        return bar(side)->getToolbarItemComponent(s(name));
    }
    void relayout()
    {
        frame->toolbarChanged();
        // JUCE calls resized only when the size changes. The bar keeps its size when an item is
        // hidden, so the layout is asked for directly.
        bar(PatcherToolbarComponent::bottom)->resized();
    }
};

TEST_F(FrameToolbars, ItemsTakeTheirLengthsAndHiddenOnesAreLeftOut)
{
    PatcherToolbarComponent *bottom = bar(PatcherToolbarComponent::bottom);
    // The spacer counts as an item as well, which makes six for the six names in the definition.
    ASSERT_EQ(6, bottom->getNumItems());
    EXPECT_EQ(34, bottom->getHeight());
    struct Case {
        const char *name;
        int length;
    } cases[] = {{"tbcmdone", 34}, {"tbcmdtwo", 29}, {"tbcmdthree", 29}, {"viewzoommenu", 70}};
    for (const Case &c : cases) {
        ASSERT_NE(nullptr, item(c.name)) << c.name;
        EXPECT_TRUE(item(c.name)->isVisible()) << c.name;
        EXPECT_EQ(c.length, item(c.name)->getWidth()) << c.name;
    }
    EXPECT_EQ(bottom->getWidth(), item("viewzoommenu")->getRight()) << "the flexible spacer pushes it to the end";
    EXPECT_EQ(nullptr, bottom->getToolbarItemComponent(s("tbmissing")));
    EXPECT_EQ(item("tbcmdtwo"), frame->getToolbarItemForCommand(s("tbcmdtwo")));

    PatcherToolbarComponent *left = bar(PatcherToolbarComponent::left);
    // Two commands between two margins.
    ASSERT_EQ(4, left->getNumItems());
    EXPECT_EQ(34, left->getWidth());
    // Margins as deep as the toolbar; with room to spare and no flexible
    // spacer, the items grow to their longest, 37.
    const int lengths[] = {34, 37, 37, 34};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lengths[i], left->getItemComponent(i)->getHeight()) << i;
    EXPECT_EQ(0, bar(PatcherToolbarComponent::top)->getNumItems()) << "the group names no top toolbar";
    EXPECT_EQ(nullptr, bar(PatcherToolbarComponent::top)->getPin());
    EXPECT_NE(nullptr, bottom->getPin());

    view->hiddentoolbaritem = s("tbcmdtwo");
    relayout();
    // A hidden item stays in the bar and can still be looked up; it is only invisible and skipped
    // by the layout.
    ASSERT_NE(nullptr, item("tbcmdtwo"));
    EXPECT_FALSE(item("tbcmdtwo")->isVisible()) << "the view hides it";
    // The first item covers 0 to 34, so the third starts at 34. With the second one shown it would
    // start at 34 + 29 = 63.
    EXPECT_EQ(34, item("tbcmdthree")->getX()) << "the next item takes its place";
}

TEST_F(FrameToolbars, AClassThatIsNoToolbarControlIsNeverMade)
{
    PatcherToolbarItemComponent *plain = item("tbplain");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, plain->getControlObject());
    EXPECT_EQ(nullptr, plain->getControlComponent());
    // The count runs over the whole process, so 0 here also covers bars that earlier tests built
    // from the same definition.
    EXPECT_EQ(0, plain_objects_made()) << "its constructor never saw the two pointers";
    frame->toolbarChanged();
    EXPECT_EQ(0, plain_objects_made()) << "nor on a rebuild";
    // The neighbour in the same bar still gets its component, so the refusal concerns the one
    // class and not the whole bar.
    ASSERT_NE(nullptr, item("viewzoommenu")->getControlComponent());
}

TEST_F(FrameToolbars, PinningFollowsThePatcherAndLocksNeverGoBelowNone)
{
    // In these rows the attribute decides when it is 1 (pinned) or 2 (not pinned). At 0 the last
    // save decides: 8 unpins the bottom bar, while 2 leaves it pinned.
    struct Case {
        int pinnedAttribute, lastSave;
        bool pinned;
    } cases[] = {{0, 0, true}, {0, 8, false}, {0, 2, true}, {1, 8, true}, {2, 0, false}};
    for (const Case &c : cases) {
        object_attr_setchar(patcher, s("bottomtoolbarpinned"), char(c.pinnedAttribute));
        object_attr_setchar(patcher, s("toolbars_unpinned_last_save"), char(c.lastSave));
        EXPECT_EQ(c.pinned, bar(PatcherToolbarComponent::bottom)->getPatcherToolbarPinnedAttribute())
            << c.pinnedAttribute << " " << c.lastSave;
    }
    EXPECT_EQ(s("lefttoolbarpinned"), bar(PatcherToolbarComponent::left)->getPinnedPatcherAttributeName());

    PatcherToolbarComponent *bottom = bar(PatcherToolbarComponent::bottom);
    // The view's group here is "tbgroup", which is not the editor's set. That is why the later
    // request for the dynamic mode leaves the mode at alwaysShown.
    frame->setToolbarMode(PatcherToolbarComponent::alwaysShown, false);
    bottom->setToolbarPinned(false, false);
    EXPECT_TRUE(bottom->shouldToolbarBeShowing()) << "always shown: pinning has no effect";
    frame->setToolbarMode(PatcherToolbarComponent::dynamic, false);
    EXPECT_EQ(PatcherToolbarComponent::alwaysShown, frame->getToolbarMode()) << "only the editor's set may hide";
    EXPECT_EQ(0, bottom->lockDynamicToolbar(false)) << "an unlock without a lock";
    // The call returns the count after the change: 0 to 1 with the lock, back to 0 with the
    // unlock, and still 0 with one unlock too many. A count of -1 would swallow the next lock.
    EXPECT_EQ(1, bottom->lockDynamicToolbar(true));
    EXPECT_EQ(0, bottom->lockDynamicToolbar(false));
    EXPECT_EQ(0, bottom->lockDynamicToolbar(false));
    // Without items a toolbar keeps its pinning.
    PatcherToolbarComponent *top = bar(PatcherToolbarComponent::top);
    top->setToolbarPinned(false, false);
    EXPECT_TRUE(top->isPinned());
    EXPECT_FALSE(top->shouldToolbarBeShowing());
}

TEST_F(FrameToolbars, TheZoomMenuShowsAndSetsTheViewsZoom)
{
    auto *menu = dynamic_cast<vyl::editor::ToolbarMenuComponent *>(item("viewzoommenu")->getControlComponent());
    ASSERT_NE(nullptr, menu);
    const std::vector<vyl::editor::MenuItem> &steps = menu->getMenuItems();
    ASSERT_EQ(9u, steps.size());
    EXPECT_EQ("25%", steps.front().label);
    EXPECT_EQ("400%", steps.back().label);
    EXPECT_EQ(juce::String("100%"), menu->getDisplayedText());

    // The zoom is changed on the view and not through the menu, which shows that the text is read
    // from the view's attribute: 1.1 gives 110%.
    object_attr_setfloat(&view->ob, s("zoomfactor"), 1.1);
    EXPECT_EQ(juce::String("110%"), menu->getDisplayedText());
    EXPECT_EQ(-1, menu->getSelectedIndex()) << "no step is 1.1";

    // Item ids are the step's index plus one, since 0 means nothing chosen. The step 2.0 is
    // searched for by value, so the test does not depend on its place; 2.0 is exact in binary, so
    // comparing with == works.
    shown().answer = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].value == 2.0)
            shown().answer = int(i) + 1;
    // Without this check a missing step would leave the answer at 0, and the later failures would
    // point at the menu instead of the steps.
    ASSERT_GT(shown().answer, 0);
    const juce::Time now = juce::Time::getCurrentTime();
    // Builds the event by hand and hands it straight to the component, so the popup and its answer
    // are done when mouseDown returns.
    auto press = [&](juce::ModifierKeys mods) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10, 10}, mods, 1.0f, 0, 0, 0, 0,
                                menu, menu, now, {10, 10}, now, 1, false);
    };
    // Comes before the left click, while the count of popups is still 0.
    menu->mouseDown(press(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(0, shown().times) << "a right click opens nothing";
    menu->mouseDown(press(juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(1, shown().times);
    EXPECT_EQ(2.0, object_attr_getfloat(&view->ob, s("zoomfactor")));
    EXPECT_EQ(juce::String("200%"), menu->getDisplayedText());
}

TEST_F(FrameToolbars, TheEditMenuRemovesOrAddsItemsForThePatcher)
{
    PatcherToolbarComponent *bottom = bar(PatcherToolbarComponent::bottom);
    const juce::Point<int> at = bottom->getScreenBounds().getCentre();
    // At this point the view hides nothing and "tbcmdone" is permanent, so there is nothing to add
    // and nothing to remove.
    bottom->showEditMenu(at, item("tbcmdone"));
    EXPECT_EQ(0, shown().times) << "a permanent item with nothing to add opens no menu";

    // 5000 is the id of the remove entry. Entries that add items are numbered from 1.
    shown().answer = 5000;
    bottom->showEditMenu(at, item("tbcmdtwo"));
    ASSERT_EQ(1, shown().times);
    ASSERT_EQ(1u, shown().entries.size());
    EXPECT_EQ(5000, shown().entries[0].first);
    EXPECT_EQ("Remove Tool Two from Toolbar", shown().entries[0].second);
    // The middle argument picks the patcher's list: 0 for excluded items, 1 for included ones.
    EXPECT_NE(0, jpatcher_lists_toolbaritem(patcher, 0, s("tbcmdtwo"))) << "the patcher excludes it";

    // Hidden now, the item is offered back; the permanent one only adds.
    view->hiddentoolbaritem = s("tbcmdthree");
    relayout();
    shown().answer = 1;
    bottom->showEditMenu(at, item("tbcmdone"));
    ASSERT_EQ(2, shown().times);
    ASSERT_EQ(1u, shown().entries.size());
    EXPECT_EQ(1, shown().entries[0].first);
    EXPECT_EQ("Add Tool Three", shown().entries[0].second);
    EXPECT_NE(0, jpatcher_lists_toolbaritem(patcher, 1, s("tbcmdthree"))) << "the patcher includes it";

    // Answering 0 dismisses the menu, so this last round checks the entries and chooses none of
    // them.
    shown().answer = 0;
    bottom->showEditMenu(at, item("tbcmdtwo"));
    ASSERT_EQ(3, shown().times);
    ASSERT_EQ(3u, shown().entries.size()) << "remove, a separator, add";
    EXPECT_EQ("Remove Tool Two from Toolbar", shown().entries[0].second);
    EXPECT_EQ("Add Tool Three", shown().entries[2].second);
}

/* A target for commands, counting what it is sent. */
struct Counter {
    // Must stay the first member, because the object is handled through a t_object pointer.
    t_object ob;
    int *sent;
};

// Runs on for the whole process, so a test compares with the value it read before acting.
int &commands_sent()
{
    static int sent = 0;
    return sent;
}

void bind_counter()
{
    // The lambda is called on the spot and its result kept in a static, so the class is made and
    // registered on the first call only.
    static t_class *c = [] {
        t_class *made = class_new("tbcounter", nullptr, nullptr, sizeof(Counter), nullptr, 0);
        // The "anything" method takes whatever message the command sends, so the count does not
        // depend on the message's name or arguments.
        class_addmethod(made, as_method(+[](Counter *, t_symbol *, long, t_atom *) { ++commands_sent(); }), "anything",
                        ATOMTYPE_GIMME, 0);
        class_register(s("nobox"), made);
        return made;
    }();
    // Binding the object to the symbol lets a command that names "tbcounter" reach it. An object
    // already bound is kept, and it stays bound after the test.
    if (!s("tbcounter")->s_thing)
        s("tbcounter")->s_thing = static_cast<t_object *>(object_alloc(c));
}

TEST_F(FrameToolbars, ALongPressOpensTheMenuAndAShortClickRunsItsDefaultCommand)
{
    bind_counter();
    t_symbol *e = s("");
    // Unlike the commands made by the helper above, this one names a target, the bound counter.
    jcommand_new(s("tbdefault"), s("Default"), s("tbcounter"), e, e, e, e, e, 0, 0, nullptr, nullptr, nullptr, nullptr,
                 e, e, 0, nullptr);
    t_atom names[1];
    atom_setsym(names, s("tbdefault"));
    // Flag 4: a click runs the default command, a long press opens the
    // menu; 8: the item shows the menu itself.
    jmenu_new(s("tbpressmenu"), s("Press"), nullptr, nullptr, nullptr, nullptr, nullptr, s("tbdefault"), 0, 4 | 8, 1,
              names);
    toolbar("tbpress", {"tbpressmenu"});
    // The id names a single toolbar here and not a group; its item is then found in the bottom
    // bar.
    view->toolbarid = s("tbpress");
    frame->toolbarChanged();
    PatcherToolbarItemComponent *press = item("tbpressmenu");
    ASSERT_NE(nullptr, press);
    press->setEnabled(true);
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent e1(juce::Desktop::getInstance().getMainMouseSource(), {10, 10},
                              juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, press, press, now, {10, 10},
                              now, 1, false);
    // Taken after the setup and before the first press, so each later check is relative: one
    // command for the short click and still one after the long press.
    const int before = commands_sent();
    // Press and release follow each other directly, with no waiting between them, so the press
    // counts as short.
    press->mouseDown(e1);
    press->mouseUp(e1);
    EXPECT_EQ(before + 1, commands_sent()) << "a short click runs the default command";
    EXPECT_EQ(0, shown().times);

    // The click refreshed the states, and the frame's window is not active.
    press->setEnabled(true);
    press->mouseDown(e1);
    ASSERT_TRUE(run_until([] { return shown().times == 1; }, 3000)) << "the menu opens after the long press";
    press->mouseUp(e1);
    EXPECT_EQ(before + 1, commands_sent()) << "the release after a long press runs nothing";
    // Keeps running after the release, so that a second menu coming late would still be counted.
    run_for(700);
    EXPECT_EQ(1, shown().times) << "one menu only";
}

/* The toolbars in the editor's set (the one whose toolbars may hide), the
   bottom one unpinned. */
class DynamicToolbars : public FrameToolbars {
protected:
    // The dynamic mode is accepted only for the group "patchereditor", so the view is switched to
    // that group and the bars rebuilt before the mode is set. Unpinning comes after that, because
    // in the always shown mode it has no effect.
    void SetUp() override
    {
        FrameToolbars::SetUp();
        jtoolbargroup_new(s("patchereditor"), s("tbbottom"), nullptr, s("tbleft"), nullptr);
        view->toolbarid = s("patchereditor");
        frame->toolbarChanged();
        frame->setToolbarMode(PatcherToolbarComponent::dynamic, false);
        bottom = bar(PatcherToolbarComponent::bottom);
        bottom->setToolbarPinned(false, true);
        settle();
    }
    // Set in SetUp, after the rebuild, and not owned by the fixture.
    PatcherToolbarComponent *bottom = nullptr;
};

TEST_F(DynamicToolbars, AnUnpinnedToolbarWaitsBelowTheCanvasForThePointerInItsStrip)
{
    ASSERT_FALSE(bottom->isPinned());
    ASSERT_FALSE(bottom->isShowing());
    const juce::Rectangle<int> area = frame->getBoundsForPatcherAndVisibleBars();
    EXPECT_EQ(area.getBottom(), bottom->getY()) << "hidden just below the canvas area";
    EXPECT_FALSE(bottom->shouldToolbarBeShowing()) << "it takes no room";
    EXPECT_EQ(area.getBottom(), bottom->getBoundsForDynamicLayout().getY());

    // The strip reaches the margin into the canvas and no further.
    auto *listener = bottom->getPatcherComponentMouseListener();
    // The canvas area's bottom edge in screen coordinates, since the listener is asked about
    // screen positions.
    const juce::Point<int> edge = frame->localPointToGlobal(juce::Point<int>(area.getCentreX(), area.getBottom()));
    // dy counts downwards from that edge. -4 is the last row inside the canvas that still counts
    // and -5 the first that does not; 3 lies below the edge, over the waiting bar.
    struct Case {
        int dy;
        bool inside;
    } cases[] = {{-1, true}, {-4, true}, {-5, false}, {-100, false}, {3, true}};
    for (const Case &c : cases)
        EXPECT_EQ(c.inside, listener->isScreenPositionInActivationArea(edge + juce::Point<int>(0, c.dy))) << c.dy;
    bottom->setToolbarPinned(true, true);
    EXPECT_FALSE(listener->isScreenPositionInActivationArea(edge + juce::Point<int>(0, -1))) << "pinned: no strip";
    EXPECT_TRUE(bottom->shouldToolbarBeShowing());
}

TEST_F(DynamicToolbars, ThePinTabPinsAndAltPinsAllFour)
{
    juce::Component *pin = bottom->getPin();
    ASSERT_NE(nullptr, pin);
    const juce::Time now = juce::Time::getCurrentTime();
    // Sends the press alone, because the tab acts on mouseDown.
    auto click = [&](juce::ModifierKeys mods) {
        pin->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {3, 3}, mods, 1.0f, 0, 0,
                                        0, 0, pin, pin, now, {3, 3}, now, 1, false));
    };
    click(juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE(bottom->isPinned());
    EXPECT_TRUE(bottom->shouldToolbarBeShowing());
    // The bottom bar is pinned by now, so this press unpins it, and Alt carries the same state
    // over to the left bar.
    click(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_FALSE(bottom->isPinned());
    EXPECT_FALSE(bar(PatcherToolbarComponent::left)->isPinned()) << "Alt: every toolbar with items";
    // The tab paints only while the pointer is over its toolbar, and only in
    // the dynamic mode.
    auto inked = [&] {
        // The image starts fully transparent, so a pixel with any alpha was painted by the tab.
        juce::Image image(juce::Image::ARGB, pin->getWidth(), pin->getHeight(), true);
        juce::Graphics g(image);
        pin->paint(g);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y).getAlpha() > 0;
        return count;
    };
    EXPECT_EQ(0, inked()) << "the pointer is elsewhere";
    // Sets the state directly, without moving a real pointer.
    bottom->setMouseOverToolbar(true);
    EXPECT_GT(inked(), 10);
    // The pointer still counts as over the bar, so it is the mode alone that stops the painting.
    frame->setToolbarMode(PatcherToolbarComponent::alwaysShown, false);
    EXPECT_EQ(0, inked()) << "always shown: no tab";
    click(juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(bottom->isPinned()) << "always shown: the tab does nothing";
}

} // namespace
