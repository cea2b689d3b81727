/*
 * The tabs of a patcher window: while its patcher hosts tabs, the frame
 * shows this container in place of the canvas.  Each tab shows the canvas
 * of a view of the tab's patcher (the window's own patcher shows the
 * frame's canvas), keeps the current tab's view active, remembers the
 * keyboard focus per tab, and offers the tab bar's menus: the bar's
 * context menu, the overflow menu for tabs that do not fit, and the menu
 * of the documentation tab "?", which the view fills.
 */
#ifndef VYL_EDITOR_FRAME_PATCHER_TABBED_COMPONENT_H
#define VYL_EDITOR_FRAME_PATCHER_TABBED_COMPONENT_H

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/types.h"

namespace vyl::editor {

class PatcherTabbedComponent;

/* One tab: its tab record, the view it shows and that view's canvas. */
struct TabData {
    TabData(t_object *ownerView, t_object *tab);
    ~TabData();
    TabData(const TabData &) = delete;
    TabData &operator=(const TabData &) = delete;

    t_object *ownerView;
    t_object *tab;
    t_object *tabView = nullptr;
    juce::Component::SafePointer<juce::Component> content;
    juce::Component::SafePointer<juce::Component> lastFocused;
    bool pendingFree = false;
};

class PatcherTabBarButton : public juce::TabBarButton {
public:
    PatcherTabBarButton(const juce::String &name, juce::TabbedButtonBar &bar, PatcherTabbedComponent &owner);
    void clicked(const juce::ModifierKeys &modifiers) override;

    const bool isDocumentationTab;
    PatcherTabbedComponent &owner;
};

/* Opens the bar's context menu on a popup-menu click anywhere on it. */
class TabbedButtonBarMouseListener : public juce::MouseListener {
public:
    TabbedButtonBarMouseListener(PatcherTabbedComponent &owner, juce::TabbedButtonBar &bar);
    ~TabbedButtonBarMouseListener() override;
    void mouseDown(const juce::MouseEvent &event) override;

private:
    PatcherTabbedComponent &owner;
    juce::TabbedButtonBar &bar;
};

class PatcherTabbedComponent : public juce::TabbedComponent, public juce::FocusChangeListener {
public:
    /* The tab bar that replaces the toolkit's own: it forwards tab changes
       to the container and has its own overflow menu. */
    class ButtonBar : public juce::TabbedButtonBar {
    public:
        explicit ButtonBar(PatcherTabbedComponent &owner);
        void currentTabChanged(int index, const juce::String &name) override;
        void popupMenuClickOnTab(int index, const juce::String &name) override;
        juce::TabBarButton *createTabButton(const juce::String &name, int index) override;
        void resized() override;
        void showExtraItemsMenu();
        /* The button the look-and-feel made for tabs that do not fit, or null. */
        juce::Button *getExtrasButton() const;

    private:
        void takeOverExtrasButton();
        PatcherTabbedComponent &owner;
    };

    explicit PatcherTabbedComponent(t_object *view);
    ~PatcherTabbedComponent() override;

    void updateTabs();
    t_object *getCurrentTabPatcherview() const;
    int getIndexForPatcherview(t_object *tabView) const;
    t_object *getPatcherviewForTab(int index) const;
    const TabData *getTabData(int index) const;
    /* A tab's view that is being freed (with its patcher) is no longer
       the tab's to free; the tab goes at the next rebuild. */
    void forgetPatcherview(t_object *tabView);
    ButtonBar &getButtonBar() const;

    juce::TabBarButton *createTabButton(const juce::String &name, int index) override;
    void currentTabChanged(int index, const juce::String &name) override;
    void activateCurrentTabPatcherview();
    void globalFocusChanged(juce::Component *focused) override;
    void paint(juce::Graphics &g) override;
    void showSeeAlsoMenu(juce::Component *button, const juce::String &tabName);
    /* The bar's context menu at the mouse: "Show Root Patcher on Tab". */
    void showTabBarMenu();

    t_object *const holder;
    t_object *const view;

private:
    friend class ButtonBar;
    TabData *dataForContent(juce::Component *content) const;
    TabData *getCurrentTabData() const;
    /* Shows the current tab's content, then tells of the change. */
    void showCurrentContent(int index, const juce::String &name);
    void removeAllTabs();

    juce::OwnedArray<TabData> tabData;
    std::unique_ptr<TabbedButtonBarMouseListener> mouseListener;
    juce::Component::SafePointer<juce::Component> shownContent;
    bool menuShowing = false;
};

} // namespace vyl::editor

#endif
