// Remembered dialog folders: read from "vyldialogpaths.txt" through the
// application object's "setdialogpath" message, keys cut or padded to four
// characters, and written back without cancelled keys or vanished folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_home.h"
#include "vyl/internal/dialogpaths.h"
#include "vyl/internal/loader.h"
#include "vyl/pathobject.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/fileformat.h"

namespace {

// Each test gets a fresh fixture, and with it a new TempHome, new folders and a preferences file
// that does not exist until the test writes or saves one.
class DialogPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        vylapp_initclass();
        std::filesystem::create_directories(prefs);
        std::filesystem::create_directories(patches);
        std::filesystem::create_directories(sounds);
    }
    std::string read_back()
    {
        std::ifstream in(prefs + "/vyldialogpaths.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // EXPECT is used because gtest's fatal ASSERT macros cannot appear in a function that returns
    // a value.
    short folder_of(const std::string &posix)
    {
        char filename[MAX_PATH_CHARS] = "";
        t_pathid path = 0;
        EXPECT_EQ(path_frompathname(posix.c_str(), &path, filename), 0);
        return path;
    }

    // Must stay the first member: the strings below are initialized in declaration order and call
    // home.path().
    TempHome home;
    std::string prefs = home.path() + "/.config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings";
    std::string patches = home.path() + "/patches";
    std::string sounds = home.path() + "/sounds";
};

TEST_F(DialogPaths, LinesAreRememberedUnderFourCharacterKeys)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before fileutils_init reads it. The three lines cover a key shorter than four characters, a
    // longer one and a folder that was not created.
    std::ofstream(prefs + "/vyldialogpaths.txt") << "vyl setdialogpath ab " << patches << ";\n"
                                                 << "vyl setdialogpath soundfiles " << sounds << ";\n"
                                                 << "vyl setdialogpath gone " << home.path() << "/nothere;\n";
    fileutils_init();
    short path = 0;
    // "ab" was padded with two spaces; below, "soundfiles" was cut to "soun". Lookups must use the
    // four-character form.
    ASSERT_EQ(fileutils_getdialogpath(vyl_fourcc("ab  "), &path), 0);
    EXPECT_EQ(path, folder_of(patches));
    ASSERT_EQ(fileutils_getdialogpath(vyl_fourcc("soun"), &path), 0);
    EXPECT_EQ(path, folder_of(sounds));
    EXPECT_EQ(fileutils_getdialogpath(vyl_fourcc("gone"), &path), -1) << "a folder that no longer resolves";
}

TEST_F(DialogPaths, SavingLeavesOutCancelledKeys)
{
    std::ofstream(prefs + "/vyldialogpaths.txt") << "vyl setdialogpath ab " << patches << ";\n"
                                                 << "vyl setdialogpath PATC " << sounds << ";\n";
    fileutils_init();
    // The last argument marks the cancel; the folder passed with it is 0.
    fileutils_savedialogpath(vyl_fourcc("PATC"), 0, 1); // a cancelled save dialog
    fileutils_saveprefs();
    const std::string text = read_back();
    // rfind with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(text.rfind("vyl setdialogpath ab ", 0), 0u) << text;
    EXPECT_EQ(text.find("PATC"), std::string::npos) << text;

    fileutils_init(); // the written file reads back
    short path = 0;
    ASSERT_EQ(fileutils_getdialogpath(vyl_fourcc("ab  "), &path), 0);
    EXPECT_EQ(path, folder_of(patches));
    // The cancelled key is also unknown after reloading, not merely hidden until the next start.
    EXPECT_EQ(fileutils_getdialogpath(vyl_fourcc("PATC"), &path), -1);
}

} // namespace
