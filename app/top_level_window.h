/*
 * The toolkit's document window behind every window object: it shows its
 * owner's component under the native title bar, follows the owner's
 * title, unsaved mark and background colour, places new windows on a
 * cascade, limits resizing by the patcher canvas rather than the window,
 * and rebuilds its native window when its frame's look changes.  The
 * menu bar, where there is one, is inside the window.
 */
#ifndef VYL_APP_TOP_LEVEL_WINDOW_H
#define VYL_APP_TOP_LEVEL_WINDOW_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/jwind.h"

namespace vyl::app {

/* Limits resizing of a window that shows a patcher frame by the size of
   the frame's canvas. */
class PatcherBoundsConstrainer : public juce::ComponentBoundsConstrainer {
public:
    explicit PatcherBoundsConstrainer(t_object *owner);
    void checkBounds(juce::Rectangle<int> &bounds, const juce::Rectangle<int> &previous,
                     const juce::Rectangle<int> &limits, bool stretchingTop, bool stretchingLeft, bool stretchingBottom,
                     bool stretchingRight) override;

private:
    juce::Component::SafePointer<juce::Component> frame;
};

class VylTopLevelWindow : public juce::DocumentWindow, private juce::AsyncUpdater, public vyl::windows::Window {
public:
    VylTopLevelWindow(t_jwind *jwind, t_object *owner);
    ~VylTopLevelWindow() override;

    /* The menu bar that windows wanting one show (null: none), with the
       listener of its shortcuts; every open window follows at once. */
    static void setMenuBarModel(juce::MenuBarModel *model, juce::KeyListener *shortcuts = nullptr);
    /* Hides every window's menu bar, or lets those that want one show it. */
    static void setMenuBarsVisible(bool visible);

    t_jwind *windowObject() const
    {
        return jwind;
    }
    juce::Rectangle<int> getContentComponentBoundsForBounds(juce::Rectangle<int> bounds) const;
    juce::Rectangle<int> getBoundsForContentComponentBounds(juce::Rectangle<int> content) const;
    bool wantsMenu();
    bool canHaveTransparentBackground();
    juce::Colour getOwnerBackgroundColor();
    void recreateDesktopWindow();
    /* Makes this window the application's active one, unless it is already. */
    void becomeActiveWindow();

    // The window object's seam.
    bool isResizable() override;
    void setResizable(bool on) override;
    bool hasPlainBorder() override;
    void setPlainBorder(bool on) override;
    bool hasButton(vyl::windows::Button button) override;
    void setButton(vyl::windows::Button button, bool on) override;
    bool isFloating() override;
    void setFloating(bool on) override;
    bool isHud() override;
    void setHud(bool on) override;
    bool isFullScreen() override;
    void setReallyFullScreen(bool on) override;
    bool isMinimised() override;
    void setMinimised(bool on) override;
    bool setMaximised(bool on) override;
    void zoom() override;
    void setTopmost(bool on) override;
    void setRecreateDisabled(bool disabled) override;
    bool refusesWhileModal() override;
    t_rect contentRect() override;
    void setContentRect(int x, int y, int width, int height) override;
    t_pt position() override;
    vyl::windows::Frame frame() override;
    vyl::windows::Limits limits() override;
    void setLimits(const vyl::windows::Limits &limits) override;
    void moveIfOffDisplay() override;
    void makeVisible() override;
    void makeInvisible() override;
    void updateComponent() override;
    void updateTitle() override;
    void updateDirty() override;
    void updateBackgroundColor() override;
    void updateUserWantsMenu() override;
    void bringToFront() override;
    void toBehind(vyl::windows::Window &other) override;
    void repaint() override;
    void refreshLook() override;
    void *nativeHandle() override;
    void *peer() override;
    void *component() override;

    // The toolkit's.
    void paint(juce::Graphics &) override {}
    void focusGained(FocusChangeType) override {}
    void focusLost(FocusChangeType) override {}
    bool keyStateChanged(bool isKeyDown) override;
    void moved() override;
    void broughtToFront() override;
    int getDesktopWindowStyleFlags() const override;
    juce::BorderSize<int> getBorderThickness() override
    {
        return {};
    }
    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;

private:
    void handleAsyncUpdate() override;
    void releaseSlot();
    void applyTitle();
    int extraHeight() const;
    juce::Component *ownerComponent();
    void recreateIfChanged(bool &flag, bool value);
    void *activeDocumentWindow();

    t_jwind *jwind;
    t_object *owner;
    PatcherBoundsConstrainer constrainer;
    int canonicalSlot = 127;
    juce::Point<int> placedAt, placedBefore;
    bool dirtyMark = false;
    bool floating = false, plainBorder = false, hud = false, reallyFullScreen = false;
    bool hasZoomButton = true, hasCloseButton = true, hasMinimiseButton = true;
    bool recreatePending = false, recreateDisabled = false;
    int savedTitleBarHeight = 0;
    bool fullScreenShown = false;
    juce::MenuBarModel *shownMenuBar = nullptr;
    juce::KeyListener *shownShortcuts = nullptr;
};

/* Whether a toolkit window is the document window that is the
   application's active non-floating one, and whether it is a floating
   document window. */
bool jwind_isactivenonfloatingwindow(juce::TopLevelWindow *window);
bool jwind_isfloating(juce::TopLevelWindow *window);

/* The desktop of toolkit windows behind the window objects, from now on. */
void install_toolkit_desktop();

/* The windowed application's slots of the interface classes' order: the
   window class and the unavailable side windows and small boxes. */
void fill_window_slots();

} // namespace vyl::app

#endif
