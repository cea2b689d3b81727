// Path names between styles and types: the conversions as a table in a
// temporary home, the package root through a one-entry package list, the
// plug-in information roots, URLs and the small splitting operations.
#include <gtest/gtest.h>

#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "temp_home.h"
#include "vyl/internal/path.h"
#include "vyl/vyl.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/path_names.h"

namespace {

// Feeds path names in several notations to the path calls and compares the text, id or error code
// that comes back. The fixture lays out a temporary home with a package folder, a Desktop and a
// plug-in settings folder, and installs one_package as the package lookup. Expected names are
// built from that home and from the folder of the running executable, so the table does not depend
// on where the tests run. The splitting test needs no folders and does without the fixture.
const std::string kBoot = PATH_BOOT_VOLUME_NAME;

// Kept at file scope because the lookup is handed over as a bare function and cannot reach the
// fixture's members.
std::string s_package_folder;

// The name is compared without regard to case, so "Package:Name" and "package:/name" reach the
// same folder. Another name, such as "Nope", answers 0, and the conversion then fails.
t_pathid one_package(t_symbol *name)
{
    t_pathid id = 0;
    char file[MAX_PATH_CHARS];
    if (strcasecmp(name->s_name, "Name") != 0 || path_frompathname(s_package_folder.c_str(), &id, file) != 0)
        return 0;
    return id;
}

std::string application_folder()
{
    char exe[4096];
    // readlink writes no terminator, so the string is built from the length it returns.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// Replaces each slash, so "home/x" becomes "home:x". The caller drops the leading slash first, or
// the result would begin with a colon.
std::string colons(std::string s)
{
    for (char &c : s)
        if (c == '/')
            c = ':';
    return s;
}

class PathNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_package_folder = home.folder("packages/Name");
        home.folder("Desktop");
        // Only the VST3s folder is made here; the failing Wuz_AU row depends on its own folder
        // being absent.
        home.folder(".config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/VST3s");
        path_setpackagelookup(one_package);
    }
    // The lookup is process-wide, so leaving it installed would let later tests resolve packages
    // through one_package.
    void TearDown() override { path_setpackagelookup(nullptr); }

    std::string conform(const std::string &src, long style, long type)
    {
        char dst[MAX_PATH_CHARS] = "unchanged";
        short err = path_nameconform(src.c_str(), dst, style, type);
        // Error code and buffer must agree. On success the buffer holds a name; on failure it must
        // be empty, and as it started as "unchanged" the call has to clear it. An empty source
        // must succeed, whatever the buffer holds.
        EXPECT_EQ(err == 0, dst[0] != '\0' || src.empty()) << src;
        return err == 0 ? dst : "(failed)";
    }

    TempHome home;
};

TEST_F(PathNames, ConversionsBetweenStylesAndTypes)
{
    const std::string h = home.path(), app = application_folder();
    const std::string app_parent = app.substr(0, app.rfind('/'));
    // Dot components are worked off from the left: in "Vol:/a/./b/../c" the dot goes and ".."
    // cancels b, leaving "Vol:/a/c". In "Vol:/../x" the climb passes the top of the volume and the
    // x is dropped too, leaving "Vol:/".
    struct Case {
        std::string src;
        long style, type;
        std::string expected;
    } cases[] = {
        {"Macintosh HD:Users:someone:x", 3, 0, kBoot + ":/Users/someone/x"},
        {"/Users/someone/x", 0, 1, kBoot + ":/Users/someone/x"},
        {kBoot + ":/Users/x", 3, 3, "/Users/x"},
        {"/Volumes/Data/x", 3, 3, "/Volumes/Data/x"},
        {"/Volumes/Data/x", 3, 1, "Data:/x"},
        {"Data:x", 3, 3, "/Volumes/Data/x"},
        {"C:\\dir\\x", 4, 0, "C:\\dir\\x"},
        {"C:\\dir\\x", 3, 0, "C:/dir/x"},
        {"/x//y", 1, 5, "/x//y"}, /* native POSIX names pass unchanged */
        {"desktop:/a", 3, 1, kBoot + ":" + h + "/Desktop/a"},
        {"DESKTOP:/a", 3, 1, "DESKTOP:/a"},
        {h + "/Desktop/a", 3, 6, "Desktop:/a"},
        {kBoot + ":" + h + "/desktop/a", 3, 6, "Desktop:/a"},
        {"/elsewhere/a", 3, 6, "(failed)"},
        {"~/x", 3, 3, h + "/x"},
        {h + "/x", 3, 7, "~/x"},
        {"Desktop:/a", 3, 7, "(failed)"},
        {"Vol:/a/./b/../c", 3, 0, "Vol:/a/c"},
        {"Vol:/../x", 3, 0, "Vol:/"},
        {"/a/b/../c", 3, 3, "/a/c"},
        {"../x", 3, 1, kBoot + ":" + app_parent + "/x"},
        {"./x", 3, 3, app + "/x"},
        {app + "/x", 3, 2, "./x"},
        {"Package:Name:x", 2, 1, kBoot + ":" + colons(s_package_folder.substr(1)) + ":x"},
        {"package:/name/x", 3, 3, s_package_folder + "/x"},
        {"Package:/Nope/x", 3, 1, "(failed)"},
        {"Wuz_VST3:/My/Plug", 3, 1, kBoot + ":" + h + "/.config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/VST3s/My&#47;Plug.vst3info"},
        {kBoot + ":" + h + "/.config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/VST3s/My&#47;Plug.vst3info", 3, 11, "Wuz_VST3:/My/Plug"},
        {"Wuz_AU:/x", 3, 1, "(failed)"}, /* no AudioUnits folder */
        /* a root alone stays a folder name */
        {"Desktop:/", 3, 1, kBoot + ":" + h + "/Desktop/"},
        {"./", 3, 1, kBoot + ":" + app + "/"},
        {"~/", 3, 1, kBoot + ":" + h + "/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(conform(c.src, c.style, c.type), c.expected) << c.src << " style " << c.style << " type " << c.type;
    char dst[4];
    EXPECT_EQ(path_nameconform(nullptr, dst, 3, 0), -1);
}

TEST_F(PathNames, LongNamesAreCutToTheBuffer)
{
    std::string longer = "/" + std::string(5000, 'a');
    char dst[MAX_PATH_CHARS + 16];
    // The buffer has 16 bytes more than the limit, all set to 'z'. The byte just past the limit
    // must still be 'z' afterwards, which shows that the cut name and its terminator stayed
    // inside.
    std::memset(dst, 'z', sizeof dst);
    ASSERT_EQ(path_nameconform(longer.c_str(), dst, 3, 1), 0);
    EXPECT_LT(std::strlen(dst), static_cast<size_t>(MAX_PATH_CHARS));
    EXPECT_EQ(dst[MAX_PATH_CHARS], 'z');
}

// A system path is answered whole or not at all: a cut name would name
// another file.
TEST_F(PathNames, SystemPathsAreNeverCut)
{
    // Three nested folders add 303 characters to the home's path and the file name another 201.
    // Whether these 504 and the home still fit depends on the limit, so the test accepts either
    // outcome, but nothing in between.
    const std::string part(100, 'f');
    const std::string folder = home.folder(part + "/" + part + "/" + part);
    t_pathid id = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.c_str(), &id, name), 0);
    const std::string file(200, 'n');
    char out[MAX_PATH_CHARS];
    std::memset(out, 'z', sizeof out);
    const short err = path_toabsolutesystempath(id, file.c_str(), out);
    if (err == 0) {
        EXPECT_EQ(std::string(out), folder + "/" + file);
    } else {
        EXPECT_EQ(err, -1);
        EXPECT_STREQ(out, "");
    }
}

TEST_F(PathNames, UrlOfALocatedFile)
{
    const std::string file = home.file("some folder/with blank.txt", "x");
    char url[MAX_PATH_CHARS];
    // "#top" is not part of the file's name: it is set aside while the file is located and put
    // back after the escaped path. The file must exist, so the same ending on a missing name gives
    // -1.
    ASSERT_EQ(path_tourl((file + "#top").c_str(), url), 0);
    std::string expected = "file://" + home.path() + "/some%20folder/with%20blank.txt#top";
    EXPECT_EQ(url, expected);
    ASSERT_EQ(path_tourl((kBoot + ":" + file + "?q=1").c_str(), url), 0);
    EXPECT_EQ(std::string(url), "file://" + home.path() + "/some%20folder/with%20blank.txt?q=1");
    EXPECT_EQ(path_tourl((home.path() + "/missing#top").c_str(), url), -1);

    unsigned short *units = nullptr;
    long length = 0;
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(file.c_str(), &folder, name), 0);
    ASSERT_EQ(path_topotentialunicodename(folder, "new name", &units, &length), 0);
    // The length counts 16-bit units, which equals the byte count as long as the path is plain
    // ASCII.
    EXPECT_EQ(length, static_cast<long>(home.path().size() + std::strlen("/some folder/new name")));
    t_pathid back = 0;
    // The last argument says whether the file must exist. No "new name" was made, so 1 fails,
    // while 0 still gives the folder and the name.
    EXPECT_EQ(path_fromunicodepathname(units, &back, name, 1), -1);
    EXPECT_EQ(path_fromunicodepathname(units, &back, name, 0), 0);
    EXPECT_EQ(back, folder);
    EXPECT_STREQ(name, "new name");
    // The name was allocated by path_topotentialunicodename and is the caller's to free.
    sysmem_freeptr(units);

    std::strcpy(name, file.c_str());
    t_pathid path = 0;
    t_fourcc type = 1;
    // name is both input and output: it goes in as a full path and comes back as the file's name
    // alone, with the folder in path.
    ASSERT_EQ(locatefile_extended(name, &path, &type, nullptr, 0), 0);
    EXPECT_STREQ(name, "with blank.txt");
    EXPECT_LT(path, 0);
}

TEST(PathNameParts, SplittingAndInspecting)
{
    char out[MAX_PATH_CHARS], last[MAX_PATH_CHARS];
    // A leading slash decides before the colon is looked at. With "Vol:" in front, the character
    // after the colon decides: a slash gives 3, a backslash 4, anything else here 2.
    EXPECT_EQ(path_getstyle("/a:b"), 3);
    EXPECT_EQ(path_getstyle("Vol:/a"), 3);
    EXPECT_EQ(path_getstyle("Vol:\\a"), 4);
    EXPECT_EQ(path_getstyle("Vol:a"), 2);
    EXPECT_EQ(path_getstyle("plain"), -1);
    EXPECT_EQ(path_getseparator("Vol:/a"), '/');
    EXPECT_EQ(path_getseparator("Vol:a"), ':');
    EXPECT_EQ(path_getseparator("plain"), 0);

    short kind = -1;
    // kind tells where the separator stands: 1 at the start, 0 further in.
    EXPECT_EQ(path_namehasseparators("a/b", &kind), 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(path_namehasseparators("/a", &kind), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(path_namehasseparators("plain", &kind), 0);
    EXPECT_EQ(path_nameisrelative("./x", &kind), 1);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(path_nameisrelative(":x", &kind), 1);
    EXPECT_EQ(kind, 1);

    // path_lastname skips a trailing separator and finds "b", while path_namefrompathname takes
    // what follows the last separator, which is nothing here.
    EXPECT_EQ(path_lastname("/a/b/", out), 1);
    EXPECT_STREQ(out, "b");
    EXPECT_EQ(path_lastname("/", out), 0);
    path_namefrompathname("/a/b/", out);
    EXPECT_STREQ(out, "");
    path_namefrompathname("plain", out);
    EXPECT_STREQ(out, "plain");
    path_splitnames("Vol:/a/b/", out, last);
    EXPECT_STREQ(out, "Vol:/a");
    EXPECT_STREQ(last, "b");
    // With no separator but the last one, the whole name counts as the folder and the last name is
    // empty.
    path_splitnames("plain/", out, last);
    EXPECT_STREQ(out, "plain");
    EXPECT_STREQ(last, "");

    std::strcpy(out, "Vol:a");
    path_finalseparator(out, PATH_STYLE_COLON);
    EXPECT_STREQ(out, "Vol:a:");
    // The separator is added only where the folder lacks one, so "/a/" and "/a" give the same
    // result.
    path_concat(out, "/a/", "b", '/');
    EXPECT_STREQ(out, "/a/b");
    path_concat(out, "/a", "b", '/');
    EXPECT_STREQ(out, "/a/b");

    path_sanitizeplugname("a/b:c\\d", out);
    EXPECT_STREQ(out, "a&#47;b&#58;c&#92;d");
    // Reads the text the call above left in out, so the two calls check a round trip and must keep
    // this order.
    path_desanitizeplugname(out, last);
    EXPECT_STREQ(last, "a/b:c\\d");
}

} // namespace
