// Relative path strings: made from a base folder on a temporary tree,
// resolved back to the same file or folder, tested for being relative, and
// read from outside input that tries to climb above the root, names the
// same folder the long way round or runs past the length of a path.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "temp_home.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathobject.h"
#include "vyl/path_relative.h"

namespace {

t_pathid folder_of(const std::string &posix)
{
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS];
    EXPECT_EQ(path_frompathname(posix.c_str(), &folder, name), 0) << posix;
    EXPECT_STREQ(name, "") << posix;
    return folder;
}

/* What a relative text names from the base: "folder|file" as POSIX. */
std::string resolved(t_pathid base, const std::string &text, long create = 0)
{
    char file[MAX_PATH_CHARS] = "unchanged";
    t_pathid folder = 0;
    if (path_fromrelativepath(base, text.c_str(), file, &folder, create) != 0)
        return "fails";
    char name[MAX_PATH_CHARS];
    if (path_topathname(folder, "", name) != 0)
        return "no name";
    std::string posix = name;
    return posix.substr(posix.find(":/") + 1) + "|" + file;
}

class RelativePaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.file("Users/me/Work/Proj/media/loop.wav", "RIFF");
        home.file("Users/me/Work/Lib/a.txt", "a");
        home.file("Users/me/Work/Proi/x.txt", "x");
        base = folder_of(home.path() + "/Users/me/Work/Proj");
    }
    std::string at(const std::string &relative) const
    {
        return home.path() + "/Users/" + relative;
    }
    TempHome home;
    t_pathid base = 0;
};

// The six forms, each made from the base and resolved back to its target.
TEST_F(RelativePaths, MadeAndResolvedBack)
{
    const struct {
        const char *target, *text, *resolves;
    } cases[] = {
        {"me/Work/Proj/media/loop.wav", "./media/loop.wav", "me/Work/Proj/media|loop.wav"},
        {"me/Work/Proj/media", "./media", "me/Work/Proj/media|"},
        {"me/Work/Lib/a.txt", "../Lib/a.txt", "me/Work/Lib|a.txt"},
        {"me", "../..", "me|"},
        {"me/Work/Proj", ".", "me/Work/Proj|"},
        {"me/Work/Proi/x.txt", "../Proi/x.txt", "me/Work/Proi|x.txt"},
    };
    for (const auto &c : cases) {
        char text[MAX_PATH_CHARS] = "unchanged";
        ASSERT_EQ(path_torelativepath(base, at(c.target).c_str(), text), 0) << c.target;
        EXPECT_STREQ(text, c.text) << c.target;
        EXPECT_EQ(resolved(base, text), home.path() + "/Users/" + c.resolves) << c.target;
    }
}

TEST(RelativePathText, WhichTextsAreRelative)
{
    const struct {
        const char *text;
        short relative;
    } cases[] = {{"", 0},    {"/a", 0}, {"\\\\server", 0}, {"Vol:/x", 0}, {"C:\\x", 0},
                 {"./x", 1}, {"..", 1}, {"x/y", 1},        {"media", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(path_isrelativepath(c.text), c.relative) << c.text;
    EXPECT_EQ(path_isrelativepath(nullptr), 0);
}

// Outside input: however many "../" a text holds it never names a place
// above the root, and the components are taken in order.
TEST_F(RelativePaths, ReadTextsStayWhereTheyPoint)
{
    /* The temporary home is two folders below the root. */
    const t_pathid two_below = folder_of(home.path());
    EXPECT_EQ(resolved(two_below, "../.."), "/|");
    EXPECT_EQ(resolved(two_below, "../../.."), "fails");
    EXPECT_EQ(resolved(two_below, "../../../../../../etc"), "fails");
    const std::string proj = home.path() + "/Users/me/Work/Proj";
    const struct {
        const char *text, *resolves;
    } cases[] = {
        {"media/../media/loop.wav", "/media|loop.wav"},
        {"./media/./loop.wav", "/media|loop.wav"},
        {"a/../..", "/..|"},
        {".\\media\\loop.wav", "/media|loop.wav"},
        {"media", "/media|"},
        {"..", "/..|"},
        {"media//loop.wav", "/media|loop.wav"},
    };
    for (const auto &c : cases) {
        std::string expected = proj + c.resolves;
        if (expected.find("/..|") != std::string::npos)
            expected = home.path() + "/Users/me/Work|";
        EXPECT_EQ(resolved(base, c.text), expected) << c.text;
    }
    for (const char *text : {"", "Vol:x", "missing/file.txt", "./media/none.wav"})
        EXPECT_EQ(resolved(base, text), "fails") << text;
}

TEST_F(RelativePaths, FoldersAreMadeOnlyWhenAsked)
{
    EXPECT_EQ(resolved(base, "./a/b"), "fails");
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Users/me/Work/Proj/a"));
    EXPECT_EQ(resolved(base, "./a/b", 1), home.path() + "/Users/me/Work/Proj/a/b|");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/Users/me/Work/Proj/a/b"));
    /* Climbing and coming back down makes nothing outside what is named. */
    EXPECT_EQ(resolved(base, "x/../../made", 1), home.path() + "/Users/me/Work/made|");
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Users/me/Work/Proj/x"));
}

// A text longer than a path is cut at 2,047 bytes: what lies beyond is
// never read.
TEST_F(RelativePaths, LongTextsAreCut)
{
    std::string text = "./media";
    while (text.size() < 2047)
        text += "/.";
    text.resize(2047);
    const std::string with_more = text + "/loop.wav";
    EXPECT_EQ(resolved(base, with_more), home.path() + "/Users/me/Work/Proj/media|");
}

TEST_F(RelativePaths, OtherVolumesAndFailures)
{
    char text[MAX_PATH_CHARS] = "unchanged";
    EXPECT_EQ(path_torelativepath(base, "Other:/x/y.txt", text), -1);
    EXPECT_STREQ(text, "Other:/x/y.txt");
    std::strcpy(text, "unchanged");
    EXPECT_EQ(path_torelativepath(0, at("me").c_str(), text), -1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(path_torelativepath(base, nullptr, text), -1);
    /* A file that is not there yet is named all the same. */
    ASSERT_EQ(path_torelativepath(base, at("me/Work/Lib/new.txt").c_str(), text), 0);
    EXPECT_STREQ(text, "../Lib/new.txt");
}

} // namespace
