/*
 * The content of a patcher's top-level window: everything around the
 * canvas.  It holds the canvas, four toolbars, the bars that slide down
 * under the top toolbar (format palette slot, find bar, message bar), a
 * sidebar drawer with its divider on the right, and an optional click
 * screen; it lays them out, grows and shrinks the window when a toolbar is
 * pinned or the drawer opens, and keeps the canvas still on screen while
 * it does so.
 */
#ifndef VYL_EDITOR_FRAME_PATCHER_FRAME_COMPONENT_H
#define VYL_EDITOR_FRAME_PATCHER_FRAME_COMPONENT_H

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "drawer_component.h"
#include "find_component.h"
#include "message_bar_component.h"
#include "patcher_frame_bar_container.h"
#include "patcher_frame_click_screen.h"
#include "patcher_tabbed_component.h"
#include "patcher_toolbar_component.h"
#include "../canvas/focus_keeper.h"
#include "save_by_name_component.h"
#include "vyl/internal/active_canvas.h"
#include "vyl/internal/frame_geometry.h"
#include "vyl/types.h"

namespace vyl::editor {

class PatcherComponent;
class PatcherFrameComponent;

/* Holds what the frame lays out, and brings the keyboard focus back to
   what last had it inside. */
class PatcherFrameComponentFocusContainer : public juce::Component,
                                            public juce::FocusChangeListener,
                                            public FocusKeeper {
public:
    explicit PatcherFrameComponentFocusContainer(PatcherFrameComponent &frame);
    ~PatcherFrameComponentFocusContainer() override;

    void globalFocusChanged(juce::Component *focused) override;
    void focusGained(FocusChangeType) override;
    void rememberFocus(juce::Component *c) override
    {
        lastFocused = c;
    }

private:
    void activateView();

    PatcherFrameComponent &frame;
    juce::Component::SafePointer<juce::Component> lastFocused;
};

class PatcherFrameComponent : public juce::Component,
                              public juce::ComponentListener,
                              public MessageBarComponentListener,
                              public juce::ChangeListener,
                              public DividerComponentListener,
                              public FrameGeometry,
                              public ActivePatcherComponentSource {
public:
    using PatcherToolbarMode = PatcherToolbarComponent::PatcherToolbarMode;

    PatcherFrameComponent(t_object *view, PatcherComponent *canvas);
    ~PatcherFrameComponent() override;

    /* Toolbars. */
    void setToolbarMode(PatcherToolbarMode mode, bool updateWindow);
    PatcherToolbarMode getToolbarMode() const
    {
        return toolbarMode;
    }
    void notifyToolbarPinChanged(PatcherToolbarComponent *toolbar);
    void invalidateToolbar();
    void toolbarChanged();
    void updateToolbarTimers();
    void cancelCurrentWindowAnimation();
    bool isAnimatingWindowBounds() const
    {
        return windowAnimating;
    }
    PatcherToolbarComponent *getPatcherToolbarComponent(int position) const;
    /* The toolbar item of the command on any toolbar, or null. */
    juce::Component *getToolbarItemForCommand(t_symbol *command) const;

    /* The save-by-name prompt, asking for the owner. */
    void showSaveByName(t_object *owner);
    SaveByNameComponent &getSaveByName()
    {
        return *saveByName;
    }

    /* Views and the patcher area. */
    /* The view of the current tab, else the frame's own. */
    t_object *getActivePatcherview() const;
    /* The view that made the frame. */
    t_object *getPatcherview() const
    {
        return view;
    }
    PatcherComponent *getActivePatcherComponent() const override;
    /* The tab container while the patcher hosts tabs, else the canvas. */
    juce::Component *getComponentForPatcher() const;
    /* Makes, refreshes or removes the tab container after the patcher's
       tabs changed. */
    void updateTabs();
    /* A view shown on one of the tabs is being freed. */
    void forgetTabPatcherview(t_object *tabView)
    {
        if (tabbedComponent)
            tabbedComponent->forgetPatcherview(tabView);
    }
    PatcherTabbedComponent *getTabbedComponent() const
    {
        return tabbedComponent.get();
    }

    /* The drawer. */
    void openDrawer(juce::Component *content);
    void closeDrawer();
    int getDrawerWidth() const;
    DrawerComponent *getDrawer() const
    {
        return drawer.get();
    }
    DividerComponent *getDivider() const
    {
        return divider.get();
    }
    bool isDrawerOpen() const
    {
        return drawerOpen;
    }

    /* Geometry: frame bounds for patcher-area bounds and back, in the
       frame's parent's pixels. */
    juce::Rectangle<int> getBoundsForPatcherComponentBounds(juce::Rectangle<int> area) const;
    juce::Rectangle<int> getPatcherComponentBoundsForPatcherFrameComponentBounds(juce::Rectangle<int> frame) const;
    t_rect getBoundsForPatcherComponentBounds(t_rect area) override;
    t_rect getPatcherComponentBoundsForPatcherFrameComponentBounds(t_rect frame) override;
    void adjustPatcherRectForSave(t_rect *r) const;

    /* The bars. */
    void setFindVisible(bool show, bool selectAll);
    bool isFindVisible() const
    {
        return findContainer->getBarComponent() && findContainer->isOffsetShown();
    }
    bool isFormatPaletteVisible() const
    {
        return paletteSlot->getBarComponent() && paletteSlot->isOffsetShown();
    }
    int getHeightOfAllTopBars() const;
    int getHeightOfTopBarsThatCurrentlyConsumePatcherSpace() const;
    int getHeightOfTopBarsThatShouldHideWithTheTopPatcherToolbar() const;
    bool anyTopBarsHaveFocus() const;
    juce::Rectangle<int> getBoundsForPatcherAndVisibleBars() const;
    void updateObtrusiveErrors();
    FindComponent &getFindBar()
    {
        return findBar;
    }
    MessageBarComponent &getMessageBar()
    {
        return messageBar;
    }
    PatcherFrameBarContainerComponent &getFindContainer()
    {
        return *findContainer;
    }
    PatcherFrameBarContainerComponent &getMessageContainer()
    {
        return *messageContainer;
    }

    /* The click screen: borders are flags in the order top, left, bottom,
       right; a side whose flag is set leaves its toolbar uncovered. */
    void addClickScreen(t_object *owner, juce::BorderSize<int> borders);
    void removeClickScreen();
    PatcherFrameClickScreenComponent *getClickScreen() const
    {
        return clickScreen.get();
    }

    void paint(juce::Graphics &) override {}
    void resized() override;
    void componentMovedOrResized(juce::Component &component, bool wasMoved, bool wasResized) override;
    void messageBarClicked(MessageBarComponent *bar) override;
    void messageBarClearButtonClicked(MessageBarComponent *bar) override;
    void messageBarLinkButtonClicked(MessageBarComponent *bar, juce::Button *button) override;
    void changeListenerCallback(juce::ChangeBroadcaster *source) override;
    void dividerBarDragStart() override;
    void dividerBarDragged(int width, int height) override;
    void dividerBarDragStop(const juce::Rectangle<int> &startBounds) override;

    t_object *view;

private:
    int extent(int position) const;
    int sideExtentTotal() const;
    void layout(int drawerWidth = 0);
    void placeToolbars(juce::Rectangle<int> area, int topBars);
    void updateWindowBounds();
    void animateWindowTo(juce::Rectangle<int> frameScreenBounds);
    juce::Rectangle<int> monitorArea() const;
    void sizeClickScreen();
    void removeTabbedComponent();
    bool isFullScreen() const;
    bool isCommandResize() const;

    juce::Component::SafePointer<PatcherComponent> patcherComponent;
    // Declared so that what watches a component goes before it: the bar
    // containers watch the toolbars and hold the bars.
    std::unique_ptr<PatcherFrameComponentFocusContainer> focusContainer;
    // In the focus container in the canvas's place; holds the canvas.
    std::unique_ptr<PatcherTabbedComponent> tabbedComponent;
    std::array<std::unique_ptr<PatcherToolbarComponent>, 4> toolbars;
    FindComponent findBar{true};
    MessageBarComponent messageBar;
    std::unique_ptr<PatcherFrameBarContainerComponent> paletteSlot, findContainer, messageContainer;
    PatcherToolbarMode toolbarMode = PatcherToolbarComponent::alwaysShown;
    std::unique_ptr<DividerComponent> divider;
    std::unique_ptr<DrawerComponent> drawer;
    std::unique_ptr<PatcherFrameClickScreenComponent> clickScreen;
    std::unique_ptr<SaveByNameComponent> saveByName;
    juce::BorderSize<int> clickScreenBorders;
    bool windowAnimating = false, canvasAnimating = false;
    juce::Component *animatedComponent = nullptr;
    bool drawerOpen = false, inKioskMode = false, centreCanvas = false, resizeCanvasOnly = false;
    bool layingOut = false;
    juce::Rectangle<int> canvasScreenBounds;
    juce::Point<int> viewPositionBeforeDrawer, viewPositionAfterDrawer;
};

} // namespace vyl::editor

#endif
