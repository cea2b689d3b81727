// The cord menu through a real patcher view in a window: a right click on
// a patch cord opens the interface's "linecontextmenu" for that window,
// and its Clear removes the cord as one undo step.
#include <gtest/gtest.h>

#include <string>

#include "cord_menu_fixture.h"
#include "patcher_component.h"
#include "patchline_component.h"
#include "view_fixtures.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/jpatcher.h"

namespace cordmenutest {

std::string s_shown; // the texts of the menu shown, one per line

// Chooses "Clear" from the menu the toolkit is asked to show.
long choose_clear(t_jm *menu, void *)
{
    // Stays 0 when no enabled entry is titled Clear, so nothing is chosen.
    long chosen = 0;
    // Menu entries count from 1 but the list behind them from 0: entry 1 is found at index 0.
    for (long i = 1; i <= sysmenu_itemcount(menu); ++i) {
        char text[SYSMENU_TEXT_MAX + 1] = "";
        sysmenu_gettext(menu, i, text);
        s_shown += std::string(text) + "\n";
        auto *item = static_cast<t_jm *>(linklist_getindex(menu->items, i - 1));
        if (std::string(text) == "Clear" && item->enabled)
            chosen = sysmenu_getid(item);
    }
    return chosen;
}

class CordMenu : public viewtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        jmenu_init();
        // The whole table is kept, so restoring it also undoes the replaced popup entry.
        saved = g_sysmenu_toolkit;
        g_sysmenu_toolkit.popup = choose_clear;
        s_shown.clear();
    }
    void TearDown() override
    {
        g_sysmenu_toolkit = saved;
        ViewTest::TearDown();
    }
    t_sysmenu_toolkit saved;
};

TEST_F(CordMenu, ARightClickOnACordOffersClearWhichRemovesItAsOneUndoStep)
{
    t_jmenu *menu = canvastest::make_cord_menu();
    t_object *from = box("tout", 100, 100), *to = box("tin", 100, 300);
    t_object *view = recorded_view();
    object_attr_setlong(patcher, gensym("locked"), 0);
    vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
    canvas->setBounds(0, 0, 600, 400);
    jpatcher_connectobj(patcher, from, 0, to, 0, 0, nullptr, 0);
    t_object *line = jpatcher_getpatchline(patcher, from, 0, to, 0);
    ASSERT_NE(nullptr, line);
    jpatchline_getpath(line);
    juce::Path path = vyl::editor::patchline_toolkit_path(line);
    const juce::Point<float> mid = path.getPointAlongPath(path.getLength() / 2);
    int x = 0, y = 0;
    juce::Component *content = canvas->getContentComponent();
    // The path is in canvas units, while a mouse event's position is relative to the component it
    // names, here the content component.
    canvas->canvasToComponentPosition(content, mid.x, mid.y, x, y);
    const juce::Point<float> at{float(x), float(y)};
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    canvas->mouseDown(juce::MouseEvent(mouse, at, right, 1.0f, 0, 0, 0, 0, content, content, now, at, now, 1, false));
    canvas->mouseUp(juce::MouseEvent(mouse, at, right, 1.0f, 0, 0, 0, 0, content, content, now, at, now, 1, false));
    // Equality with a single line also shows that the menu held nothing else and came up only
    // once.
    EXPECT_EQ("Clear\n", s_shown) << "the interface's cord menu";
    EXPECT_EQ(nullptr, jpatcher_getpatchline(patcher, from, 0, to, 0)) << "Clear removed the cord";
    // Undo is called just once, so a removal recorded as several steps could leave the cord
    // missing here.
    jpatchercontroller_undo(jpatcher_get_controller(patcher));
    EXPECT_NE(nullptr, jpatcher_getpatchline(patcher, from, 0, to, 0)) << "one undo brings it back";
    object_free(view);
    object_free(menu);
}

} // namespace cordmenutest
