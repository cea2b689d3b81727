// A patcher window's tabs: the tab container in the canvas's place while
// the patcher hosts tabs, the tabs' order, names and views, the current
// tab's view made active, the tab bar's context menu, the overflow menu
// and the documentation tab, and the tab menu filled from the interface's
// "tab_actionmenu".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup_menu.h"
#include "tab_menu_target.h"
#include "view_fixtures.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/sched.h"

namespace {

using editorsupport::TabMenuTarget;
using vyl::editor::PatcherFrameComponent;
using vyl::editor::PatcherTabbedComponent;

// One item of a menu as the popup seam saw it.
struct SeenItem {
    std::string text;
    // The number the popup answers when this item is picked.
    int id;
    bool ticked, separator, submenu;
};

// The last menu flattened: an item with a submenu is followed at once by that submenu's items.
// These records are globals because the popup hook is a plain function with no fixture to write
// to.
std::vector<SeenItem> s_seen;
// What the hook answers for the user; 0 means the menu was dismissed.
int s_choice = 0;
// Counts the popups, so that a test can run the message loop until a click has opened one.
int s_shown = 0;
int s_item_height = -1; // the item height the last shown menu was styled with

// Walks the menu depth first and appends to s_seen without clearing it, so a caller that wants one
// menu alone clears the list first.
void see(const juce::PopupMenu &menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        s_seen.push_back(
            {item.text.toStdString(), item.itemID, item.isTicked, item.isSeparator, item.subMenu != nullptr});
        if (item.subMenu)
            see(*item.subMenu);
    }
}

// Installed in place of the real popup: it records the menu and answers s_choice at once, so the
// code that opened the menu carries on as if the user had picked that item, and no test waits for
// input.
int record_and_choose(t_jpopupmenu &menu, const vyl::editor::PopupRequest &)
{
    ++s_shown;
    s_item_height = menu.look.horizontalMargin;
    s_seen.clear();
    see(menu.menu);
    return s_choice;
}

// Finds the first item with exactly this text, in submenus too, or null. The pointer leads into
// s_seen and is no longer valid once another menu is recorded.
const SeenItem *seen(const std::string &text)
{
    for (const SeenItem &item : s_seen)
        if (item.text == text)
            return &item;
    return nullptr;
}

// The fake interface menu: a separator, a plain command, and a command
// whose items its owner enumerates.
void make_tab_actionmenu()
{
    // Commands and menus are registered for the whole process while SetUp runs for each test, so
    // the registration is done just once.
    static bool made = false;
    if (made)
        return;
    made = true;
    jmenu_init();
    t_symbol *e = gensym("");
    jcommand_new(gensym("tabtestcmd"), gensym("Plain Command"), gensym("owner"), nullptr, e, e, e, e, 0, 0, nullptr,
                 nullptr, nullptr, nullptr, e, e, 0, nullptr);
    // Unlike the plain command, this one names an enumeration message, which the owner answers
    // with the items to show.
    jcommand_new(gensym("tabtestpick"), gensym("Pick"), gensym("owner"), nullptr, gensym("tabtestenum"), e, e, e, 0, 0,
                 nullptr, nullptr, nullptr, nullptr, e, e, 0, nullptr);
    t_atom names[3];
    // The order fixes the ids the tests choose by, counted from 1: the separator is 1, the plain
    // command 2, and the entries of the enumerated command start at 3.
    atom_setsym(names, gensym("-"));
    atom_setsym(names + 1, gensym("tabtestcmd"));
    atom_setsym(names + 2, gensym("tabtestpick"));
    jmenu_new(gensym("tab_actionmenu"), gensym("tab_actionmenu"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              0, 0, 3, names);
}

class FrameTabs : public viewtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        make_tab_actionmenu();
        s_seen.clear();
        s_choice = 0;
        s_shown = 0;
        // The hook must be in place before a test opens a menu; TearDown takes it out again.
        vyl::editor::set_popup_show_function(record_and_choose);
        owner = editorsupport::tab_menu_target_new();
        object_attr_setsym(patcher, gensym("title"), gensym("main"));
        // The view is given the owner, which carries out the commands chosen from its tab menus.
        view = view_of(patcher, {obj_atom(owner)});
        ASSERT_NE(nullptr, view);
        frame = rec(view)->patcherframe;
        ASSERT_NE(nullptr, frame);
    }
    void TearDown() override
    {
        // The view goes before the owner it was given.
        object_free(view);
        editorsupport::tab_menu_target_free(owner);
        vyl::editor::set_popup_show_function(nullptr);
        ViewTest::TearDown();
    }
    // A subpatcher with that title in a box at x, shown on its parent's tabs.
    t_object *tab_at(double x, const char *title)
    {
        // Boxes of this class carry a subpatcher of their own, which is what becomes a tab.
        patchertest::holder_class();
        std::string json = "{\"box\":{\"vylclass\":\"testholder\",\"patching_rect\":[" + std::to_string(x) +
                           ",20,40,20],\"patcher\":{}}}";
        t_dictionary *d = dictionary_fromjson(json.c_str());
        t_object *box = make(d);
        // The box has been made from the dictionary by now, and the dictionary is the caller's to
        // free.
        object_free(d);
        t_object *sub = box ? reinterpret_cast<patchertest::HolderBox *>(box)->sub : nullptr;
        // The title is set before the tab is asked for, so the tab has its name from the start.
        object_attr_setsym(sub, gensym("title"), gensym(title));
        object_attr_setlong(sub, gensym("showontab"), 1);
        return sub;
    }
    // Answers the tab container, or null while the patcher hosts no tabs. Call it again after each
    // change to the tabs, because the change waits in the scheduler's queue until this runs it.
    PatcherTabbedComponent *tabs()
    {
        sched_dequeue(); // the patcher's "tabschanged" reaches its views
        return frame->getTabbedComponent();
    }
    // The tab titles from left to right, after pending changes are delivered; empty when there is
    // no tab container.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        if (PatcherTabbedComponent *t = tabs())
            for (const juce::String &name : t->getTabNames())
                out.push_back(name.toStdString());
        return out;
    }
    // The patcher behind the tab at this index, or null if the tab has no view. Only for use while
    // there are tabs, since the container is not checked.
    t_object *patcher_shown(int index)
    {
        t_object *v = tabs()->getPatcherviewForTab(index);
        return v ? object_attr_getobj(v, gensym("patcher")) : nullptr;
    }

    TabMenuTarget *owner = nullptr;
    t_object *view = nullptr;
    PatcherFrameComponent *frame = nullptr;
};

TEST_F(FrameTabs, TheRootTabComesFirstThenTheSubpatchersByTheirBoxesLeftToRight)
{
    EXPECT_EQ(nullptr, frame->getTabbedComponent());
    // Taken while the canvas is still directly in the frame, to compare with later.
    juce::Component *canvas = frame->getComponentForPatcher();
    // A is made first but its box lies at 50, right of B's at 20, so B's tab comes first.
    t_object *a = tab_at(50, "A"), *b = tab_at(20, "B");
    EXPECT_EQ((std::vector<std::string>{"main (root)", "B", "A"}), names());
    PatcherTabbedComponent *t = tabs();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(t, frame->getComponentForPatcher());
    EXPECT_EQ(26, t->getTabBarDepth());
    EXPECT_EQ(view, t->getPatcherviewForTab(0)) << "the root tab shows the frame's own canvas";
    EXPECT_TRUE(t->isParentOf(canvas));
    EXPECT_EQ(b, patcher_shown(1));
    EXPECT_EQ(a, patcher_shown(2));
    // The tabs share the window of the view that holds them.
    EXPECT_EQ(rec(view)->wind, t->holder);
    EXPECT_EQ(1, t->getIndexForPatcherview(t->getPatcherviewForTab(1)));
    EXPECT_EQ(-1, t->getIndexForPatcherview(nullptr));
    // No tabs left: the canvas is back in the frame.
    object_attr_setlong(a, gensym("showontab"), 0);
    object_attr_setlong(b, gensym("showontab"), 0);
    EXPECT_EQ(nullptr, tabs());
    EXPECT_EQ(canvas, frame->getComponentForPatcher());
    EXPECT_TRUE(canvas->isVisible());
    // One component lies between the frame and the canvas, hence the parent's parent.
    EXPECT_EQ(frame, canvas->getParentComponent()->getParentComponent());
}

TEST_F(FrameTabs, TheCurrentTabsViewIsActiveAndOutlivesTheTabsChanging)
{
    t_object *a = tab_at(50, "A"), *b = tab_at(20, "B");
    tab_at(80, "C");
    PatcherTabbedComponent *t = tabs();
    ASSERT_EQ(4, t->getNumTabs());
    // The boxes at 20, 50 and 80 give the order root, B, A, C, so index 2 is A.
    t->setCurrentTabIndex(2); // A
    t_object *viewA = t->getCurrentTabPatcherview();
    EXPECT_EQ(a, object_attr_getobj(viewA, gensym("patcher")));
    EXPECT_EQ(1, rec(viewA)->active);
    EXPECT_EQ(viewA, frame->getActivePatcherview());
    EXPECT_EQ(rec(viewA)->patchercomponent, frame->getActivePatcherComponent());
    EXPECT_EQ(rec(view)->wind, object_attr_getobj(gensym("vyl")->s_thing, gensym("activewindow")));
    t_object *answered = nullptr;
    // The view answers the same question by message, writing the result through the pointer.
    object_method(view, gensym("currenttabpatcherview"), &answered);
    EXPECT_EQ(viewA, answered);

    // The same tabs told again: the same views.
    jpatcher_patchernotify(patcher, gensym("tabschanged"));
    t = tabs();
    EXPECT_EQ(viewA, t->getCurrentTabPatcherview());
    EXPECT_EQ(2, t->getCurrentTabIndex());

    // Another tab goes: the current one stays.
    object_attr_setlong(b, gensym("showontab"), 0);
    t = tabs();
    EXPECT_EQ((std::vector<std::string>{"main (root)", "A", "C"}), names());
    EXPECT_EQ(viewA, t->getCurrentTabPatcherview());
    EXPECT_EQ(1, t->getCurrentTabIndex());

    // The current tab goes: the first tab is selected.
    object_attr_setlong(a, gensym("showontab"), 0);
    t = tabs();
    EXPECT_EQ(0, t->getCurrentTabIndex());
    EXPECT_EQ(view, t->getCurrentTabPatcherview());
    EXPECT_EQ(view, frame->getActivePatcherview());
    EXPECT_EQ(1, rec(view)->active);
}

TEST_F(FrameTabs, ASubpatcherFreedWithItsBoxTakesItsTabAndViewAlong)
{
    tab_at(50, "A");
    t_object *b = tab_at(20, "B");
    PatcherTabbedComponent *t = tabs();
    t->setCurrentTabIndex(1);
    ASSERT_EQ(b, patcher_shown(1));
    // Counted before the box is freed and compared before names() delivers the tab change, which
    // shows that the view goes with its patcher and not with the tab.
    const long views = vyl::editor::view::instances();
    // The box frees its subpatcher, which frees its views at once; the tab
    // goes when the patcher tells of its tabs.
    object_free(jpatcher_get_box(b));
    EXPECT_EQ(views - 1, vyl::editor::view::instances());
    EXPECT_EQ((std::vector<std::string>{"main (root)", "A"}), names());
    EXPECT_EQ(0, tabs()->getCurrentTabIndex());
    EXPECT_EQ(view, frame->getActivePatcherview());
}

TEST_F(FrameTabs, ShowRootPatcherOnTabTogglesTheRootTabAsUndoableChanges)
{
    tab_at(50, "A");
    PatcherTabbedComponent *t = tabs();
    ASSERT_EQ(2, t->getNumTabs());
    // Read, not assumed: the checks below compare with this value and its opposite.
    const long first = object_attr_getlong(patcher, gensym("showrootpatcherontab"));
    // The menu has a single item, with id 1. The hook answers inside showTabBarMenu, so the flag
    // has changed by the time that call returns.
    s_choice = 1;
    t->showTabBarMenu();
    ASSERT_EQ(1u, s_seen.size());
    EXPECT_EQ("Show Root Patcher on Tab", s_seen[0].text);
    EXPECT_EQ(first != 0, s_seen[0].ticked);
    EXPECT_EQ(!first, object_attr_getlong(patcher, gensym("showrootpatcherontab")));
    EXPECT_EQ((std::vector<std::string>{"A"}), names()) << "the root tab went";
    juce::Thread::sleep(250); // a second choice, not a continuation of the first edit
    tabs()->showTabBarMenu();
    EXPECT_EQ(first != 0, !s_seen[0].ticked);
    EXPECT_EQ(first, object_attr_getlong(patcher, gensym("showrootpatcherontab")));
    EXPECT_EQ(2, tabs()->getNumTabs());

    t_object *controller = jpatcher_get_controller(patcher);
    // Each choice is an undo step of its own. If the flag began at 1, the choices made it 0 and
    // then 1, so the first undo gives 0 and the second 1.
    jpatchercontroller_undo(controller);
    EXPECT_EQ(!first, object_attr_getlong(patcher, gensym("showrootpatcherontab")));
    jpatchercontroller_undo(controller);
    EXPECT_EQ(first, object_attr_getlong(patcher, gensym("showrootpatcherontab")));
    s_choice = 0; // dismissed: nothing changes
    tabs()->showTabBarMenu();
    EXPECT_EQ(first, object_attr_getlong(patcher, gensym("showrootpatcherontab")));
}

TEST_F(FrameTabs, TabsThatDoNotFitAreOfferedByTheOverflowMenuWithTheDocumentation)
{
    tab_at(20, "a long tab title A");
    tab_at(40, "a long tab title B");
    tab_at(60, "?");
    PatcherTabbedComponent *t = tabs();
    ASSERT_EQ(4, t->getNumTabs());
    PatcherTabbedComponent::ButtonBar &bar = t->getButtonBar();
    // Too narrow for the four tabs, so the bar hides some, the documentation tab at index 3 among
    // them, and shows its extras button.
    bar.setBounds(0, 0, 200, 26);
    ASSERT_NE(nullptr, bar.getExtrasButton());
    ASSERT_FALSE(bar.getTabButton(3)->isVisible());

    // The bar's own button opens this menu, not the toolkit's.
    bar.getExtrasButton()->triggerClick();
    // triggerClick only posts the click, so the loop runs until the hook has been called, for at
    // most 2 seconds.
    for (int waited = 0; waited < 2000 && s_shown == 0; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ASSERT_EQ(1, s_shown);
    EXPECT_EQ(0, s_item_height) << "the overflow menu keeps the standard items";
    const SeenItem *docs = seen("Documentation");
    ASSERT_NE(nullptr, docs);
    EXPECT_TRUE(docs->submenu);
    EXPECT_NE(nullptr, seen("Plain Command")) << "the documentation menu is the view's tab menu";
    // Just the two ordinary subpatcher tabs: index 0 is the root and index 3 appears as the
    // "Documentation" submenu.
    for (int i = 1; i < 3; ++i) {
        bool hidden = !bar.getTabButton(i)->isVisible();
        const SeenItem *item = seen(bar.getTabNames()[i].toStdString());
        // A tab is in the menu exactly when the bar hides it, and its id is 1000 plus its index,
        // which keeps tab ids apart from the small ids of the documentation commands.
        EXPECT_EQ(hidden, item != nullptr) << i;
        if (item) {
            EXPECT_EQ(1000 + i, item->id);
        }
    }

    // Choosing a tab selects it; choosing a documentation item carries it out.
    struct Case {
        int choice;
        int currentTab;
        // A running total over the cases, not the commands of this step alone.
        long commands;
    };
    // 1002 selects tab 2; 2 is the plain command, which runs once and leaves the tab alone; 0
    // dismisses the menu and changes nothing; 1000 selects the root.
    for (const Case &c : {Case{1002, 2, 0}, Case{2, 2, 1}, Case{0, 2, 1}, Case{1000, 0, 1}}) {
        s_choice = c.choice;
        bar.showExtraItemsMenu();
        EXPECT_EQ(c.currentTab, bar.getCurrentTabIndex()) << c.choice;
        EXPECT_EQ(c.commands, owner->commands) << c.choice;
    }
    EXPECT_EQ(0, owner->lastCount) << "a plain command is sent without arguments";

    // Wide enough, the documentation tab opens its menu itself.
    bar.setBounds(0, 0, 2000, 26);
    ASSERT_TRUE(bar.getTabButton(3)->isVisible());
    s_choice = 2;
    // Set back to 0 so that the wait below notices the new popup and not the earlier ones.
    s_shown = 0;
    bar.getTabButton(3)->triggerClick();
    for (int waited = 0; waited < 2000 && s_shown == 0; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(1, s_shown);
    EXPECT_EQ(24, s_item_height) << "a tab's command menu has taller items";
    // The same id 2 sends the plain command again, bringing the total from 1 to 2.
    EXPECT_EQ(2, owner->commands);
    EXPECT_EQ(0, bar.getCurrentTabIndex()) << "the documentation tab is never selected";
}

// Calls the functions that fill the tab menu and carry out a choice directly, with no tab made and
// no popup shown; it needs the fixture just for the owner and the registered menu.
class TabMenu : public FrameTabs {};

TEST_F(TabMenu, ItemsComeFromTheInterfaceMenuAndAChosenElementIsSentWithTheCommand)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    // Filled in by tabmenu_popup and freed by the caller, here after the last choice has been
    // carried out.
    void *lists = nullptr;
    tabmenu_popup(&owner->ob, gensym("?"), menu, &lists);
    // The menu is never shown, so the hook does not record it and the test walks it itself.
    s_seen.clear();
    see(menu->menu);
    std::vector<std::string> texts;
    for (const SeenItem &item : s_seen)
        texts.push_back(item.separator ? "-" : item.text);
    // The toolkit drops a separator that would open the menu; its entry
    // stays, so the plain command is the second.
    EXPECT_EQ((std::vector<std::string>{"Plain Command", "Header", " name - d"}), texts);
    // Ids count the table's entries, so the separator that is not shown still uses up 1.
    EXPECT_EQ(2, seen("Plain Command")->id);
    ASSERT_NE(nullptr, seen(" name - d"));
    EXPECT_EQ(4, seen(" name - d")->id);
    ASSERT_NE(nullptr, lists);
    t_jmenu *model = jmenu_lookup(gensym("tab_actionmenu"));
    ASSERT_NE(nullptr, model);
    for (t_atom_long k = 0; k < linklist_getsize(model->items); ++k) {
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(model->items, k));
        // Picks out the command that has an enumeration message. Its value is an index from 0: the
        // separator and the plain command come before it, which gives 2.
        if (item->command && item->command->enummsg->s_name[0]) {
            EXPECT_EQ(2, item->value) << "the enumerated command's item knows where its entries begin";
        }
    }

    // Entry 4 is the first element: less 1 for counting from 1 and less the 3 entries before the
    // elements, it is index 0 of what the owner handed out.
    tabmenu_result(&owner->ob, gensym("?"), menu, 4);
    EXPECT_EQ(1, owner->commands);
    EXPECT_EQ(1, owner->lastCount);
    EXPECT_EQ((*owner->handedOut)[0], owner->lastArgument);
    // Separator, header and ids outside the table carry out nothing.
    for (long choice : {1L, 3L, 0L, 5L, -1L, 250L})
        tabmenu_result(&owner->ob, gensym("?"), menu, choice);
    EXPECT_EQ(1, owner->commands);
    object_free(lists);
    jpopupmenu_destroy(menu);
}

TEST_F(TabMenu, TheTableStopsAtTwoHundredEntries)
{
    // Far more elements than the table of 200 can take.
    owner->extra = 300;
    t_jpopupmenu *menu = jpopupmenu_create();
    void *lists = nullptr;
    tabmenu_popup(&owner->ob, gensym("?"), menu, &lists);
    s_seen.clear();
    see(menu->menu);
    EXPECT_EQ(199u, s_seen.size()); // the opening separator is not shown
    EXPECT_EQ(200, s_seen.back().id);
    // The last entry still works: 200 - 1 - 3 = 196 is the element's index.
    tabmenu_result(&owner->ob, gensym("?"), menu, 200);
    EXPECT_EQ(1, owner->commands);
    EXPECT_EQ((*owner->handedOut)[196], owner->lastArgument); // 3 entries before the elements
    // The first id past the table sends nothing, so the count stays at 1.
    tabmenu_result(&owner->ob, gensym("?"), menu, 201);
    EXPECT_EQ(1, owner->commands);
    object_free(lists);
    jpopupmenu_destroy(menu);
}

} // namespace
