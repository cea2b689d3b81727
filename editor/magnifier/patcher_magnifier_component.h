/*
 * The magnifier's lens window: a circle that shows a second, working view
 * of the patcher under the pointer (or under the lens) at twice its size,
 * a grip at its lower right corner that moves it, and a settings button
 * that chooses what it magnifies.
 */
#ifndef VYL_EDITOR_PATCHER_MAGNIFIER_COMPONENT_H
#define VYL_EDITOR_PATCHER_MAGNIFIER_COMPONENT_H

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "clipped_to_path_component.h"
#include "settings_button_component.h"

#include "vyl/types.h"

namespace vyl::editor {

class PatcherComponent;

class PatcherMagnifierComponent : public juce::Component, public SettingsButtonComponentListener {
public:
    enum Mode { underCursor = 1, underCursorWithOption = 2, underMagnifier = 3 };

    explicit PatcherMagnifierComponent(t_object *magnifierObject);
    ~PatcherMagnifierComponent() override;

    void toggle();
    void updateWithScreenPosition(juce::Point<int> screenPosition);
    void updateWithCurrentPosition();
    juce::Component *findComponentAt(const juce::Point<int> &screenPosition);
    void createPatcherview();
    void freePatcherview();
    void centerMagnifierOnPosition(juce::Point<int> screenPosition);
    void synchronizeAttr(t_symbol *name, bool fromTarget);
    void synchronizeAttributes();
    void positionMagnifier();
    void settingsButtonClicked() override;

    // The magnifier object's notifications of either view.
    void viewChanged(t_object *sender, t_symbol *attribute);
    void viewFreed(t_object *sender);
    // The place the next showing starts from is the display's centre again.
    static void forgetLastPosition();

    int getMagnifyMode() const { return magnifyMode; }
    void setMagnifyMode(int mode);
    PatcherComponent *getTargetComponent() const { return targetComponent; }
    t_object *getTargetView() const { return targetView; }
    t_object *getFloatingView() const { return floatingView; }
    SettingsButtonComponent &getSettingsButton() { return *settingsButton; }
    ClippedToPathComponent &getLens() { return *lens; }
    const juce::Path &getGripPath() const { return gripPath; }

    void paint(juce::Graphics &g) override;
    void resized() override;
    bool hitTest(int, int) override { return true; }
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &) override {}

private:
    bool followsThePointer(const juce::MouseEvent &e) const;
    bool onLensOrGrip(juce::Point<float> at) const;
    bool allowsMagnifying(t_object *view) const;
    void dropTarget();

    std::vector<t_symbol *> synchronizedAttributes;
    t_object *magnifier;
    int magnifyMode = underCursor;
    std::unique_ptr<SettingsButtonComponent> settingsButton;
    std::unique_ptr<ClippedToPathComponent> lens;
    float borderThickness = 5.0f;
    juce::Path gripPath;
    juce::Path lensPath;
    juce::Point<int> dragStartPosition;
    PatcherComponent *targetComponent = nullptr;
    t_object *targetView = nullptr;
    t_object *floatingView = nullptr;
    bool ignoreDrag = false;
    bool menuShowing = false;
};

} // namespace vyl::editor

#endif
