// The calendar popup on a desktop managed by openbox: it drops from its
// owner patcher window at the owner's right edge, 35 below its top, 240 by
// 270; a second call closes it; the view type lasts from one popup to the
// next; the owner's lock and a click outside close it; a day's menu groups
// its events by kind, and its items open their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "popup_menu.h"
#include "toolkit_application.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/calendar_boxes.h"
#include "vyl/internal/calendar_grid.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jpopupholder.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/svgcolor.h"

namespace {

// Gives each test an open patcher window to own the popup, with a fresh calendar and recent-file
// list. The popup is reached through its owner, so the owner has to outlive it.
class CalendarPopup : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        for (auto init : {jwind_initclass, jpopupholder_initclass, patcherview_initjuce, patcherview_initclass,
                          svgcolor_initclass, calendargrid_initclass, calendarstream_initclass,
                          calendarwindow_initclass, clickscreen_initclass})
            init();
        recent_init();
        calendar_open();
        owner_patcher = open_patcher_window("@defrect 200 150 500 400", &owner);
        ASSERT_NE(owner_patcher, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        // The show call is a toggle: made without this check, it would open a popup when none is
        // there. Closing comes before the owner is freed.
        if (calendarwindow_isshowing(owner))
            calendarwindow_show(owner);
        object_free(owner_patcher);
        calendar_forget();
        recent_forget();
        ToolkitApplication::TearDown();
    }
    static t_rect rect_of(t_object *view)
    {
        t_rect r{};
        double values[4] = {0, 0, 0, 0};
        // The attribute holds x, y, width and height, in that order.
        object_attr_getdouble_array(view, gensym("rect"), 4, values);
        r = {values[0], values[1], values[2], values[3]};
        return r;
    }

    t_object *owner_patcher = nullptr;
    t_object *owner = nullptr;
};

TEST_F(CalendarPopup, OpensAtTheOwnersRightEdgeAndClosesOnASecondCall)
{
    const t_rect o = rect_of(owner);
    // Answers 1 when the call opened the popup and 0 when it closed it.
    EXPECT_EQ(calendarwindow_show(owner), 1);
    EXPECT_TRUE(calendarwindow_isshowing(owner));
    t_object *popup = calendarwindow_patcherview(owner);
    ASSERT_NE(popup, nullptr);
    // It grows in from its top edge.
    dispatch_until([&] { return rect_of(popup).height == 270; });
    const t_rect p = rect_of(popup);
    EXPECT_EQ(p.width, 240);
    EXPECT_EQ(p.height, 270);
    // The right edges line up: an owner at x 200 and 500 wide puts the popup at 460. With its top
    // at 150, the popup starts at 185.
    EXPECT_EQ(p.x, o.x + o.width - 240);
    EXPECT_EQ(p.y, o.y + 35);
    EXPECT_EQ(calendarwindow_show(owner), 0);
    EXPECT_FALSE(calendarwindow_isshowing(owner));
}

TEST_F(CalendarPopup, TheOwnersLockAndAClickOutsideCloseIt)
{
    ASSERT_EQ(calendarwindow_show(owner), 1);
    // Flips the lock whichever way it stood, since the change closes the popup and not a
    // particular value.
    object_attr_setlong(owner, gensym("locked"), 1 - object_attr_getlong(owner, gensym("locked")));
    EXPECT_FALSE(calendarwindow_isshowing(owner));
    ASSERT_EQ(calendarwindow_show(owner), 1);
    // Sends the message for a click elsewhere directly, so the test needs no real pointer.
    object_method(calendarwindow_find(owner), gensym("clickinscreen"));
    EXPECT_FALSE(calendarwindow_isshowing(owner));
}

TEST_F(CalendarPopup, TheStreamViewLastsFromOnePopupToTheNext)
{
    ASSERT_EQ(calendarwindow_show(owner), 1);
    EXPECT_EQ(calendarwindow_viewtype(), 0);
    t_object *x = calendarwindow_find(owner);
    t_object *stream_tab = calendarwindow_tab(owner, 1);
    ASSERT_NE(stream_tab, nullptr);
    object_method(x, gensym("clickscreen_mousedown"), stream_tab, owner, nullptr, nullptr);
    EXPECT_EQ(calendarwindow_viewtype(), 1);
    // The first call closes the popup and the next one makes a new one, so the view type must have
    // been kept outside the popup.
    calendarwindow_show(owner);
    ASSERT_EQ(calendarwindow_show(owner), 1);
    EXPECT_EQ(calendarwindow_viewtype(), 1);
    EXPECT_EQ(object_attr_getlong(calendarwindow_box(owner, gensym("calendarstream")), gensym("hidden")), 0);
    EXPECT_EQ(object_attr_getlong(calendarwindow_box(owner, gensym("calendargrid")), gensym("hidden")), 1);
    // Back to the grid, because the view type would otherwise carry over into later tests, and
    // this one expects to start at 0.
    object_method(calendarwindow_find(owner), gensym("clickscreen_mousedown"), calendarwindow_tab(owner, 0), owner,
                  nullptr, nullptr);
    EXPECT_EQ(calendarwindow_viewtype(), 0);
}

TEST_F(CalendarPopup, ADaysMenuGroupsItsEventsAndItsItemsOpenTheirFiles)
{
    const std::string doc = home.file("menu.vylpat", "{}");
    calendar_addevent(doc.c_str(), "menu.vylpat", gensym("JSON"), gensym("document"));
    ASSERT_EQ(calendarwindow_show(owner), 1);
    t_object *x = calendarwindow_find(owner);
    t_datetime today;
    // Taken from the calendar's own clock, so the day asked for is the day the event was filed
    // under.
    systime_secondstodate(calendar_now(), &today);
    t_jpopupmenu *menu = nullptr;
    object_method(x, gensym("calendarmenu"), &today, &menu);
    ASSERT_NE(menu, nullptr) << "a day with a document";
    std::vector<std::string> shown;
    // Writes each entry as text: headers get "# " in front, and an id is added only when it is not
    // 0. The first file thus reads "menu.vylpat 1".
    for (juce::PopupMenu::MenuItemIterator it(*jpopupmenu_getjucemenu(menu)); it.next();)
        shown.push_back((it.getItem().isSectionHeader ? "# " : "") + it.getItem().text.toStdString() +
                        (it.getItem().itemID ? " " + std::to_string(it.getItem().itemID) : ""));
    EXPECT_EQ(shown, (std::vector<std::string>{"# Documents", "menu.vylpat 1"}));
    // The hook's lambda captures nothing, so it reaches the local vector through a static pointer.
    // The former hook is put back before the vector goes away.
    static std::vector<std::string> *s_opened = nullptr;
    std::vector<std::string> opened;
    s_opened = &opened;
    const auto kept = g_files_hooks.file_open;
    g_files_hooks.file_open = [](const char *name, short) { s_opened->push_back(name); };
    // The chosen item's id travels as a pointer-sized argument; 1 is the file's entry from the
    // list above.
    object_method(x, gensym("menuresult"), reinterpret_cast<void *>(t_atom_long(1)));
    EXPECT_EQ(opened, std::vector<std::string>{"menu.vylpat"});
    // Used again, the file's event is replaced: the old one is forgotten.
    calendar_addevent(doc.c_str(), "menu.vylpat", gensym("JSON"), gensym("document"));
    object_method(x, gensym("menuresult"), reinterpret_cast<void *>(t_atom_long(1)));
    EXPECT_EQ(opened.size(), 1u) << "an item of a menu older than the event";
    jpopupmenu_destroy(menu);
    // The calendar is asked for a new menu, as the items of the old one refer to an event that is
    // gone.
    menu = nullptr;
    object_method(x, gensym("calendarmenu"), &today, &menu);
    ASSERT_NE(menu, nullptr);
    std::filesystem::remove(doc);
    object_method(x, gensym("menuresult"), reinterpret_cast<void *>(t_atom_long(1)));
    EXPECT_EQ(opened.size(), 1u) << "a deleted file opens nothing";
    g_files_hooks.file_open = kept;
    jpopupmenu_destroy(menu);

    t_datetime other = today;
    // Another day of the same month: 1 becomes 2 and any other day becomes 1, both of which each
    // month has.
    other.day = today.day == 1 ? 2 : 1;
    // Starts as a non-null value that is never followed, so a null afterwards proves that the
    // method wrote it.
    menu = reinterpret_cast<t_jpopupmenu *>(1);
    object_method(x, gensym("calendarmenu"), &other, &menu);
    EXPECT_EQ(menu, nullptr) << "a day without events has no menu";
}

} // namespace
