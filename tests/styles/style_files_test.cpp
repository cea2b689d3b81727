// Style files and fill specs: folders of ".vylstyle" files read into the
// library, factory and greenroom tables, the preferences winning over a
// package, library files deleted by name (and names that would leave the
// folder refused), and fill dictionaries turned into fill specs and back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "log_capture.h"
#include "temp_home.h"
#include "style_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// Starts the application and the style class, and offers helpers to write style files, read a
// colour back and take styles out of the tables again.
class StyleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        style_initclass();
    }
    t_pathid folder(const std::string &relative)
    {
        std::string made = home_.folder(relative);
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS];
        EXPECT_EQ(path_frompathname(made.c_str(), &path, rest), 0);
        return path;
    }
    // Builds the JSON of a style with one default colour. The name goes inside the text and is
    // independent of the file name, which some tests make differ on purpose.
    static std::string style_file(const char *name, double red)
    {
        return std::string(R"({"name":")") + name + R"(","default":{"bgcolor":[)" + std::to_string(red) +
               ",0.0,0.0,1.0]}}";
    }
    // A null style or a failed read gives -1, which is no colour value, so a missing style fails
    // the comparison and does not crash the test.
    static double red_of(t_object *style)
    {
        long count = 4;
        t_atom four[4];
        t_atom *atoms = four;
        if (!style || style_getvalueof(reinterpret_cast<t_style *>(style), gensym("bgcolor"), gensym("bgcolor"),
                                       gensym("default"), &count, &atoms, nullptr) != KERNEL_ERR_NONE)
            return -1;
        return atom_getfloat(atoms);
    }
    // The lookup must come before the removal, since the name no longer leads to the object
    // afterwards. Removing takes the style out of the table but does not free it, so that is done
    // here.
    static void forget(const char *name)
    {
        t_object *s = style_lookup(nullptr, gensym(name));
        style_remove(nullptr, gensym(name), 0);
        if (s)
            object_free(s);
    }
    TempHome home_;
};

TEST_F(StyleFiles, LibraryStylesAreKnownByNameAndThePreferencesWinOverAPackage)
{
    // Each file tests one rule: "shared" exists in two folders, "file-name" holds a different name
    // inside, the ".bak" file still counts as a style, "broken" must not stop the rest, and
    // "notes.txt" holds a good style under a wrong extension.
    home_.file("pkg/styles/shared.vylstyle", style_file("shared", 0.25));
    home_.file("pkg/styles/file-name.vylstyle", style_file("named-inside", 0.5));
    home_.file("pkg/styles/backup.vylstyle.bak", style_file("from-backup", 0.75));
    home_.file("pkg/styles/broken.vylstyle", "{ not json");
    home_.file("pkg/styles/notes.txt", style_file("not-a-style", 1));
    home_.file("prefs/styles/shared.vylstyle", style_file("shared", 1));
    // The order of the two calls decides the result, because a later style of the same name
    // replaces the earlier one.
    style_loadstylesfromfolder(folder("pkg/styles"), 0, 0);
    style_loadstylesfromfolder(folder("prefs/styles"), 0, 0);
    EXPECT_EQ(red_of(style_lookup(nullptr, gensym("shared"))), 1) << "read last, so it wins";
    EXPECT_EQ(red_of(style_lookup(nullptr, gensym("named-inside"))), 0.5);
    EXPECT_EQ(style_lookup(nullptr, gensym("file-name")), nullptr);
    EXPECT_EQ(red_of(style_lookup(nullptr, gensym("from-backup"))), 0.75);
    EXPECT_EQ(style_lookup(nullptr, gensym("not-a-style")), nullptr);
    // The tables outlive the test, so its styles are taken out to keep them from being found by
    // another test in the same process.
    for (const char *name : {"shared", "named-inside", "from-backup"})
        forget(name);
}

TEST_F(StyleFiles, GreenroomFoldersFillTheirOwnTable)
{
    home_.file("app/styles/factory-one.vylstyle", style_file("factory-one", 0.1));
    // The greenroom folder lies two levels down, so the search has to go into subfolders and pick
    // the table by the folder's name.
    home_.file("app/styles/deep/greenroom/secret.vylstyle", style_file("secret", 0.2));
    // The second argument is 1 here and 0 for the library folders above; with 1 the styles land in
    // the factory table.
    style_loadstylesfromfolder(folder("app/styles"), 1, 0);
    long count = 0;
    t_symbol **names = nullptr;
    style_getfactorynames(&count, &names);
    bool factory_one = false, secret = false;
    for (long k = 0; k < count; ++k) {
        // Symbols of the same text are the same pointer, so comparing pointers compares names. The
        // |= keeps an earlier match when later names differ.
        factory_one |= names[k] == gensym("factory-one");
        secret |= names[k] == gensym("secret");
    }
    sysmem_freeptr(names);
    EXPECT_TRUE(factory_one);
    EXPECT_FALSE(secret) << "a greenroom style is not a factory style";
    EXPECT_EQ(red_of(style_lookup(nullptr, gensym("secret"))), 0.2) << "but it is found";
}

TEST_F(StyleFiles, ALibraryFileIsDeletedByNameAndANameThatLeavesTheFolderIsRefused)
{
    short prefs = style_prefslibrarypath();
    ASSERT_NE(prefs, 0);
    char posix[MAX_PATH_CHARS];
    ASSERT_EQ(path_topathname(prefs, "", posix), 0);
    std::string where = posix;
    // The path may begin with a volume name, which std::filesystem would not understand. The
    // prefix is 13 characters long, and rfind with position 0 matches it at the start only.
    if (where.rfind("Macintosh HD:", 0) == 0)
        where = where.substr(13);
    std::ofstream(where + "/gone.vylstyle") << style_file("gone", 1);
    // This file lies one level above the library folder, exactly where "../kept" would lead if the
    // name were followed.
    std::ofstream(where + "/../kept.vylstyle") << style_file("kept", 1);
    style_removelibraryfile(gensym("gone"));
    EXPECT_FALSE(std::filesystem::exists(where + "/gone.vylstyle"));
    for (const char *name : {"../kept", ".hidden", "a/b", ""}) {
        LogCapture log;
        style_removelibraryfile(gensym(name));
    }
    EXPECT_TRUE(std::filesystem::exists(where + "/../kept.vylstyle"));
    // The file was written outside the library folder, so the test removes it itself.
    std::filesystem::remove(where + "/../kept.vylstyle");
}

t_dictionary *parse(const char *json)
{
    return dictionary_fromjson(json);
}

TEST(StyleLibraryFixup, TheOldSharedLibraryMovesIntoThePreferencesWithoutReplacingAStyle)
{
    TempHome home;
    const std::string shared = home.folder("shared"), old = shared + "/Packages/Vyl";
    const std::string target = home.folder("prefs/styles");
    // One style is only in the old library, one is in both places with different text, and a
    // hidden file stands for what may be left behind without keeping the old folder alive.
    home.file("shared/Packages/Vyl/styles/old.vylstyle", "old");
    home.file("shared/Packages/Vyl/styles/both.vylstyle", "from the old library");
    home.file("shared/Packages/Vyl/.hidden", "");
    home.file("prefs/styles/both.vylstyle", "newer");
    vyl::style::move_old_library(shared, target);
    // A file that cannot be opened reads as an empty string, so a missing file fails the
    // comparisons below.
    auto text = [](const std::string &path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(text(target + "/old.vylstyle"), "old");
    EXPECT_EQ(text(target + "/both.vylstyle"), "newer") << "a style the target holds is not replaced";
    EXPECT_EQ(text(old + "/styles/both.vylstyle"), "from the old library") << "nor lost";

    // With the conflict gone, a second call moves the style that was held back. The move can thus
    // be repeated until the old folder is empty.
    std::filesystem::remove(target + "/both.vylstyle");
    vyl::style::move_old_library(shared, target);
    EXPECT_EQ(text(target + "/both.vylstyle"), "from the old library");
    EXPECT_FALSE(std::filesystem::exists(old)) << "emptied but for hidden entries, the old folder goes";
    EXPECT_TRUE(std::filesystem::exists(shared + "/Packages"));
}

// Angles count anticlockwise while y grows downwards. From (0,0) to (1,1) runs down to the right,
// which is 315 degrees; 0 runs left to right, and the default of 270 runs from top to bottom.
// Points derived from an angle keep 0.05 away from the edges.
TEST(FillSpec, PointsAnglesAndDefaults)
{
    struct Case {
        const char *json;
        double angle;
        double x1, y1, x2, y2;
        bool haspoints;
    } cases[] = {
        {R"({"type":"gradient","pt1":[0.0,0.0],"pt2":[1.0,1.0]})", 315, 0, 0, 1, 1, true},
        {R"({"type":"gradient","angle":0.0})", 0, 0.05, 0.5, 0.95, 0.5, false},
        {R"({"type":"gradient"})", 270, 0.5, 0.05, 0.5, 0.95, false},
    };
    for (const Case &c : cases) {
        t_dictionary *d = parse(c.json);
        t_fillspec spec;
        fillspec_fromdictionary(d, &spec);
        EXPECT_EQ(spec.type, 1) << c.json;
        EXPECT_NEAR(spec.angle, c.angle, 1e-9) << c.json;
        EXPECT_NEAR(spec.pt1.x, c.x1, 1e-9) << c.json;
        EXPECT_NEAR(spec.pt1.y, c.y1, 1e-9) << c.json;
        EXPECT_NEAR(spec.pt2.x, c.x2, 1e-9) << c.json;
        EXPECT_NEAR(spec.pt2.y, c.y2, 1e-9) << c.json;
        EXPECT_EQ(spec.haspoints, c.haspoints) << c.json;
        // Going back, the points are written only when the dictionary gave them. Points worked out
        // from an angle stay out.
        t_dictionary *back = dictionary_new();
        fillspec_setdictionary(&spec, back);
        EXPECT_EQ(dictionary_hasentry(back, gensym("pt1")) != 0, c.haspoints) << c.json;
        object_free(back);
        object_free(d);
    }
    t_dictionary *bare = parse(R"({"type":"gradient"})");
    t_fillspec spec;
    fillspec_fromdictionary(bare, &spec);
    object_free(bare);
    EXPECT_EQ(spec.proportion, 0.5);
    EXPECT_EQ(spec.color1.red, 0);
    EXPECT_EQ(spec.color2.alpha, 1) << "black to black";
    // The spec still holds the gradient from above, so type 0 shows that a null dictionary resets
    // it.
    fillspec_fromdictionary(nullptr, &spec);
    EXPECT_EQ(spec.type, 0);
}

TEST(FillSpec, TheColourHalfwayOfBlackToWhiteIsMiddleGrey)
{
    t_dictionary *d = parse(R"({"type":"gradient","color1":[0.0,0.0,0.0,1.0],"color2":[1.0,1.0,1.0,1.0]})");
    t_fillspec spec;
    fillspec_fromdictionary(d, &spec);
    object_free(d);
    t_jrgba c;
    fillspec_getfillcolor_atposition(&spec, 0.5, &c);
    // Halfway is 0.5 * 255 = 127.5, which a tiny rounding difference can send to either neighbour,
    // so both are accepted.
    long grey = std::lround(c.red * 255);
    EXPECT_TRUE(grey == 127 || grey == 128) << grey;
    fillspec_getfillcolor_atposition(&spec, 0, &c);
    EXPECT_EQ(c.red, 0);
    fillspec_getfillcolor_atposition(&spec, 1, &c);
    EXPECT_EQ(c.red, 1);
    // The black and white gradient colours are still in the spec. Had they been used, green would
    // be about 0.5 and not 0.3.
    spec.type = 0;
    spec.color = {0.2, 0.3, 0.4, 1};
    fillspec_getfillcolor_atposition(&spec, 0.5, &c);
    EXPECT_EQ(c.green, 0.3) << "a solid fill is its colour";
}

} // namespace
