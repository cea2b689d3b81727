// The file dialogs with the application's panels replaced by a scripted
// stand-in that answers a chosen folder or a cancel: suppression, keys
// remembering folders (and a cancelled save forgetting its key at the next
// save of the file), the folder dialog starting where the last one ended,
// and the legacy save dialog's compact choice.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "path_internal.h"
#include "temp_home.h"
#include "vyl/internal/dialogpaths.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/fileformat.h"

namespace {

/* What the stand-in panels saw and will answer. */
struct Script {
    long answer = 0;         // 0 confirms, non-zero cancels
    short folder = 0;        // the folder the user picks
    const char *name = "";   // the file the user picks
    uint32_t type = 0;       // the type the user picks in a save panel (0: keep)
    // Gains one entry per panel call, so back() is the start folder of the latest dialog.
    std::vector<short> starts;
    int calls = 0;
};
// Global because the hooks are plain function pointers without a context argument. SetUp resets it
// for each test.
Script g_script;

// On a cancel the name and path outputs are left as they came in; the type is never touched here.
long scripted_open(char *name, short *path, uint32_t *, const uint32_t *, short, short start, const char *,
                   const char *)
{
    ++g_script.calls;
    g_script.starts.push_back(start);
    if (g_script.answer == 0) {
        std::strcpy(name, g_script.name);
        *path = g_script.folder;
    }
    return g_script.answer;
}

// Like scripted_open, but a non-zero scripted type replaces the caller's type. With 0 the type
// passed in stays, as when a user confirms without changing the format.
long scripted_save(char *name, short *path, uint32_t *type, const uint32_t *, short, short start, const char *,
                   const char *, const char *, long)
{
    ++g_script.calls;
    g_script.starts.push_back(start);
    if (g_script.answer == 0) {
        std::strcpy(name, g_script.name);
        *path = g_script.folder;
        if (g_script.type)
            *type = g_script.type;
    }
    return g_script.answer;
}

// Shares the call counter and the list of starts with the other two panels, so a test can count
// panels of all kinds together.
long scripted_folder(short *path, short start)
{
    ++g_script.calls;
    g_script.starts.push_back(start);
    if (g_script.answer == 0)
        *path = g_script.folder;
    return g_script.answer;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        vylapp_initclass();
        std::filesystem::create_directories(prefs);
        for (const std::string &f : {patches, sounds})
            std::filesystem::create_directories(f);
        fileutils_init();
        g_script = Script();
        g_files_hooks.dialog_getfile = scripted_open;
        g_files_hooks.dialog_savefile = scripted_save;
        g_files_hooks.dialog_choosefolder = scripted_folder;
    }
    // The hooks and the suppression flag are global and outlive the fixture. Without this reset a
    // test in the same program could meet a scripted panel or find its dialogs suppressed.
    void TearDown() override
    {
        g_files_hooks.dialog_getfile = nullptr;
        g_files_hooks.dialog_savefile = nullptr;
        g_files_hooks.dialog_choosefolder = nullptr;
        dialog_setsuppress(0);
    }
    short folder_of(const std::string &posix)
    {
        char filename[MAX_PATH_CHARS] = "";
        t_pathid path = 0;
        EXPECT_EQ(path_frompathname((posix + "/").c_str(), &path, filename), 0);
        return path;
    }
    // Saves first, so the text returned reflects the folders remembered at this moment and not an
    // earlier save.
    std::string saved_file()
    {
        fileutils_saveprefs();
        std::ifstream in(prefs + "/vyldialogpaths.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Declared first because patches and sounds call home.path() in their initializers, which run
    // in declaration order.
    TempHome home;
    std::string prefs = vyl::files::preferences_folder();
    std::string patches = home.path() + "/patches";
    std::string sounds = home.path() + "/sounds";
};

TEST_F(Dialogs, SuppressionAnswersCancelledAndStoresNothing)
{
    dialog_setsuppress(1);
    // A key is set so that the last check can tell a suppressed dialog from one that recorded a
    // folder under it.
    dialog_setkey(vyl_fourcc("SUPP"));
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    // The result is 1, the same answer a cancelled panel gives, so callers need no separate case
    // for suppression.
    EXPECT_EQ(open_dialog(name, &path, &type, nullptr, 0), 1);
    EXPECT_EQ(getfolder(&path), 1);
    EXPECT_EQ(saveasdialog_extended(name, &path, &type, nullptr, 0), 1);
    EXPECT_EQ(g_script.calls, 0) << "no panel was shown";
    EXPECT_EQ(fileutils_getdialogpath(vyl_fourcc("SUPP"), &path), -1);
}

TEST_F(Dialogs, WithoutPanelsEveryDialogIsCancelled)
{
    // Overrides the hook SetUp installed. With no open panel the dialog reports 1 and does not
    // call through the null pointer.
    g_files_hooks.dialog_getfile = nullptr;
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    EXPECT_EQ(open_dialog(name, &path, &type, nullptr, 0), 1);
}

TEST_F(Dialogs, AKeyRemembersTheFolderAndACancelledSaveForgetsIt)
{
    // An earlier run remembered a folder under 'PATC'.
    fileutils_savedialogpath(vyl_fourcc("PATC"), folder_of(sounds), 0);
    dialog_setkey(vyl_fourcc("PATC"));
    // The scripted choice differs from the folder already remembered, so the start folder (sounds)
    // and the stored result (patches) cannot be confused.
    g_script.folder = folder_of(patches);
    g_script.name = "a.vylpat";
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    t_fourcc type = 0;
    ASSERT_EQ(open_dialog(name, &path, &type, nullptr, 0), 0);
    EXPECT_EQ(g_script.starts.back(), folder_of(sounds)) << "the open dialog starts where the key's last one ended";
    EXPECT_STREQ(name, "a.vylpat");
    short remembered = 0;
    ASSERT_EQ(fileutils_getdialogpath(vyl_fourcc("PATC"), &remembered), 0);
    // The confirmed choice has replaced sounds under the key.
    EXPECT_EQ(remembered, folder_of(patches));
    EXPECT_NE(saved_file().find("setdialogpath PATC"), std::string::npos);

    // A cancelled save dialog under the key: the key is not written.
    dialog_setkey(vyl_fourcc("PATC"));
    g_script.answer = 1;
    const t_fourcc types[] = {vyl_fourcc("JSON")};
    std::strcpy(name, "b.vylpat");
    EXPECT_NE(saveasdialog_extended(name, &path, &type, types, 1), 0);
    // The search is case-sensitive, so the folder name "patches" in the file could not match
    // "PATC".
    EXPECT_EQ(saved_file().find("PATC"), std::string::npos);
    EXPECT_EQ(dialog_getkey(), 0u) << "a key lasts for one dialog";
}

TEST_F(Dialogs, TheFolderDialogStartsWhereTheLastOneEnded)
{
    short path = 0;
    // Four calls are traced: the first picks sounds, the second starts in sounds and picks
    // patches, the third starts in patches and is cancelled, and the fourth still starts in
    // patches.
    g_script.folder = folder_of(sounds);
    ASSERT_EQ(getfolder(&path), 0);
    EXPECT_EQ(path, folder_of(sounds));
    g_script.folder = folder_of(patches);
    ASSERT_EQ(getfolder(&path), 0);
    EXPECT_EQ(g_script.starts.back(), folder_of(sounds));
    g_script.answer = 1;
    EXPECT_EQ(getfolder(&path), 1);
    EXPECT_EQ(g_script.starts.back(), folder_of(patches));
    EXPECT_EQ(getfolder(&path), 1);
    EXPECT_EQ(g_script.starts.back(), folder_of(patches)) << "a cancelled choice leaves the folder remembered";
}

TEST_F(Dialogs, TheLegacySaveDialogReportsTheCompactChoice)
{
    char name[MAX_PATH_CHARS] = "x";
    short path = 0;
    // Starts at 1, a value neither choice reports, so both results below must have been written by
    // the dialog: 2 for 'vylb' and 0 for 'TEXT'.
    short compact = 1;
    g_script.folder = folder_of(patches);
    g_script.name = "x.pat";
    g_script.type = vyl_fourcc("vylb");
    ASSERT_EQ(saveas_dialog(name, &path, &compact), 0);
    EXPECT_EQ(compact, 2);
    g_script.type = vyl_fourcc("TEXT");
    ASSERT_EQ(saveas_dialog(name, &path, &compact), 0);
    EXPECT_EQ(compact, 0);
    // The one-shot save folder is used by one save dialog.
    saveasdialog_pathset(folder_of(sounds), 1);
    // The compact output is optional; null is accepted when the caller does not need the choice.
    saveas_dialog(name, &path, nullptr);
    EXPECT_EQ(g_script.starts.back(), folder_of(sounds));
    saveas_dialog(name, &path, nullptr);
    // With the one-shot folder spent and no key set, the panel gets start folder 0.
    EXPECT_EQ(g_script.starts.back(), 0);
}

} // namespace
