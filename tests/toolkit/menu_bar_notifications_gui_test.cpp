// Under a display: a menu bar's model hears of each item an open menu of the
// bar highlights, of the menu closing, and of a chosen item waiting for its
// asynchronous hand-over, in that order, before the item reaches
// menuItemSelected; a menu dismissed with nothing chosen only closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit_application.h"

#if VYL_JUCE_PATCHED
namespace {

class RecordingModel : public juce::MenuBarModel {
public:
    juce::StringArray getMenuBarNames() override
    {
        return {"File"};
    }
    juce::PopupMenu getMenuForIndex(int, const juce::String &) override
    {
        juce::PopupMenu menu;
        menu.addItem(11, "Open");
        menu.addItem(12, "Save");
        return menu;
    }
    void menuItemSelected(int id, int) override
    {
        calls.push_back("selected " + std::to_string(id));
    }
    void menuItemHighlighted(int id) override
    {
        calls.push_back("highlighted " + std::to_string(id));
    }
    void menuClosed() override
    {
        calls.push_back("closed");
    }
    void menuItemChosenAsynchronously(bool waiting) override
    {
        calls.push_back(waiting ? "waiting" : "handed over");
    }

    std::vector<std::string> calls;
};

juce::Component *open_menu_window()
{
    auto &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (juce::Component *c = desktop.getComponent(i); c->isShowing() && c->getName() == "menu")
            return c;
    return nullptr;
}

class MenuBarNotifications : public vyl::tests::ToolkitApplication {};

TEST_F(MenuBarNotifications, HighlightCloseAndTheWaitingChoiceComeInOrder)
{
    RecordingModel model;
    juce::MenuBarComponent bar(&model);
    bar.setBounds(100, 100, 200, 24);
    bar.addToDesktop(0);
    bar.setVisible(true);
    ASSERT_TRUE(dispatch_until([&] { return bar.isShowing(); }));

    struct Case {
        const char *what;
        std::vector<int> keys;
        std::vector<std::string> calls;
    } cases[] = {
        {"Return on the second item",
         {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey},
         {"highlighted 11", "highlighted 12", "closed", "waiting", "handed over", "selected 12"}},
        {"Escape", {juce::KeyPress::downKey, juce::KeyPress::escapeKey}, {"highlighted 11", "closed"}},
    };
    for (const Case &c : cases) {
        model.calls.clear();
        bar.showMenu(0);
        juce::Component *menu = nullptr;
        ASSERT_TRUE(dispatch_until([&] { return (menu = open_menu_window()) != nullptr; })) << c.what;
        for (int key : c.keys)
            menu->keyPressed(juce::KeyPress(key));
        dispatch_until([&] { return open_menu_window() == nullptr && model.calls.size() >= c.calls.size(); });
        // Anything late would come within a few passes of the loop.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        EXPECT_EQ(model.calls, c.calls) << c.what;
    }
}

} // namespace
#endif
