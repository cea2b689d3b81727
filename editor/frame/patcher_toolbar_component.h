/*
 * A patcher window's toolbar on one side of the frame, filled from the
 * toolbar definition that the active view's "toolbarid" names.  Pinned, the
 * frame lays it out beside the canvas; unpinned (in the frame's dynamic
 * mode) it lies outside the canvas area and slides in when the pointer
 * comes near its edge.  Its pin tab switches pinning; a popup click opens
 * the menu that adds or removes items for the patcher.
 */
#ifndef VYL_EDITOR_FRAME_PATCHER_TOOLBAR_COMPONENT_H
#define VYL_EDITOR_FRAME_PATCHER_TOOLBAR_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "../toolbar/toolbar_caption_component.h"
#include "vyl/types.h"

struct linklist;

namespace vyl::editor {

class PatcherFrameComponent;
class PatcherToolbarComponent;
class PatcherToolbarItemComponent;
class PatcherToolbarItemFactory;

/* The small tab on the toolbar's edge that faces the canvas. */
class PatcherToolbarPinComponent : public juce::Component, public ToolbarCaptionContainer {
public:
    explicit PatcherToolbarPinComponent(PatcherToolbarComponent &toolbar);
    ~PatcherToolbarPinComponent() override;
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void mouseDown(const juce::MouseEvent &) override;
    void paint(juce::Graphics &) override;

private:
    PatcherToolbarComponent &toolbar;
};

/* Opens the edit menu on a popup click anywhere on the toolbar. */
class PatcherToolbarEditorMouseListener : public juce::MouseListener {
public:
    explicit PatcherToolbarEditorMouseListener(PatcherToolbarComponent &toolbar) : toolbar(toolbar) {}
    void mouseDown(const juce::MouseEvent &) override;

private:
    PatcherToolbarComponent &toolbar;
};

/* Watches the pointer over the whole frame: shows a hidden dynamic toolbar
   when the pointer rests in its activation strip, hides it when the
   pointer has left. */
class PatcherToolbarPatcherComponentMouseListener : public juce::MouseListener,
                                                    public juce::ComponentListener,
                                                    public juce::Timer {
public:
    explicit PatcherToolbarPatcherComponentMouseListener(PatcherToolbarComponent &toolbar);
    ~PatcherToolbarPatcherComponentMouseListener() override;
    void mouseMove(const juce::MouseEvent &) override;
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void componentMovedOrResized(juce::Component &, bool wasMoved, bool wasResized) override;
    void timerCallback() override;

    bool isScreenPositionInActivationArea(juce::Point<int> screenPoint) const;

private:
    void activateIfMouseEventIsInRange(const juce::MouseEvent &e);
    void trackMouseOverToolbar(const juce::MouseEvent &e);

    PatcherToolbarComponent &toolbar;
    bool pendingShow = false;
    juce::Rectangle<int> lastFrameBounds;
};

class PatcherToolbarComponent : public juce::Toolbar {
public:
    enum Position { bottom = 0, top = 1, left = 2, right = 3 };
    enum PatcherToolbarMode { noToolbars = 0, alwaysShown = 1, dynamic = 2 };
    static constexpr int thickness = 34;
    static constexpr int animationMs = 250;

    PatcherToolbarComponent(PatcherFrameComponent *frame, int position);
    ~PatcherToolbarComponent() override;

    int getPosition() const { return position; }
    bool isHorizontal() const { return position == bottom || position == top; }
    PatcherFrameComponent *getFrame() const { return frame; }
    t_symbol *getToolbarName() const { return toolbarName; }
    PatcherToolbarItemFactory *getFactory() const { return factory.get(); }
    PatcherToolbarPinComponent *getPin() const { return pin.get(); }
    t_object *getActivePatcherview() const;
    PatcherToolbarMode getFrameMode() const;

    /* Items. */
    void toolbarChanged();
    /* How many times the items were made again from the view's id. */
    long getRebuildCount() const { return rebuilds; }
    void init();
    void updateToolbar();
    /* How many times the frame asked the items to refresh their states. */
    long getRefreshCount() const { return refreshes; }
    void updateTimer();
    /* The first item whose definition has that name, or null. */
    PatcherToolbarItemComponent *getToolbarItemComponent(t_symbol *name) const;
    juce::Component *getItemForCommand(t_symbol *name) const;

    /* Pinning and sliding. */
    bool isPinned() const { return pinned; }
    bool isShowing() const { return showing; }
    void setToolbarPinned(bool pin, bool notifyFrame);
    void setPinned(bool pin) { setToolbarPinned(pin, false); }
    void setAllToolbarsPinned(bool pin);
    void showDynamicToolbar(bool animate);
    void hideDynamicToolbar(bool animate);
    void updateToolbarBounds(int durationMs);
    juce::Rectangle<int> getBoundsForDynamicLayout() const;
    bool shouldToolbarBeShowing() const;
    /* Counts locks; an unlock without a lock leaves the count at 0. */
    int lockDynamicToolbar(bool lock);
    int getActivationMargin() const { return activationMargin; }
    PatcherToolbarPatcherComponentMouseListener *getPatcherComponentMouseListener() const
    {
        return patcherComponentMouseListener.get();
    }

    bool isWindowActive() const;
    bool captionWouldBeOverTabs() const;
    bool isMouseOverToolbar() const { return mouseOverToolbar; }
    void setMouseOverToolbar(bool over);
    int64_t lastCaptionExitTime = 0;

    /* The patcher's pinning. */
    t_symbol *getPinnedPatcherAttributeName() const;
    bool getPatcherToolbarPinnedAttribute() const;
    bool getPatcherToolbarPinnedLastSave(t_object *patcher) const;

    /* The pin tab. */
    void positionPin();
    int findMidpointSpaceBetweenIcons() const;

    /* The edit menu. */
    bool itemEligible(t_symbol *name, long context) const;
    /* Names of items that may be added, in the definition's order. */
    std::vector<t_symbol *> getItemsToAdd() const;
    void getEditMenuPosition(juce::Point<int> point, juce::Rectangle<int> &rect, bool &above, bool &leftOf) const;
    void showEditMenu(juce::Point<int> screenPoint, PatcherToolbarItemComponent *item);

    void mouseDown(const juce::MouseEvent &) override {}
    void paint(juce::Graphics &) override;
    void resized() override;
    void moved() override;

private:
    t_object *patcher() const;

    PatcherFrameComponent *frame;
    t_symbol *toolbarName;
    int position;
    std::unique_ptr<PatcherToolbarItemFactory> factory;
    int activationMargin = 4;
    bool pinned = true;
    bool showing = true;
    int lockCount = 0;
    std::unique_ptr<PatcherToolbarPatcherComponentMouseListener> patcherComponentMouseListener;
    bool lastWindowActive = false;
    std::unique_ptr<PatcherToolbarPinComponent> pin;
    bool mouseOverToolbar = false;
    std::unique_ptr<PatcherToolbarEditorMouseListener> editorMouseListener;
    long refreshes = 0, rebuilds = 0;
};

} // namespace vyl::editor

#endif
