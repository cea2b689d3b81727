/*
 * The tab container of a patcher window, its tab bar and tab buttons, the
 * record of each tab, and the tab bar's three menus.  Menus run in the
 * toolkit's modal loop: what a choice acts on is copied before the menu
 * shows, since the container may be gone when it returns.
 */
#include "patcher_tabbed_component.h"

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// Asks the view for its holder, with null as the answer for a null view or one that has no such
// message.
t_object *holder_of(t_object *view)
{
    t_object *holder = nullptr;
    if (view && zgetfn(view, sym("getholder")))
        object_method(view, sym("getholder"), &holder);
    return holder;
}

t_object *patcher_of(t_object *view)
{
    return view ? object_attr_getobj(view, sym("patcher")) : nullptr;
}

/* Sends the message only to an object that has it. */
void send_if_understood(t_object *x, const char *message)
{
    if (x && zgetfn(x, sym(message)))
        object_method(x, sym(message));
}

/* A menu in standard style 1, as every menu of the tab bar is; the menus
   of a tab's commands have taller items. */
constexpr long k_tab_menu_item_height = 24;

t_jpopupmenu *new_tab_menu(long itemHeight = 0)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_setstandardstyle(menu, 1, itemHeight, 0);
    return menu;
}

/* The view fills a documentation menu; answers the list it hands out. */
void *fill_documentation_menu(t_object *view, t_jpopupmenu *menu)
{
    // The list stays null when the view lacks the message. The caller owns it and frees it after
    // the menu's result has been sent.
    void *list = nullptr;
    if (zgetfn(view, sym("tabmenu")))
        object_method(view, sym("tabmenu"), sym("?"), menu, &list);
    return list;
}

void send_tabmenu_result(t_object *view, t_symbol *tabName, t_jpopupmenu *menu, int choice)
{
    if (zgetfn(view, sym("tabmenu_result")))
        object_method(view, sym("tabmenu_result"), tabName, menu, reinterpret_cast<void *>(t_ptr_int(choice)));
}

void free_list(void *list)
{
    if (list)
        object_free(list);
}

t_rect screen_rect(juce::Rectangle<int> r)
{
    return {double(r.getX()), double(r.getY()), double(r.getWidth()), double(r.getHeight())};
}

} // namespace

TabData::TabData(t_object *ownerView, t_object *tab) : ownerView(ownerView), tab(tab)
{
    // Two cases: a tab on the window's own patcher borrows the owner's view, and a tab on another
    // patcher gets a view created here, which the destructor frees. Without a patcher both the
    // view and the content stay null.
    t_object *patcher = object_attr_getobj(tab, sym("tabpatcher"));
    if (patcher && patcher == patcher_of(ownerView)) {
        tabView = ownerView;
    } else if (patcher) {
        t_atom args[3];
        atom_setobj(args, patcher);
        atom_setsym(args + 1, sym("jwind"));
        atom_setobj(args + 2, holder_of(ownerView));
        tabView = static_cast<t_object *>(object_new_typed(sym("nobox"), sym("patcherview"), 3, args));
        // The new view is told to show itself only if the window's view is visible already, so
        // building tabs for a hidden window leaves their views hidden.
        if (tabView && object_attr_getchar(ownerView, sym("visible")))
            object_method(tabView, sym("vis"));
    }
    juce::Component *canvas = nullptr;
    if (tabView)
        object_method(tabView, sym("patchercomponent"), &canvas);
    // Held through a safe pointer: the canvas belongs to its view and may be deleted first, after
    // which this reads as null.
    content = canvas;
}

TabData::~TabData()
{
    // The borrowed view of the window is left alone; only a view this record created is freed.
    if (tabView && tabView != ownerView) {
        t_object *freed = tabView;
        tabView = nullptr; // the view's freeing finds it gone already
        object_free(freed);
    }
}

PatcherTabBarButton::PatcherTabBarButton(const juce::String &name, juce::TabbedButtonBar &bar,
                                         PatcherTabbedComponent &owner)
    : juce::TabBarButton(name, bar), isDocumentationTab(name == "?"), owner(owner)
{
    // The documentation tab acts as a menu button, so it reacts to the press and not to the
    // release.
    if (isDocumentationTab)
        setTriggeredOnMouseDown(true);
}

void PatcherTabBarButton::clicked(const juce::ModifierKeys &modifiers)
{
    // A plain click on the documentation tab opens its menu and does not select the tab. Its popup
    // clicks, and clicks on other tabs, go to the toolkit's handling, which selects the tab or
    // reports a popup click.
    if (isDocumentationTab && !modifiers.isPopupMenu())
        owner.showSeeAlsoMenu(this, getButtonText());
    else
        juce::TabBarButton::clicked(modifiers);
}

TabbedButtonBarMouseListener::TabbedButtonBarMouseListener(PatcherTabbedComponent &owner, juce::TabbedButtonBar &bar)
    : owner(owner), bar(bar)
{
    // The second argument asks for events of nested children too; without it, clicks that land on
    // a tab button would not arrive.
    bar.addMouseListener(this, true);
}

TabbedButtonBarMouseListener::~TabbedButtonBarMouseListener()
{
    // Touches the bar, so the listener has to be destroyed before the bar is; the container resets
    // it first in its destructor.
    bar.removeMouseListener(this);
}

void TabbedButtonBarMouseListener::mouseDown(const juce::MouseEvent &event)
{
    if (event.mods.isPopupMenu())
        owner.showTabBarMenu();
}

PatcherTabbedComponent::ButtonBar::ButtonBar(PatcherTabbedComponent &owner)
    : juce::TabbedButtonBar(juce::TabbedButtonBar::TabsAtTop), owner(owner)
{}

void PatcherTabbedComponent::ButtonBar::currentTabChanged(int index, const juce::String &name)
{
    takeOverExtrasButton();
    owner.showCurrentContent(index, name);
}

void PatcherTabbedComponent::ButtonBar::popupMenuClickOnTab(int index, const juce::String &name)
{
    owner.popupMenuClickOnTab(index, name);
}

juce::TabBarButton *PatcherTabbedComponent::ButtonBar::createTabButton(const juce::String &name, int index)
{
    return owner.createTabButton(name, index);
}

void PatcherTabbedComponent::ButtonBar::resized()
{
    // The base layout comes first because it may create the overflow button, which is then there
    // to be redirected.
    juce::TabbedButtonBar::resized();
    takeOverExtrasButton();
}

juce::Button *PatcherTabbedComponent::ButtonBar::getExtrasButton() const
{
    for (juce::Component *child : getChildren())
        if (dynamic_cast<juce::TabBarButton *>(child) == nullptr)
            if (auto *button = dynamic_cast<juce::Button *>(child))
                return button;
    return nullptr;
}

/* The toolkit's bar points the overflow button at a menu of its own that
   no subclass can replace; the button (made by whatever look-and-feel is in
   use, whenever the tabs stop fitting) is pointed at this bar's menu each
   time the bar lays out. */
void PatcherTabbedComponent::ButtonBar::takeOverExtrasButton()
{
    if (juce::Button *extras = getExtrasButton())
        extras->onClick = [this] { showExtraItemsMenu(); };
}

void PatcherTabbedComponent::ButtonBar::showExtraItemsMenu()
{
    // The menu is modal and this bar may be deleted while it is open, hence the safe pointer and
    // the local copy of the view.
    juce::Component::SafePointer<ButtonBar> alive(this);
    t_object *view = owner.view;
    t_jpopupmenu *menu = new_tab_menu();
    void *documentation = nullptr;
    for (int i = 0; i < getNumTabs(); ++i) {
        juce::TabBarButton *button = getTabButton(i);
        // A visible button is already reachable on the bar; only the tabs that were hidden for
        // lack of room are listed.
        if (!button || button->isVisible())
            continue;
        if (getTabNames()[i] == "?") {
            t_jpopupmenu *submenu = new_tab_menu(k_tab_menu_item_height);
            free_list(documentation); // only one documentation tab is listed by a patcher
            documentation = fill_documentation_menu(view, submenu);
            jpopupmenu_addseparator(menu);
            jpopupmenu_addsubmenu(menu, str_tr("Documentation"), submenu, 0);
            jpopupmenu_destroy(submenu);
        } else {
            // Ids from 1000 up stand for tabs and lower ones belong to the view's documentation
            // items. A hidden tab 3 gets id 1003, and choosing it in a bar that still exists
            // selects 1003 - 1000 = 3.
            jpopupmenu_additem(menu, 1000 + i, getTabNames()[i].toRawUTF8(), nullptr, i == getCurrentTabIndex(), 0,
                               nullptr);
        }
    }
    juce::Button *extras = getExtrasButton();
    const int choice =
        jpopupmenu_popup_belowrect(menu, 0, screen_rect(extras ? extras->getScreenBounds() : getScreenBounds()));
    if (choice >= 1000 && alive)
        setCurrentTabIndex(choice - 1000);
    else if (choice >= 1)
        send_tabmenu_result(view, sym("?"), menu, choice);
    // The menu and the documentation list are released only here, after the result has been sent,
    // since the view is handed the menu along with the choice.
    jpopupmenu_destroy(menu);
    free_list(documentation);
}

PatcherTabbedComponent::PatcherTabbedComponent(t_object *view)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), holder(holder_of(view)), view(view)
{
    // Replaces the bar the toolkit made with one of our own. The mouse listener is created after
    // the swap because it binds to the bar it is given, and getButtonBar's cast relies on the swap
    // as well.
    removeChildComponent(tabs.get());
    tabs = std::make_unique<ButtonBar>(*this);
    addAndMakeVisible(tabs.get());
    setOutline(0);
    mouseListener = std::make_unique<TabbedButtonBarMouseListener>(*this, *tabs);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

PatcherTabbedComponent::~PatcherTabbedComponent()
{
    // The desktop keeps a bare pointer to this listener, so it is withdrawn before anything else
    // is torn down. The mouse listener follows while the bar it is registered with still exists.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    mouseListener.reset();
    // The views of the tabs go only once no tab shows their canvases.
    removeAllTabs();
    tabData.clear(true);
}

PatcherTabbedComponent::ButtonBar &PatcherTabbedComponent::getButtonBar() const
{
    return static_cast<ButtonBar &>(*tabs);
}

void PatcherTabbedComponent::removeAllTabs()
{
    // The toolkit does not know which content is shown, so it is hidden and detached by hand. The
    // pointer is cleared before clearTabs, because clearing reports a tab change with index -1,
    // and showCurrentContent must then find nothing left to swap.
    if (shownContent) {
        shownContent->setVisible(false);
        removeChildComponent(shownContent.getComponent());
    }
    shownContent = nullptr;
    clearTabs();
}

void PatcherTabbedComponent::updateTabs()
{
    t_object *patcher = patcher_of(view);
    if (!patcher)
        return;
    // Read before the tabs are cleared, since clearing leaves no current tab. Further down the
    // pointer is only compared, never followed, so it does no harm if its view has been freed by
    // then.
    t_object *remembered = getCurrentTabPatcherview();
    // Marks the records, then unmarks those whose tab the patcher still lists; what stays marked
    // is freed at the end. If tabs A, B, C become A, C, the records of A and C survive with their
    // views and remembered focus, and B's is removed.
    for (TabData *d : tabData)
        d->pendingFree = true;
    removeAllTabs();
    for (long k = 0; t_object *tab = jpatcher_gettabbyindex(patcher, k); ++k) {
        TabData *data = nullptr;
        for (TabData *d : tabData)
            if (d->tab == tab)
                data = d;
        if (data)
            data->pendingFree = false;
        else
            data = tabData.add(new TabData(view, tab));
        t_symbol *name = object_attr_getsym(tab, sym("tabname"));
        // The last argument tells the toolkit not to delete the content when the tab goes: the
        // canvas belongs to the tab's view, and the same one is added again at the next rebuild.
        addTab(juce::String::fromUTF8(name ? name->s_name : ""), juce::Colours::white, data->content, false);
    }
    resized();
    // Freed only after the old contents have left the container, because deleting a record can
    // free its view. The loop runs backwards so that a removal does not shift the entries still to
    // be visited.
    for (int i = tabData.size(); --i >= 0;)
        if (tabData[i]->pendingFree)
            tabData.remove(i, true);
    const int index = getIndexForPatcherview(remembered);
    // Selects the tab that shows the remembered view again, wherever it has moved to. If its tab
    // is gone, the index is -1 and the first tab is chosen.
    setCurrentTabIndex(index >= 0 ? index : 0, true);
}

const TabData *PatcherTabbedComponent::getTabData(int index) const
{
    return dataForContent(getTabContentComponent(index));
}

TabData *PatcherTabbedComponent::dataForContent(juce::Component *content) const
{
    // A tab whose canvas is null or deleted has no content to look up. Returning here keeps it
    // from matching a record whose own content is null too.
    if (!content)
        return nullptr;
    for (TabData *d : tabData)
        if (d->content.getComponent() == content)
            return d;
    return nullptr;
}

void PatcherTabbedComponent::forgetPatcherview(t_object *tabView)
{
    // With its view nulled, the record's destructor has nothing left to free; with its tab nulled,
    // updateTabs cannot match it to a listed tab and sweeps it away. The window's own view is
    // excepted, since a record never frees it.
    for (TabData *d : tabData)
        if (d->tabView == tabView && tabView != view) {
            d->tabView = nullptr;
            d->tab = nullptr; // its patcher's tab record goes with the patcher
        }
}

/* The toolkit's own idea of the shown content is private to it and never
   set here: the current tab's content is looked up by index. */
TabData *PatcherTabbedComponent::getCurrentTabData() const
{
    return dataForContent(getTabContentComponent(getCurrentTabIndex()));
}

t_object *PatcherTabbedComponent::getPatcherviewForTab(int index) const
{
    // Null covers both a tab without a record and a record whose view has been forgotten.
    const TabData *d = getTabData(index);
    return d ? d->tabView : nullptr;
}

t_object *PatcherTabbedComponent::getCurrentTabPatcherview() const
{
    return getPatcherviewForTab(getCurrentTabIndex());
}

int PatcherTabbedComponent::getIndexForPatcherview(t_object *tabView) const
{
    // A null view is refused by the loop condition; otherwise it would match the first tab that
    // has no view.
    for (int i = 0; tabView && i < getNumTabs(); ++i)
        if (getPatcherviewForTab(i) == tabView)
            return i;
    return -1;
}

juce::TabBarButton *PatcherTabbedComponent::createTabButton(const juce::String &name, int)
{
    // The bar forwards its button creation to this method, so both routes give the same kind of
    // button, one that knows the container whose menu it opens.
    return new PatcherTabBarButton(name, *tabs, *this);
}

void PatcherTabbedComponent::showCurrentContent(int index, const juce::String &name)
{
    // Looks the content up by the bar's current index. When the tabs have been cleared this is
    // null, and the old content is only taken away.
    juce::Component *next = getTabContentComponent(getCurrentTabIndex());
    if (next != shownContent.getComponent()) {
        if (shownContent) {
            shownContent->setVisible(false);
            removeChildComponent(shownContent.getComponent());
        }
        shownContent = next;
        if (next) {
            // Given a parent before it shows, so it sees itself made visible.
            addChildComponent(next);
            // While detached, a canvas has no parent to inherit a look-and-feel from, so it is
            // told to pick it up again now that it has one.
            next->sendLookAndFeelChange();
            next->setVisible(true);
            next->toFront(true);
        }
        repaint();
    }
    // Lays out before the change is announced, so the new canvas has its size by the time its view
    // is activated.
    resized();
    currentTabChanged(index, name);
}

void PatcherTabbedComponent::currentTabChanged(int index, const juce::String &)
{
    // Clearing the tabs selects none: nothing to activate.
    if (index >= 0)
        activateCurrentTabPatcherview();
}

void PatcherTabbedComponent::activateCurrentTabPatcherview()
{
    TabData *current = getCurrentTabData();
    // A tab without a view falls back to the window's own view, so the messages below have a
    // target.
    t_object *active = current && current->tabView ? current->tabView : view;
    if (zgetfn(active, sym("activate")))
        object_method(active, sym("activate"), reinterpret_cast<void *>(t_ptr_int(1)));
    // The active window is given as the holder, which the tabs share; the view notification below
    // is what tells which tab's view is active.
    if (t_object *application = sym("vyl")->s_thing)
        object_attr_setobj(application, sym("activewindow"), holder);
    send_if_understood(active, "refreshtoolbars");
    object_notify(view, sym("activetabviewchanged"), active);
    // Focus returns to where it was in this tab, but only if that component still exists and is on
    // screen.
    if (current && current->lastFocused && current->lastFocused->isShowing())
        current->lastFocused->grabKeyboardFocus();
}

void PatcherTabbedComponent::globalFocusChanged(juce::Component *focused)
{
    TabData *current = getCurrentTabData();
    // Records focus only when it goes to something inside the current canvas. Focus moving to a
    // toolbar, to the canvas itself or to nothing leaves the earlier component remembered.
    if (focused && current && current->content && current->content->isParentOf(focused))
        current->lastFocused = focused;
}

void PatcherTabbedComponent::paint(juce::Graphics &g)
{
    // Fills only the strip behind the tabs. The origin is moved because the look-and-feel paints
    // from 0, 0, and the saved state puts it back. Under another look-and-feel nothing is painted.
    if (auto *look = dynamic_cast<VylLookAndFeel *>(&getLookAndFeel())) {
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(tabs->getPosition());
        look->paintBarBackground(g, tabs->getWidth(), tabs->getHeight(), false, false);
    }
}

void PatcherTabbedComponent::showSeeAlsoMenu(juce::Component *button, const juce::String &tabName)
{
    // The menu's modal loop can deliver another click on the same button, and the flag keeps that
    // from opening a second menu over the first.
    if (menuShowing || !button)
        return;
    juce::Component::SafePointer<PatcherTabbedComponent> alive(this);
    // From here on the view and the name are used through locals, as the container may be deleted
    // while the menu is open; only the flag needs it alive afterwards.
    t_object *target = view;
    t_symbol *name = sym(tabName.toRawUTF8());
    t_jpopupmenu *menu = new_tab_menu(k_tab_menu_item_height);
    menuShowing = true;
    void *list = nullptr;
    if (zgetfn(target, sym("tabmenu")))
        object_method(target, sym("tabmenu"), name, menu, &list);
    const int choice = jpopupmenu_popup_belowrect(menu, 0, screen_rect(button->getScreenBounds()));
    if (choice > 0)
        send_tabmenu_result(target, name, menu, choice);
    jpopupmenu_destroy(menu);
    if (alive)
        menuShowing = false;
    // Freed last: the list has to outlive the menu and the sending of the result.
    free_list(list);
}

void PatcherTabbedComponent::showTabBarMenu()
{
    t_object *patcher = patcher_of(view);
    if (!patcher)
        return;
    // The state is read once, before the menu opens, and serves both as the item's check mark and
    // as the value to invert: a checked item, when chosen, sets the attribute to 0.
    const bool shown = object_attr_getlong(patcher, sym("showrootpatcherontab")) != 0;
    t_jpopupmenu *menu = new_tab_menu();
    jpopupmenu_additem(menu, 1, str_tr("Show Root Patcher on Tab"), nullptr, shown, 0, nullptr);
    const juce::Point<int> mouse = juce::Desktop::getMousePosition();
    const int choice = jpopupmenu_popup(menu, 0, mouse.x, mouse.y);
    jpopupmenu_destroy(menu);
    if (choice != 1)
        return;
    // Through the controller, so that the change can be undone.
    t_atom value;
    atom_setlong(&value, shown ? 0 : 1);
    jpatchercontroller_setpatcherattr(jpatcher_get_controller(patcher), sym("showrootpatcherontab"), 1, &value);
}

} // namespace vyl::editor
