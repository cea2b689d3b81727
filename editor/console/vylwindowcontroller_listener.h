/*
 * The listener on the stand-alone Console window's component: every move
 * or resize goes to the controller, which lays out on a resize and keeps
 * the window's rectangle for the preferences.
 */
#ifndef VYL_EDITOR_CONSOLE_VYLWINDOWCONTROLLER_LISTENER_H
#define VYL_EDITOR_CONSOLE_VYLWINDOWCONTROLLER_LISTENER_H

#include <juce_gui_basics/juce_gui_basics.h>

#include "vylwindowcontroller.h"

class VylWindowControllerComponentListener : public juce::ComponentListener {
public:
    explicit VylWindowControllerComponentListener(t_vylwindowcontroller *controller) : controller(controller) {}

    void componentMovedOrResized(juce::Component &component, bool, bool resized) override
    {
        vylwindowcontroller_updaterect(controller, &component, resized);
    }

private:
    t_vylwindowcontroller *controller;
};

#endif
