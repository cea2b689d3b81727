// The real open panel under a display: it answers several chosen files
// as records (a chosen folder is not a file), or no list when cancelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "file_panels.h"
#include "temp_home.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/linklist.h"
#include "vyl/object.h"

namespace {

// Drives the real panel from inside its own modal loop. Each test first schedules a polling step
// with when_listed, then makes the call that opens the panel and blocks until it closes. While
// that call waits, the timer finds the dialog, searches its component tree depth first for the
// list box, and runs the step, which selects rows and presses a button by its label. The order
// cannot be reversed, since nothing after the blocking call runs while the panel is up.
template <typename T>
T *find_child(juce::Component *in)
{
    if (auto *found = dynamic_cast<T *>(in))
        return found;
    for (juce::Component *child : in->getChildren())
        if (T *found = find_child<T>(child))
            return found;
    return nullptr;
}

// Takes the first DialogWindow found counting down from the highest index, so a test must have no
// other dialog open.
juce::DialogWindow *showing_panel()
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto *panel = dynamic_cast<juce::DialogWindow *>(juce::TopLevelWindow::getTopLevelWindow(i)))
            return panel;
    return nullptr;
}

// Matches the label exactly and does nothing if no button has it. triggerClick delivers the click
// asynchronously, so the calling step returns before the panel reacts.
void press(juce::Component *in, const juce::String &label)
{
    for (juce::Component *child : in->getChildren()) {
        if (auto *button = dynamic_cast<juce::TextButton *>(child); button && button->getButtonText() == label)
            return button->triggerClick();
        press(child, label);
    }
}

/* Once the panel lists `rows` entries, or at least that many when
   `at_least` (its folder is read in the background), runs the step with
   its list; gives up after five seconds and cancels, leaving `listed` at
   what it saw. */
void when_listed(int rows, int *listed, std::function<void(juce::DialogWindow &, juce::ListBox &)> step, int tries = 0,
                 bool at_least = false)
{
    // Everything is captured by copy, including the pointer `listed`, so its target must outlive
    // the polling. The tests keep it in a local that stays alive through the blocking call.
    juce::Timer::callAfterDelay(50, [=] {
        juce::DialogWindow *panel = showing_panel();
        juce::ListBox *list = panel ? find_child<juce::ListBox>(panel) : nullptr;
        // -1 means there is no panel, list or model yet, which keeps it apart from an empty
        // folder's 0. A match with `rows` of zero or more therefore proves both pointers are set.
        const int now = list && list->getModel() ? list->getModel()->getNumRows() : -1;
        *listed = now;
        if (now == rows || (at_least && now > rows))
            return step(*panel, *list);
        // Polls numbered 0 to 100 reschedule and number 101 gives up: 102 polls of 50 ms, about
        // 5.1 seconds.
        if (tries > 100)
            return panel ? press(panel, "Cancel") : void();
        when_listed(rows, listed, step, tries + 1, at_least);
    });
}

class OpenPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the message manager on this thread before any window or timer needs it.
        juce::MessageManager::getInstance();
        startup_application();
        root = home.path() + "/panel";
        // The tests wait for three rows: "sub" and the two .vylpat files. If notes.txt were
        // offered as well, selecting every row would bring back more than the two expected
        // records.
        std::filesystem::create_directories(root + "/sub");
        std::filesystem::create_directories(root + "/device.vyo");
        for (const char *name : {"one.vylpat", "two.vylpat", "notes.txt"})
            std::ofstream(root + "/" + name) << "{}";
        char rest[MAX_PATH_CHARS] = "";
        // The trailing slash makes `root` itself the folder, leaving no file name over.
        path_frompathname((root + "/").c_str(), &folder, rest);
    }
    TempHome home;
    std::string root;
    t_pathid folder = 0;
};

TEST_F(OpenPanel, SeveralChosenFilesComeBackAsRecords)
{
    const uint32_t json = vyl_fourcc("JSON");
    int listed = 0;
    when_listed(
        3, &listed,
        [](juce::DialogWindow &panel, juce::ListBox &list) {
            // The end row is inclusive, so the row count points one past the last row; the list
            // box clamps it.
            list.selectRangeOfRows(0, list.getModel()->getNumRows());
            press(&panel, "Open");
        },
        0, true);
    t_linklist *chosen = reinterpret_cast<t_linklist *>(1);
    const long flags = vyl::app::k_panel_files | vyl::app::k_panel_several;
    ASSERT_EQ(
        vyl::app::cocoa_utils_openmultiplefiledialog("Choose", static_cast<short>(folder), &chosen, &json, 1, flags), 0)
        << "listed " << listed << " (sub, one, two)";
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(linklist_getsize(chosen), 2) << "the folder is not a file";
    std::vector<std::string> names;
    for (long k = 0; k < 2; ++k) {
        auto *item = static_cast<t_jdialog_multi_selection *>(linklist_getindex(chosen, k));
        names.push_back(item->name);
        EXPECT_EQ(item->type, json);
        EXPECT_EQ(item->path, static_cast<int16_t>(folder));
    }
    // Sorted because the order of the records is not part of what is checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"one.vylpat", "two.vylpat"}));
    // The returned list belongs to the caller, who frees it.
    object_free(chosen);
}

TEST_F(OpenPanel, CancelAnswersNoList)
{
    const uint32_t json = vyl_fourcc("JSON");
    int listed = 0;
    long editing = 0;
    when_listed(
        3, &listed,
        [&editing](juce::DialogWindow &panel, juce::ListBox &) {
            // Read while the panel is still open; the captured local is valid because the step
            // runs inside the blocking call below.
            editing = interface_editmenuoverride_enabled();
            press(&panel, "Cancel");
        },
        0, true);
    // A non-null marker that is never dereferenced: only a callee that writes null on cancel can
    // pass the check below.
    t_linklist *chosen = reinterpret_cast<t_linklist *>(1);
    EXPECT_EQ(vyl::app::cocoa_utils_openmultiplefiledialog("Choose", static_cast<short>(folder), &chosen, &json, 1,
                                                           vyl::app::k_panel_files),
              1);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(editing, 1) << "the edit commands stay on while the panel is open";
    EXPECT_EQ(interface_editmenuoverride_enabled(), 0) << "and follow the window again once it closed";
}

TEST_F(OpenPanel, TheShellsChooserAnswersAChosenFolderAsAFolderRecord)
{
    // Installing the panels changes global hook tables, so copies are taken first and put back at
    // the end.
    const t_files_hooks files_before = g_files_hooks;
    const t_appshell_hooks shell_before = g_appshell_hooks;
    vyl::app::install_file_panels();
    int listed = 0;
    when_listed(
        3, &listed,
        [](juce::DialogWindow &panel, juce::ListBox &list) {
            list.selectRow(0); // "sub": folders come first
            press(&panel, "Open");
        },
        0, true);
    t_linklist *chosen = reinterpret_cast<t_linklist *>(1);
    ASSERT_EQ(jdialog_choosefilesandfolders(&chosen, static_cast<short>(folder)), 0) << "listed " << listed;
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(linklist_getsize(chosen), 1);
    auto *item = static_cast<t_jdialog_multi_selection *>(linklist_getindex(chosen, 0));
    EXPECT_STREQ(item->name, "");
    // With files and folders both allowed, the "sub" row the first test saw left out now yields a
    // record, marked by its type and an empty name.
    EXPECT_EQ(item->type, vyl_fourcc("fold"));
    object_free(chosen);

    // Polling ends once its step has run, so the second panel needs its own schedule.
    when_listed(
        3, &listed, [](juce::DialogWindow &panel, juce::ListBox &) { press(&panel, "Cancel"); }, 0, true);
    chosen = reinterpret_cast<t_linklist *>(1);
    EXPECT_EQ(jdialog_open_dialog_multi(&chosen, static_cast<short>(folder), nullptr, 0), 1);
    EXPECT_EQ(chosen, nullptr);
    // This hook lies outside the two saved structures, so it is cleared separately.
    g_jdialog_toolkit.choosemulti = nullptr;
    g_files_hooks = files_before;
    g_appshell_hooks = shell_before;
}

} // namespace
