/*
 * The magnifier's settings button: a small triangle pointing down; a press
 * tells its listener.
 */
#ifndef VYL_EDITOR_SETTINGS_BUTTON_COMPONENT_H
#define VYL_EDITOR_SETTINGS_BUTTON_COMPONENT_H

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

class SettingsButtonComponentListener {
public:
    virtual ~SettingsButtonComponentListener() = default;
    virtual void settingsButtonClicked() = 0;
};

class SettingsButtonComponent : public juce::Component {
public:
    explicit SettingsButtonComponent(SettingsButtonComponentListener &listener) : listener(listener) {}

    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &) override { listener.settingsButtonClicked(); }

private:
    SettingsButtonComponentListener &listener;
};

} // namespace vyl::editor

#endif
