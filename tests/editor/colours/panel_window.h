// What the colour tests on a display share: the "Colors" window on the
// desktop and the selector inside it, waiting on the message loop until a
// condition holds, and the server's pointer through xdotool.
#ifndef VYL_TESTS_COLOURS_PANEL_WINDOW_H
#define VYL_TESTS_COLOURS_PANEL_WINDOW_H

#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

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

namespace coloursgui {

inline bool run_until(const std::function<bool()> &done, int ms = 5000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

inline void xdotool(const std::string &args)
{
    ASSERT_EQ(0, std::system(("xdotool " + args + " 2>/dev/null").c_str())) << args;
}

} // namespace coloursgui

#endif
