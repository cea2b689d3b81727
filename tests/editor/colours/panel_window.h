// What the colour panel's tests on a display share: the "Colors" window
// on the desktop and the selector inside it.
#ifndef VYL_TESTS_COLOURS_PANEL_WINDOW_H
#define VYL_TESTS_COLOURS_PANEL_WINDOW_H

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "colour_selector.h"

inline juce::Component *colors_window()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); i++) {
        juce::Component *c = juce::Desktop::getInstance().getComponent(i);
        if (c->getName() == "Colors")
            return c;
    }
    return nullptr;
}

inline JColourSelector *panel_selector()
{
    juce::Component *window = colors_window();
    if (!window)
        return nullptr;
    std::function<JColourSelector *(juce::Component *)> find = [&](juce::Component *c) -> JColourSelector * {
        if (auto *s = dynamic_cast<JColourSelector *>(c))
            return s;
        for (auto *child : c->getChildren())
            if (auto *s = find(child))
                return s;
        return nullptr;
    };
    return find(window);
}

#endif
