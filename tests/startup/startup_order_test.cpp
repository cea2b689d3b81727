// The application's start-up phases and shutdown, run whole in a child
// process each (they start the timer thread, read and write the user's
// files and set the locale): the system log from "Vyl is starting" to
// "Vyl is quitting", safe mode, the preferences and remembered dialog
// folders read at start-up and written at shutdown, and the search-path
// slots' unsaved edits written at shutdown by an edition with a slot file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/dialogpaths.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/pathslot.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/vyl.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/types.h"

namespace {

class StartupOrder : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    std::string prefs()
    {
        return home.path() + "/.config/" VYL_MAKER_FOLDER "/" + path_uservylfoldername() + "/Settings";
    }
    TempHome home;
};

/* The index of the first log line that starts with the text; -1 if none. */
long line_of(const std::vector<std::string> &lines, const std::string &start)
{
    for (size_t k = 0; k < lines.size(); ++k)
        if (lines[k].rfind(start, 0) == 0)
            return static_cast<long>(k);
    return -1;
}

std::vector<std::string> &heard()
{
    static std::vector<std::string> steps;
    return steps;
}

void hear_step(const char *list, const char *step)
{
    heard().push_back(std::string(list) + " " + step);
}

void quit_task(void *name)
{
    heard().push_back(static_cast<const char *>(name));
}

long count_of(const std::string &list)
{
    long n = 0;
    for (const std::string &step : heard())
        n += step.rfind(list + " ", 0) == 0;
    return n;
}

long index_of(const std::string &step)
{
    for (size_t k = 0; k < heard().size(); ++k)
        if (heard()[k] == step)
            return static_cast<long>(k);
    return -1;
}

/* Runs the three lists whole: 0 when every step and quit task ran where
   it belongs, else the number of the first thing that did not. */
int run_every_list()
{
    startup_setsteplistener(hear_step);
    vyl_early_startup();
    vyl_startup();
    for (const char *task : {"A", "B", "C"})
        quittask_install(as_method(quit_task), const_cast<char *>(task));
    t_atom_long audio = 0;
    t_atom_long midi = 0;
    t_atom_long extra = -1;
    plug_getoptions(&audio, &midi, &extra);
    vyl_shutdown();
    const long closed = index_of("shutdown sched_close");
    const long console = index_of("shutdown systhread_shutdown");
    if (count_of("early") != 19 || count_of("main") != 27 || count_of("shutdown") != 13 ||
        index_of("shutdown unibrowser_communicator_shutdown") != index_of("shutdown object_refpage_free") + 1 ||
        index_of("shutdown project_shutdown") != index_of("shutdown unibrowser_communicator_shutdown") + 1)
        return 1;
    if (!(closed < index_of("C") && index_of("C") < index_of("B") && index_of("B") < index_of("A") &&
          index_of("A") < console))
        return 2;
    if (audio != 1 || midi != 1 || extra != 0)
        return 3;
    return vylversion() == 0x81B ? 0 : 4;
}

TEST_F(StartupOrder, EveryStepRunsInItsListAndQuitTasksRunLastFirstBetweenTheSchedulerAndTheConsole)
{
    EXPECT_EXIT(std::exit(run_every_list()), ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupOrder, TheSystemLogFromStartToQuit)
{
    EXPECT_EXIT(
        {
            LogCapture log;
            vyl_early_startup();
            if (vyl_startup() != 0)
                std::exit(1);
            vyl_shutdown();
            std::vector<std::string> lines = log.lines();
            long starting = line_of(lines, "Vyl is starting: Version ");
            long language = line_of(lines, "code: ");
            long quitting = line_of(lines, "Vyl is quitting\n");
            std::exit(starting == 0 && language > starting && quitting == static_cast<long>(lines.size()) - 1 &&
                              line_of(lines, "Vyl: safemode enabled") < 0
                          ? 0
                          : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// Option is Alt and Control is Super; the Ctrl key is Command.
TEST_F(StartupOrder, ShiftOptionAndControlHeldAtLaunchIsSafeMode)
{
    EXPECT_EXIT(
        {
            LogCapture log;
            modifierkeys_setheld(MODIFIERKEYS_SHIFT | MODIFIERKEYS_ALT | MODIFIERKEYS_SUPER);
            vyl_early_startup();
            std::exit(g_vyl_safemode == 1 && line_of(log.lines(), "Vyl: safemode enabled\n") == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            modifierkeys_setheld(MODIFIERKEYS_SHIFT | MODIFIERKEYS_SUPER);
            vyl_early_startup();
            std::exit(g_vyl_safemode == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "two of the three keys are not enough";
    EXPECT_EXIT(
        {
            modifierkeys_setheld(MODIFIERKEYS_SHIFT | MODIFIERKEYS_ALT | MODIFIERKEYS_CONTROL);
            vyl_early_startup();
            std::exit(g_vyl_safemode == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "Ctrl is Command, not Control";
}

TEST_F(StartupOrder, PreferencesAndDialogFoldersAreReadAtStartAndWrittenAtShutdown)
{
    std::filesystem::create_directories(prefs());
    std::filesystem::create_directories(home.path() + "/patches");
    std::ofstream(prefs() + "/vylpreferences.vylpref") << R"({"preferences": {"wiggletime": 123}})";
    std::ofstream(prefs() + "/vyldialogpaths.txt") << "vyl setdialogpath ab " << home.path() << "/patches;\n";
    EXPECT_EXIT(
        {
            vyl_early_startup();
            vyl_startup();
            bool restored = preferences_getlong("wiggletime") == 123;
            short remembered = 0;
            bool folder = fileutils_getdialogpath(vyl_fourcc("ab  "), &remembered) == 0 && remembered != 0;
            preferences_setlong("wiggletime", 200);
            vyl_shutdown();
            // The child runs in a home of its own: what it wrote is read here.
            bool saved = file_contents(prefs() + "/vylpreferences.vylpref").find("\"wiggletime\" : 200") !=
                         std::string::npos;
            bool written = file_contents(prefs() + "/vyldialogpaths.txt").find("setdialogpath ab") !=
                           std::string::npos;
            std::exit(!restored ? 1 : !folder ? 2 : !saved ? 3 : !written ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The File Preferences window's edits are not saved as they are made; the
// shutdown writes the slots, in an edition that keeps a slot file only.
TEST_F(StartupOrder, SlotEditsAreWrittenAtShutdownOnlyByAnEditionWithASlotFile)
{
    const std::string mine = home.path() + "/mine";
    std::filesystem::create_directories(mine);
    for (const bool full : {false, true}) {
        std::filesystem::remove(prefs() + "/vylsearchpaths.txt");
        EXPECT_EXIT(
            {
                vyl_early_startup();
                vyl_startup();
                if (full)
                    g_vyl_target_flags |= VYL_EDITION_FULL;
                pathslot_addslot(nullptr, 5, gensym(mine.c_str()), PATHSLOT_RECURSIVE, gensym("Mine"), 0);
                pathslot_setname(nullptr, 5, gensym("Renamed"));
                const bool early = std::filesystem::exists(prefs() + "/vylsearchpaths.txt");
                vyl_shutdown();
                const std::string text = file_contents(prefs() + "/vylsearchpaths.txt");
                const bool written = text.find("setsearchpath 5") != std::string::npos &&
                                     text.find("Renamed") != std::string::npos;
                std::exit(early ? 1 : written != full ? 2 : 0);
            },
            ::testing::ExitedWithCode(0), "")
            << (full ? "full edition" : "this system's edition");
    }
}

} // namespace
