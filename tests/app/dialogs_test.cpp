// The shell's dialogs over the panels and windows given to them (here
// recorders): what each answers when chosen, cancelled or suppressed, what
// reaches the caller's outputs, and the files layer's text question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vyl/internal/dialogs.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jdialog.h"
#include "vyl/memory.h"

namespace {

// What the three panel recorders return: 0 stands for a choice and fills their outputs, any other
// value is handed back with the outputs untouched.
long s_panel_answer = 0;
// The flags the last several-files question came with; -1 means it was not asked.
long s_choose = -1;

// The paths -5, -6 and -7 differ from panel to panel, so a test can tell which one answered.
long open_panel(char *name, short *path, uint32_t *type, const uint32_t *, short, short, const char *, const char *)
{
    if (s_panel_answer != 0)
        return s_panel_answer;
    std::strcpy(name, "chosen.txt");
    *path = -5;
    *type = 0x54455854; // 'TEXT'
    return 0;
}

// Gives the default name back as the chosen one, which shows that the caller's default reached the
// panel.
long save_panel(char *name, short *path, uint32_t *, const uint32_t *, short, short, const char *defaultname,
                const char *, const char *, long)
{
    if (s_panel_answer != 0)
        return s_panel_answer;
    std::strcpy(name, defaultname);
    *path = -6;
    return 0;
}

long folder_panel(short *path, short)
{
    if (s_panel_answer != 0)
        return s_panel_answer;
    *path = -7;
    return 0;
}

long s_text_answer = 1;

// Only answer 1 produces a text. It is allocated with sysmem_newptr because the receiver frees it
// with sysmem_freeptr: "abc" becomes "abc typed", 9 characters and a terminator.
long text_dialog(const char *, const char *text, long, char **result)
{
    if (s_text_answer == 1 && result) {
        const std::string typed = std::string(text) + " typed";
        *result = sysmem_newptr(static_cast<t_ptr_size>(typed.size() + 1));
        std::memcpy(*result, typed.c_str(), typed.size() + 1);
    }
    return s_text_answer;
}

// Notes the flags and answers as a cancelled question, with the list set to null.
long choose_multi(t_linklist **list, short, long choose, const t_fourcc *, long)
{
    s_choose = choose;
    *list = nullptr;
    return 1;
}

// The hooks are global tables shared by the whole program, so they are copied before the recorders
// go in and put back whole afterwards. That also takes out the ask_text hook one test installs.
class ShellDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_files = g_files_hooks;
        saved_toolkit = g_jdialog_toolkit;
        g_files_hooks.dialog_getfile = open_panel;
        g_files_hooks.dialog_savefile = save_panel;
        g_files_hooks.dialog_choosefolder = folder_panel;
        // The null entry leaves the toolkit without a name and password window, which the last
        // test relies on.
        g_jdialog_toolkit = {text_dialog, nullptr, choose_multi};
        s_panel_answer = 0;
        s_text_answer = 1;
        s_choose = -1;
    }
    void TearDown() override
    {
        // Suppression is global too, and is lifted here even when a failed assertion ends a test
        // early.
        dialog_setsuppress(0);
        g_files_hooks = saved_files;
        g_jdialog_toolkit = saved_toolkit;
    }
    t_files_hooks saved_files;
    t_jdialog_toolkit saved_toolkit;
};

TEST_F(ShellDialogs, FileChoosersAnswerChosenCancelledOrSuppressed)
{
    char name[512] = "";
    short path = 0;
    t_fourcc type = 0;
    EXPECT_EQ(jdialog_getfile(name, &path, &type, nullptr, 0, 0, 0, "Open"), 0);
    EXPECT_STREQ(name, "chosen.txt");
    EXPECT_EQ(path, -5);
    EXPECT_EQ(type, 0x54455854u);
    EXPECT_EQ(jdialog_choosefolder(&path, 0), 0);
    EXPECT_EQ(path, -7);
    EXPECT_EQ(jdialog_savefile(name, &path, &type, nullptr, 0, 0, "new.txt"), 0);
    EXPECT_STREQ(name, "new.txt");
    EXPECT_EQ(path, -6);

    // The same cancelled answer comes out in two ways: the file and folder choosers pass the 1 on,
    // while saving turns it into -1.
    s_panel_answer = 1;
    EXPECT_EQ(jdialog_getfile(name, &path, &type, nullptr, 0, 0, 0, "Open"), 1);
    EXPECT_EQ(jdialog_choosefolder(&path, 0), 1);
    EXPECT_EQ(jdialog_savefile(name, &path, &type, nullptr, 0, 0, "x"), -1) << "a cancelled save is -1";

    // The panels would answer with a choice again, so unchanged values below show that suppression
    // kept the panels' answers from the caller.
    s_panel_answer = 0;
    dialog_setsuppress(1);
    std::strcpy(name, "keep");
    path = 3;
    type = 4;
    EXPECT_EQ(jdialog_getfile(name, &path, &type, nullptr, 0, 0, 0, "Open"), -1);
    EXPECT_EQ(jdialog_choosefolder(&path, 0), -1);
    EXPECT_EQ(jdialog_savefile(name, &path, &type, nullptr, 0, 0, "x"), -1);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(path, 3);
    EXPECT_EQ(type, 4u);
}

TEST_F(ShellDialogs, TextQuestionAndTheFilesLayersAskText)
{
    char *result = nullptr;
    EXPECT_EQ(jdialog_showtext("Name?", "abc", 0, &result), 1);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "abc typed");
    sysmem_freeptr(result);
    s_text_answer = 2;
    EXPECT_EQ(jdialog_showtext("Name?", "abc", 0, &result), 2) << "No";
    // Answers 1 and 2 pass through as they are; 7 stands for any value outside them.
    s_text_answer = 7;
    EXPECT_EQ(jdialog_showtext("Name?", "abc", 0, &result), 0) << "anything else is 0";

    // From here the files layer's question goes through the same text recorder.
    jdialog_install_asktext();
    s_text_answer = 1;
    // Room for 5 bytes and the terminator. Two characters of 2 bytes plus " typed" make 10 bytes,
    // cut to the 4 and a blank. With three characters the fifth byte would split the last one, so
    // the cut falls back to 4.
    char answer[6] = "";
    EXPECT_EQ(g_files_hooks.ask_text("Settings Filename", "\xc3\xa9\xc3\xa9", answer, sizeof answer), 1);
    EXPECT_STREQ(answer, "\xc3\xa9\xc3\xa9 ") << "cut to the buffer";
    EXPECT_EQ(g_files_hooks.ask_text("Settings Filename", "\xc3\xa9\xc3\xa9\xc3\xa9", answer, sizeof answer), 1);
    EXPECT_STREQ(answer, "\xc3\xa9\xc3\xa9") << "never inside a character";
    s_text_answer = 2;
    // The files layer gets 0 for the answer 2, which jdialog_showtext itself passes on.
    EXPECT_EQ(g_files_hooks.ask_text("Settings Filename", "x", answer, sizeof answer), 0);

    dialog_setsuppress(1);
    s_text_answer = 1;
    // Cleared so that the null check below speaks for the suppressed call alone; the recorder
    // would have answered 1 with a text.
    result = nullptr;
    EXPECT_EQ(jdialog_showtext("Name?", "abc", 0, &result), 0);
    EXPECT_EQ(result, nullptr);
}

TEST_F(ShellDialogs, SeveralFilesChoosersAreNeverSuppressed)
{
    dialog_setsuppress(1);
    // A marker that is never followed: the list reads as null afterwards only if the call wrote to
    // it.
    t_linklist *list = reinterpret_cast<t_linklist *>(1);
    EXPECT_EQ(jdialog_open_dialog_multi(&list, 0, nullptr, 0), 1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(s_choose, JDIALOG_CHOOSE_FILES | JDIALOG_CHOOSE_MANY) << "asked although suppressed";
    // The type list decides what may be chosen: none gives files, the folder code alone gives
    // folders, and both codes give both. Only the call without types also allows many.
    const t_fourcc fold = 0x666f6c64, text = 0x54455854;
    const t_fourcc folders[] = {fold};
    jdialog_open_dialog_multi(&list, 0, folders, 1);
    EXPECT_EQ(s_choose, JDIALOG_CHOOSE_FOLDERS);
    const t_fourcc both[] = {text, fold};
    jdialog_open_dialog_multi(&list, 0, both, 2);
    EXPECT_EQ(s_choose, JDIALOG_CHOOSE_FILES | JDIALOG_CHOOSE_FOLDERS);
    EXPECT_EQ(jdialog_choosefilesandfolders(&list, 0), 1);
    EXPECT_EQ(s_choose, JDIALOG_CHOOSE_FILES | JDIALOG_CHOOSE_FOLDERS | JDIALOG_CHOOSE_MANY);
}

TEST_F(ShellDialogs, NameAndPasswordWithoutAWindowChangesNothing)
{
    // One-letter contents rather than empty ones, so that clearing the buffers would show as well
    // as filling them.
    char name[512] = "n", password[512] = "p";
    EXPECT_EQ(jdialog_getnameandpassword(name, password), 0);
    EXPECT_STREQ(name, "n");
    EXPECT_STREQ(password, "p");
}

} // namespace
