// A collective's assets: zipped folders unpacked into its temporary folder
// and found through the index of that folder, entries flagged for
// extraction written there, names that would leave the folder refused,
// external bundles written out of their split or zipped form, and the
// preference that must allow native code from a document before an
// external stored in a collective is written out and loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_rows.h"
#include "temp_home.h"
#include "zip_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xpcoll.h"

namespace fs = std::filesystem;

namespace {

constexpr t_fourcc kAssetText = vyl_fourcc("TEXT");
// The same four letters open the PkgInfo text of a bundle written from such an entry.
constexpr t_fourcc kExternal = vyl_fourcc("iLaX");

// Counts rows, not occurrences: a row holding the text twice adds 1. SetUp clears the console, so
// the count covers the current test.
long rows_saying(const std::string &text)
{
    long n = 0;
    for (const std::string &row : console_texts())
        n += row.find(text) != std::string::npos;
    return n;
}

class CollectiveAssets : public ::testing::Test {
protected:
    // Runs once for the suite. The home is set up before start-up, because start-up reads the
    // user's files.
    static void SetUpTestSuite()
    {
        program_temp_home();
        startup_application();
    }

    void SetUp() override
    {
        vyl::console::clear();
        char name[MAX_PATH_CHARS];
        // Every test mounts its collectives from this folder, so a failure is fatal here and gtest
        // skips the test body.
        ASSERT_EQ(path_frompathname((home.path() + "/").c_str(), &folder, name), 0);
        // The preference outlives a test and one test turns it on, so it is reset both before and
        // after each.
        preferences_setlong("loadcollectiveexternals", 0);
    }
    void TearDown() override
    {
        // Gives back the one reference that mount took for each collective. TearDown runs before
        // the members are destroyed, so the temporary home still exists at this point.
        for (t_xpcoll *x : mounted)
            xpcoll_dereference(x);
        preferences_setlong("loadcollectiveexternals", 0);
    }

    // The parts of a split or zipped bundle are ordinary entries with type 0, recognised by name,
    // such as "L/zipfolder" or "thing/executable".
    struct Item {
        std::string name;
        t_fourcc type;
        uint64_t flags;
        std::string data;
    };
    /* Written by the collective writer, then mounted and held. */
    t_xpcoll *mount(const std::string &file, const std::vector<Item> &items)
    {
        t_xpcoll *w = nullptr;
        EXPECT_EQ(xpcoll_beginwrite(file.c_str(), folder, &w), 0);
        for (const auto &item : items) {
            t_handle h = sysmem_newhandle(t_ptr_int(item.data.size()));
            // An entry may be empty, as "afolder" is; there is then nothing to copy and the handle
            // is not dereferenced.
            if (!item.data.empty())
                std::memcpy(*h, item.data.data(), item.data.size());
            EXPECT_NE(xpcoll_addhandle(w, h, item.name.c_str(), item.type, 0, 0, item.flags, 0), nullptr);
            // xpcoll_addhandle leaves the handle with the caller, so it is freed for every item.
            sysmem_freehandle(h);
        }
        // The file must be finished and the writer freed before the same file is opened for
        // reading below.
        EXPECT_EQ(xpcoll_endwrite(w), 0);
        object_free(&w->c_ob);
        t_xpcoll *x = xpcoll_open(file.c_str(), folder, vyl_fourcc("vy@c"), 0, 0, nullptr);
        if (x) {
            // Holds the collective until TearDown. A failed open returns null and is kept out of
            // the list, so TearDown has no null to release; callers check the result themselves.
            xpcoll_reference(x);
            mounted.push_back(x);
        }
        return x;
    }
    // An empty file name yields the path of the folder itself. The buffer starts zeroed because
    // the call's result is not checked.
    std::string temp_folder(t_xpcoll *x)
    {
        char where[MAX_PATH_CHARS] = {};
        path_toabsolutesystempath(xpcoll_gettemppath_forinstance(x), "", where);
        return where;
    }
    /* A zip of a folder made here, through the archive class. */
    std::string zip_of(const std::string &folder_name, const std::vector<std::pair<std::string, std::string>> &files)
    {
        const std::string source = home.path() + "/src/" + folder_name;
        for (const auto &[name, bytes] : files) {
            // Names may contain folders: "deeper/low.txt" needs "deeper" to exist before the
            // stream can create the file.
            fs::create_directories(fs::path(source + "/" + name).parent_path());
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the archive is made.
            std::ofstream(source + "/" + name, std::ios::binary) << bytes;
        }
        const std::string archive = home.path() + "/made.zip";
        auto *zip = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("vylzlib"), 0, nullptr));
        EXPECT_NE(zip, nullptr);
        if (zip) {
            // The method reports success as a null result. The strings are cast because they
            // travel as untyped arguments.
            EXPECT_EQ(object_method(zip, gensym("zipext"), const_cast<char *>(source.c_str()),
                                    const_cast<char *>(archive.c_str()), const_cast<char *>("")),
                      nullptr);
            object_free(zip);
        }
        // Removing the sources keeps them out of the archive of a later call. The archive itself
        // stays and is read back as bytes.
        fs::remove_all(home.path() + "/src");
        return file_contents(archive);
    }

    TempHome home;
    short folder = 0;
    std::vector<t_xpcoll *> mounted;
};

TEST_F(CollectiveAssets, AZippedFolderUnpacksAndItsFilesAreFoundThroughTheIndex)
{
    const std::string zip = zip_of("L", {{"inside.txt", "from the folder"}, {"deeper/low.txt", "lower"}});
    ASSERT_FALSE(zip.empty());
    // The part before "/zipfolder" names the folder that the archive unpacks to. The second entry
    // shares its name with a zipped file but holds other bytes, so the checks can tell which of
    // the two was found.
    t_xpcoll *x = mount("z.vyf", {{"L/zipfolder", 0, 0, zip}, {"inside.txt", kAssetText, 0, "the entry"}});
    ASSERT_NE(x, nullptr) << console_joined();
    const std::string temp = temp_folder(x);
    EXPECT_EQ(file_contents(temp + "/L/inside.txt"), "from the folder");
    EXPECT_EQ(file_contents(temp + "/L/deeper/low.txt"), "lower");
    // The temporary archive is gone again.
    char apptemp[MAX_PATH_CHARS] = {};
    path_toabsolutesystempath(path_tempfolder(), "", apptemp);
    EXPECT_FALSE(fs::exists(std::string(apptemp) + "/L.zip"));

    // Both files resolve to the extracted copies, the one in a subfolder
    // too, and the extracted file wins over the entry of the same name.
    for (const char *name : {"inside.txt", "low.txt"}) {
        short path = 0;
        t_fourcc type = 0;
        // Starts at 1 so that the 0 expected below proves the search wrote it.
        long low = 1;
        ASSERT_EQ(xpcoll_filesearch(name, xpcoll_getvol(x), &path, &type, nullptr, 0, &low), 0) << name;
        EXPECT_LT(path, 0) << name; // a folder of the file system
        EXPECT_EQ(low, 0);
    }
    t_filehandle file = nullptr;
    ASSERT_EQ(xpcoll_openfile("inside.txt", xpcoll_getvol(x), &file, PATH_READ_PERM), 0);
    t_handle bytes = nullptr;
    sysfile_readtohandle(file, &bytes);
    // The length comes from the handle, since the bytes read need not end with a zero.
    EXPECT_EQ(std::string(*bytes, size_t(sysmem_handlesize(bytes))), "from the folder");
    // The read allocated this handle and the caller owns it; the file is closed separately.
    sysmem_freehandle(bytes);
    sysfile_close(file);
    // The lookup from a file name to its collective also knows files that exist only inside a
    // zipped folder.
    EXPECT_EQ(xpcoll_fromname(gensym("low.txt")), x);

    // An archive naming a file outside its folder unpacks nothing.
    const std::string escaping = ziptest::archive({{"E/fine.txt", "fine"}, {"E/../../../outside.txt", "bad"}});
    t_xpcoll *y = mount("bad.vyf", {{"E/zipfolder", 0, 0, escaping}});
    ASSERT_NE(y, nullptr);
    const std::string other = temp_folder(y);
    EXPECT_FALSE(fs::exists(other + "/E/fine.txt"));
    // Taken from the temporary folder, "E/.." is that folder again and the two further steps climb
    // to its grandparent, so the walk starts there to catch a file that got out.
    for (const auto &e : fs::recursive_directory_iterator(fs::path(other).parent_path().parent_path()))
        EXPECT_NE(e.path().filename(), "outside.txt") << e.path();
}

TEST_F(CollectiveAssets, FlaggedEntriesAreExtractedAndUnsafeNamesAreNot)
{
    // Without the flag a file stays inside, and an entry of type "fold" is not written even with
    // it. Backslashes count as separators in the name check, so "..\back.txt" is refused like
    // "../escape.txt".
    t_xpcoll *x = mount("f.vyf", {{"keep.txt", kAssetText, XPCENTRY_EXTRACT, "extracted"},
                                  {"stay.txt", kAssetText, 0, "inside"},
                                  {"afolder", vyl_fourcc("fold"), XPCENTRY_EXTRACT, ""},
                                  {"../escape.txt", kAssetText, XPCENTRY_EXTRACT, "no"},
                                  {"..\\back.txt", kAssetText, XPCENTRY_EXTRACT, "no"},
                                  {"..\\L/zipfolder", 0, 0, "not a zip"}});
    // Refused names do not make the mount fail; the other entries are still served.
    ASSERT_NE(x, nullptr) << console_joined();
    const std::string temp = temp_folder(x);
    EXPECT_EQ(file_contents(temp + "/keep.txt"), "extracted");
    EXPECT_FALSE(fs::exists(temp + "/stay.txt"));
    EXPECT_FALSE(fs::exists(temp + "/afolder"));
    EXPECT_FALSE(fs::exists(fs::path(temp).parent_path() / "escape.txt"));
    // Lists the whole folder because on Linux a backslash is an ordinary character: a wrongly
    // written "..\back.txt" would lie in here under that very name, not in the parent.
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(temp))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.txt"});
}

TEST_F(CollectiveAssets, ASplitExternalIsWrittenAsABundle)
{
    struct Case {
        const char *what;
        std::vector<Item> items;
        long result;
        bool pkginfo;
    };
    // "thing.vyo" is the external's own entry; its parts hang under "thing/". The executable is
    // required, while the property list is optional and decides whether Info.plist and PkgInfo are
    // written.
    const std::vector<Case> cases = {
        {"with a property list",
         {{"thing.vyo", kExternal, 0, "x"},
          {"thing/executable", 0, 0, "CODE"},
          {"thing/plist", 0, 0, "<plist/>"},
          {"thing/resource", 0, 0, "RES"},
          {"thing/resfile/Icon.png", 0, 0, "PNG"}},
         0,
         true},
        {"without one", {{"thing.vyo", kExternal, 0, "x"}, {"thing/executable", 0, 0, "CODE"}}, 0, false},
        {"without an executable", {{"thing.vyo", kExternal, 0, "x"}, {"thing/plist", 0, 0, "<plist/>"}}, -1, false},
    };
    for (const Case &c : cases) {
        // Each case needs an empty folder, or a bundle from the case before would satisfy or spoil
        // the checks.
        fs::remove_all(home.path() + "/out");
        fs::create_directories(home.path() + "/out");
        t_pathid out = 0;
        char name[MAX_PATH_CHARS];
        ASSERT_EQ(path_frompathname((home.path() + "/out/").c_str(), &out, name), 0);
        t_xpcoll *x = mount("e.vyf", c.items);
        ASSERT_NE(x, nullptr) << c.what;
        t_xpcentry *e = xpcoll_getnamedentry(x, gensym("thing.vyo"));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(xpcoll_writemachoextern(x, e, "thing.vyo", "thing.vyo", short(out), 0), c.result) << c.what;
        const std::string bundle = home.path() + "/out/thing.vyo/Contents";
        if (c.result != 0) {
            // A failed write must leave nothing behind, not even an empty bundle folder that could
            // pass for an external.
            EXPECT_TRUE(fs::is_empty(home.path() + "/out")) << c.what;
            continue;
        }
        // The part "thing/executable" is renamed after the external and put in the platform's
        // folder.
        EXPECT_EQ(file_contents(bundle + "/Linux/thing.so"), "CODE") << c.what;
        EXPECT_EQ(fs::exists(bundle + "/PkgInfo"), c.pkginfo) << c.what;
        EXPECT_EQ(fs::exists(bundle + "/Info.plist"), c.pkginfo) << c.what;
        if (c.pkginfo) {
            // The four-character type followed by four question marks, 8 bytes in all.
            EXPECT_EQ(file_contents(bundle + "/PkgInfo"), "iLaX????");
            // "thing/resource" becomes a file named after the external, while files under
            // "thing/resfile/" keep their own names.
            EXPECT_EQ(file_contents(bundle + "/Resources/thing.rsrc"), "RES");
            EXPECT_EQ(file_contents(bundle + "/Resources/Icon.png"), "PNG");
        }
        // The external's own entry does not count as a part; the entries under "thing/" do.
        EXPECT_EQ(xpcentry_ismachosubfile(e), 0);
        EXPECT_EQ(xpcentry_ismachosubfile(xpcoll_getnamedentry(x, gensym("thing/executable"))), 1);
    }
}

TEST_F(CollectiveAssets, AStoredExternalLoadsOnlyWhenThePreferenceAllowsIt)
{
    // A real library is needed, because the last part of the test loads it and expects its class
    // to be registered.
    const std::string library = file_contents(VYL_TEST_BUNDLE_both_entries);
    ASSERT_FALSE(library.empty());
    t_xpcoll *x =
        mount("ext.vyf", {{"vyltest_both.vyo", kExternal, 0, "x"}, {"vyltest_both/executable", 0, 0, library}});
    ASSERT_NE(x, nullptr);
    char file[] = "vyltest_both.vyo";
    t_symbol *classname = gensym("vyltest_both");
    char collectives[MAX_PATH_CHARS] = {};
    path_toabsolutesystempath(xpcoll_collectivesfolder(), "", collectives);
    // Two refused attempts must leave exactly one console row, so the refusal is reported once and
    // not on every try.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(xpcoll_extload(file, &classname, xpcoll_getvol(x)), -1);
    EXPECT_EQ(rows_saying("vyltest_both: not loading external vyltest_both.vyo stored in collective ext.vyf "
                          "(native code from a document); set the preference \"loadcollectiveexternals\" to 1 "
                          "to allow it"),
              1)
        << console_joined();
    // The refusal comes before anything is written, so no native code reaches the disk.
    EXPECT_FALSE(fs::exists(std::string(collectives) + "/vyltest_both.vyo"));
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("vyltest_both")), nullptr);

    // The same mounted collective is used again: the preference is read at each load, and an
    // earlier refusal does not stick.
    preferences_setlong("loadcollectiveexternals", 1);
    EXPECT_EQ(xpcoll_extload(file, &classname, xpcoll_getvol(x)), 0) << console_joined();
    EXPECT_NE(class_findbyname(gensym("box"), gensym("vyltest_both")), nullptr);
    // The stored parts were first written out as a bundle in the collectives folder, in the layout
    // the split external test checks.
    EXPECT_TRUE(fs::exists(std::string(collectives) + "/vyltest_both.vyo/Contents/Linux/vyltest_both.so"));
    // The preference is on by now, so this failure comes from the absent entry.
    char missing[] = "absent.vyo";
    EXPECT_EQ(xpcoll_extload(missing, &classname, xpcoll_getvol(x)), -1);
}

} // namespace
