// Translation files: the CSV and quoted-pairs readers, and the start-up's
// choice of a translation folder by the preference files.  The choice is
// made once per process, so each start-up case runs in a child process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "path_internal.h"
#include "temp_home.h"
#include "translation_internal.h"
#include "vyl/internal/console.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/vyl.h"

namespace {

// Feeds literal texts to translation_readcsv and translation_readpairs and reads the pairs back
// out of a hashtab, then runs translation_init against a folder tree built under a temporary home.
// The reader tests work on a table made fresh for each test. The start-up tests lay out folders
// and preference files first and then initialise inside an EXPECT_EXIT child, whose exit code
// carries the verdict back, so the translation loaded there never reaches the parent process.
class TranslationFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = hashtab_new(0);
        // The values are symbols cast to t_object *, not objects, so the table is flagged as
        // holding plain data before a reader fills it.
        hashtab_flags(table, OBJ_FLAG_DATA);
    }
    void TearDown() override { object_free(table); }
    // The translation of an English text, or "(none)".
    std::string of(const char *english)
    {
        t_object *value = nullptr;
        // A missing key must stay distinct from a key that maps to the empty text, which some
        // cases below expect.
        if (hashtab_lookup(table, gensym(english), &value) != 0)
            return "(none)";
        return reinterpret_cast<t_symbol *>(value)->s_name;
    }
    t_hashtab *table = nullptr;
};

TEST_F(TranslationFile, CsvLines)
{
    // The Broken line leaves its quote open and the second Save line comes right after it, so
    // finding Speichern also shows that an open quote ends with its line instead of swallowing the
    // next.
    translation_readcsv("\"Open\",\"Öffnen\"\n"
                        "Save,ignored,Sichern\n"
                        "Close,\n"
                        "\"Say \"\"hi\"\"\",\"Sag \"\"hallo\"\"\"\n"
                        "\"a, b\",\"x, y\"\n"
                        "Esc,back\\\\slash\\\"q\n"
                        "Broken,\"never closed\n"
                        "Save,Speichern\r\n"
                        "Last,Letzte",
                        table);
    EXPECT_EQ(of("Open"), "Öffnen");
    EXPECT_EQ(of("Save"), "Speichern") << "a later line replaces an earlier one; CR LF ends a line too";
    EXPECT_EQ(of("Close"), "") << "a word and a comma map to the empty text";
    EXPECT_EQ(of("Say \"hi\""), "Sag \"hallo\"");
    EXPECT_EQ(of("a, b"), "x, y");
    // Outside quotes a backslash escapes the character after it: the two backslashes read give
    // one, and the backslash before the quote disappears.
    EXPECT_EQ(of("Esc"), "back\\slash\"q");
    EXPECT_EQ(of("Broken"), "") << "an unterminated quote drops the last field";
    EXPECT_EQ(of("Last"), "Letzte") << "the last line needs no line feed";
}

TEST_F(TranslationFile, QuotedPairs)
{
    translation_readpairs("\"Count: %ld\" = \"Anzahl:%ld\";\n"
                          "\"x\" = \"y:%   ld\";\n"
                          "\"Say \\\"hi\\\"\" = \"Sag \\\"hallo\\\"\";\n"
                          "\"100%\" = \"100%\";\n"
                          "\"Open\" = \"Öffnen\";\n"
                          "\"Lost\" = \"no end",
                          table);
    EXPECT_EQ(of("Count: %ld"), "Anzahl: %ld") << "the key had its space already; the value gets one";
    EXPECT_EQ(of("x"), "y: %ld") << "a space goes before the %, the spaces after it are dropped";
    EXPECT_EQ(of("Say \"hi\""), "Sag \"hallo\"");
    EXPECT_EQ(of("100%"), "100%") << "a % before the closing quote stays as it is";
    EXPECT_EQ(of("Open"), "Öffnen");
    // An open quote costs the whole pair here, whereas the CSV reader still stores Broken with an
    // empty text.
    EXPECT_EQ(of("Lost"), "(none)") << "reading stops at a string without its closing quote";
}

TEST_F(TranslationFile, AValueWithAWordColonAndPercentGetsItsSpace)
{
    // There are no spaces around the equals sign, no semicolon and no line feed, so the pair must
    // count as complete at its closing quote. The stored value is six characters, one more than
    // the five read.
    translation_readpairs("\"k\"=\"x:%ld\"", table);
    EXPECT_EQ(of("k"), "x: %ld");
}

// ---- Start-up, in a child process each. ----

class TranslationStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In this style the child starts the test program anew and runs the test again up to its
        // EXPECT_EXIT, so SetUp runs there as well. googletest restores its flags after each test,
        // hence the setting here.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The translations live in the application's resources folder.
        std::filesystem::create_directories(home.path() + "/app/resources");
        // This comes before support() is first asked, because the translation folder built below
        // hangs off its answer.
        vyl::files::set_application_file(home.path() + "/app/vyl");
        std::string folder = support() + "/translations/Deutsch (de)";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/menus.csv") << "\"Open\",\"Öffnen\"\n";
        std::ofstream(folder + "/versioninfo.json") << R"({"version": 3})";
        // choose() opens its file with an ofstream, which creates no folders, so the preferences
        // folder must exist by then.
        std::filesystem::create_directories(prefs());
    }
    // The application file is state of the whole process, so it is cleared for the tests that
    // follow.
    void TearDown() override { vyl::files::set_application_file(""); }
    std::string support() { return vyl::files::support_folder(); }
    std::string prefs() { return vyl::files::preferences_folder(); }
    void choose(const char *file, const char *language)
    {
        // The stream is a temporary, so the file is complete and closed when this statement ends,
        // and a second call replaces the first choice. The language goes into the JSON unescaped
        // and must hold no quotes or backslashes.
        std::ofstream(prefs() + "/" + file) << "{\"current_translation\": \"" << language << "\"}";
    }
    TempHome home;
};

TEST_F(TranslationStartup, TheChosenFolderIsReadByItsCode)
{
    for (const char *language : {"de", "Deutsch (de)"}) {
        // Both the bare code and the full folder name must lead to the same folder. The child of
        // the second round also passes through the first choose(), whose file this call then
        // overwrites.
        choose("translation2.vylpref", language);
        EXPECT_EXIT(
            {
                translation_init();
                std::exit(std::string(str_tr("Open")) == "Öffnen" ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << language;
    }
}

TEST_F(TranslationStartup, ThePackagesAreToldTheChosenTranslationAndItsFolder)
{
    choose("translation2.vylpref", "de");
    const std::string folder = support() + "/translations/Deutsch (de)";
    // The hook must be in place before translation_init, which is what calls it. The lambda
    // captures nothing, so it can reach the two results only because they are static. The name
    // expected is that of the folder, although the preference says just "de".
    EXPECT_EXIT(
        {
            static t_symbol *told = nullptr;
            static short told_folder = 0;
            g_files_hooks.packages_settranslation = [](t_symbol *name, short path) {
                told = name;
                told_folder = path;
            };
            translation_init();
            t_pathid expected = 0;
            char rest[MAX_PATH_CHARS] = "";
            path_frompathname((folder + "/").c_str(), &expected, rest);
            std::exit(told == gensym("Deutsch (de)") && told_folder == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TranslationStartup, EnglishOrNoChoiceLeavesTextsAlone)
{
    // The German folder with its entry for "Open" is still there, so the text stays English
    // because of the choice and not for want of a translation.
    choose("translation.vylpref", "English (en)");
    EXPECT_EXIT(
        {
            translation_init();
            std::exit(std::string(str_tr("Open")) == "Open" && gensym_tr("Timing") == gensym("Timing") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TranslationStartup, AnUnknownLanguageIsRefusedAndTheChoiceKept)
{
    // No preference file exists at first. The console is cleared after the start-up so that only
    // rows from the refused call are searched, and the file is looked for before the second call,
    // which does write it. The choice is saved as it was given, "de", not as the folder's name.
    EXPECT_EXIT(
        {
            translation_init();
            vyl::console::clear();
            translation_set(gensym("fr"));
            bool refused = false;
            for (const auto &row : vyl::console::rows())
                refused = refused || row.text == "fr: no such translation";
            bool nothing_written = !std::filesystem::exists(prefs() + "/translation2.vylpref");
            translation_set(gensym("de"));
            std::ifstream in(prefs() + "/translation2.vylpref");
            std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::exit(refused && nothing_written && written.find("\"de\"") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TranslationStartup, TranslatedHelpTakesThePlaceOfTheSystemsOnTheSearchPath)
{
    const std::string system_help = support() + "/help/objects";
    const std::string translated_help = support() + "/translations/Deutsch (de)/help/objects";
    const std::string translated_interfaces = support() + "/translations/Deutsch (de)/interfaces";
    for (const std::string &f : {system_help, translated_help, translated_interfaces})
        std::filesystem::create_directories(f);
    std::ofstream(translated_interfaces + "/vylinterface.json") << "{}";
    choose("translation2.vylpref", "de");
    // Called only inside the child's statement, so the path ids compared come from the process
    // that ran the start-up.
    auto id = [](const std::string &folder) {
        char rest[MAX_PATH_CHARS] = "";
        t_pathid path = 0;
        path_frompathname((folder + "/").c_str(), &path, rest);
        return path;
    };
    // Adding the help folder must bring its objects subfolder onto the search path. That is
    // recorded in "before", since the later check that the subfolder is gone would otherwise pass
    // if it had never been there. The paths are set up after translation_init, which picks the
    // translation they depend on.
    EXPECT_EXIT(
        {
            path_addpath(id(support() + "/help"), 1, 0);
            bool before = path_insearchpath(id(system_help));
            translation_init();
            translation_initpaths();
            short interfaces = 0;
            bool found = translation_getinterfacepath("vylinterface.json", &interfaces) == 0 &&
                         interfaces == id(translated_interfaces);
            // Each broken promise exits with its own code.
            std::exit(!before                                 ? 1
                      : path_insearchpath(id(system_help))    ? 2
                      : !path_insearchpath(id(translated_help)) ? 3
                      : !found                                ? 4
                                                              : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
