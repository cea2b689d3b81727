// File references filled from a folder and name or a platform reference:
// folders, packages and types decided once, the parent folder, catalog
// information given by the caller used as it is, links resolved like
// aliases, and the cached dates and size and setting them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "locate_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/fileformat.h"
#include "vyl/fileref.h"
#include "vyl/path_folder.h"
#include "vyl/internal/symbol.h"

namespace fs = std::filesystem;

namespace {

// Larger than a signed 32-bit number can hold (2147483647), so a date narrowed to one on the way
// would not compare equal.
constexpr uint64_t kSomeDate = 3900000000ull; // a date in 2027, in file-system seconds

class FileRef : public ::testing::Test {
protected:
    void SetUp() override { fileformat_init(); }
    TempHome home;
};

TEST_F(FileRef, FilesFoldersAndPackagesFromAFolderAndName)
{
    home.file("lib/p.vylpat", "{\"patcher\":{}}");
    home.folder("lib/sub");
    home.folder("lib/Thing.vyo");
    const t_pathid lib = locatetest::folder_id(home, "lib");

    // One reference is filled again and again below; each successful call replaces what it
    // described before.
    t_fileref ref;
    ASSERT_EQ(fileref_frompath(&ref, lib, "p.vylpat"), 0);
    EXPECT_EQ(fileref_isfolder(&ref), 0);
    EXPECT_EQ(fileref_ispackage(&ref), 0);
    EXPECT_EQ(fileref_getfiletype(&ref, 0), vyl_fourcc("JSON"));
    EXPECT_EQ(fileref_getparentpath(&ref), lib);
    uint64_t size = 0;
    EXPECT_EQ(fileref_getsize(&ref, &size), 0);
    // The text {"patcher":{}} written above is 14 bytes long.
    EXPECT_EQ(size, 14u);

    ASSERT_EQ(fileref_frompath(&ref, lib, "sub"), 0);
    EXPECT_EQ(fileref_isfolder(&ref), 1);
    EXPECT_EQ(fileref_getfiletype(&ref, 0), vyl_fourcc("fold"));
    // Forcing overrides what the disk says until it is withdrawn with 0, and it changes the answer
    // of fileref_isfolder as well.
    fileref_forcepackage(&ref, 1);
    EXPECT_EQ(fileref_isfolder(&ref), 0) << "a forced package is no folder";
    EXPECT_EQ(fileref_ispackage(&ref), 1);
    fileref_forcepackage(&ref, 0);
    EXPECT_EQ(fileref_ispackage(&ref), 0);

    ASSERT_EQ(fileref_frompath(&ref, lib, "Thing.vyo"), 0);
    EXPECT_EQ(fileref_getfiletype(&ref, 0), vyl_fourcc("iLaX")) << "a plug-in bundle";
    // Being a plug-in by type does not stop the bundle from counting as a folder.
    EXPECT_EQ(fileref_isfolder(&ref), 1);
    home.folder("lib/Tool.app/Contents");
    ASSERT_EQ(fileref_frompath(&ref, lib, "Tool.app"), 0);
    EXPECT_EQ(fileref_ispackage(&ref), 1);
    EXPECT_EQ(fileref_ispackage(&ref), 1) << "asked twice";
    EXPECT_EQ(fileref_getfiletype(&ref, 0), vyl_fourcc("APPL"));

    FSRef fsref;
    ASSERT_EQ(fileref_tofsref(&ref, &fsref), 0);
    t_fileref named;
    // The platform reference is Tool.app's, but the name passed in is "Thing.vyo". The type
    // follows the given name, 'iLaX' and not 'APPL'.
    ASSERT_EQ(fileref_fromfsref_catinfo(&named, &fsref, nullptr, "Thing.vyo", nullptr), 0);
    EXPECT_EQ(fileref_ispackage(&named), 1);
    EXPECT_EQ(fileref_getfiletype(&named, 0), vyl_fourcc("iLaX"));

    EXPECT_EQ(fileref_frompath(&ref, lib, "absent"), -1);
    EXPECT_EQ(fileref_frompath(&ref, 0, (home.path() + "/lib/p.vylpat").c_str()), 0) << "path 0: a path text";
    // The parent is worked out from the path text and is the same id that the folder lookup gave.
    EXPECT_EQ(fileref_getparentpath(&ref), lib);
    EXPECT_EQ(fileref_tofsref(nullptr, &fsref), -1);
}

TEST_F(FileRef, GivenCatalogInformationIsUsedAndLinksAreResolved)
{
    const std::string target = home.file("real.txt", "0123456789");
    fs::create_symlink(target, home.path() + "/link");
    FSRef fsref;
    t_fileref ref;
    // This reference serves only to obtain the platform reference of the target.
    ASSERT_EQ(fileref_frompath(&ref, 0, target.c_str()), 0);
    ASSERT_EQ(fileref_tofsref(&ref, &fsref), 0);

    // The size is 99 while the file holds 10 bytes, and the dates are invented, so a value read
    // from disk would show at once.
    t_fileref_catinfo info = {0, vyl_fourcc("TEXT"), vyl_fourcc("ttxt"), kSomeDate, kSomeDate + 1, kSomeDate + 2, 99};
    ASSERT_EQ(fileref_fromfsref_catinfo(&ref, &fsref, &info, "real.txt", nullptr), 0);
    uint64_t modified = 0, accessed = 0, created = 0, size = 0;
    ASSERT_EQ(fileref_getdatesandsize(&ref, &modified, &accessed, &created, &size), 0);
    EXPECT_EQ(created, kSomeDate) << "the caller's information is not read again";
    EXPECT_EQ(modified, kSomeDate + 1);
    EXPECT_EQ(accessed, kSomeDate + 2);
    EXPECT_EQ(size, 99u);

    t_fileref linked;
    // Without alias resolution the platform reference is that of the link and not of real.txt.
    ASSERT_EQ(fileref_fromstring_no_alias_resolution(&linked, (home.path() + "/link").c_str()), 0);
    ASSERT_EQ(fileref_tofsref(&linked, &fsref), 0);
    // The type 'slnk' marks the entry as a link. The other values of info are unchanged, yet the
    // 99 is now ignored and the target's 10 bytes are reported.
    info.type = vyl_fourcc("slnk");
    ASSERT_EQ(fileref_fromfsref_catinfo(&ref, &fsref, &info, "link", nullptr), 0);
    ASSERT_EQ(fileref_getsize(&ref, &size), 0);
    EXPECT_EQ(size, 10u) << "an alias is resolved and its target read";
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(fileref_getname(&ref, name), 0);
    // The name passed in was "link"; after resolving, the reference carries the target's.
    EXPECT_STREQ(name, "real.txt");
}

TEST_F(FileRef, DatesAreSetAndReadBack)
{
    const std::string file = home.file("d.txt", "d");
    t_fileref ref;
    ASSERT_EQ(fileref_frompath(&ref, 0, file.c_str()), 0);
    uint64_t before = 0;
    // Outputs that are not wanted may be null.
    ASSERT_EQ(fileref_getdates(&ref, &before, nullptr, nullptr), 0);
    EXPECT_NE(before, 0u);
    // The two dates lie a minute apart so that a mix-up between them would be seen.
    const uint64_t modified = kSomeDate, accessed = kSomeDate + 60;
    ASSERT_EQ(fileref_setdates(&ref, &modified, nullptr, nullptr), 0);
    uint64_t m = 0, a = 0;
    ASSERT_EQ(fileref_getdates(&ref, &m, &a, nullptr), 0);
    EXPECT_EQ(m, kSomeDate);
    ASSERT_EQ(fileref_setdates(&ref, nullptr, &accessed, nullptr), 0);
    ASSERT_EQ(fileref_getdates(&ref, &m, &a, nullptr), 0);
    EXPECT_EQ(m, kSomeDate) << "an absent modification date is left alone";
    EXPECT_EQ(a, kSomeDate + 60);

    EXPECT_EQ(fileref_setdates(nullptr, &modified, nullptr, nullptr), -1);
    m = 7;
    // The getter and the setter differ on a null reference: setting fails with -1, while reading
    // returns 0 and zeroes the outputs. The 7 stored just before makes that clearing visible.
    EXPECT_EQ(fileref_getdatesandsize(nullptr, &m, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(m, 0u) << "outputs are cleared first";
    fs::remove(file);
    t_fileref gone;
    ASSERT_EQ(fileref_frompath(&gone, 0, home.file("e.txt", "e").c_str()), 0);
    // The reference was made while the file existed. Setting a date goes to the disk, so it fails
    // once the file is gone.
    fs::remove(home.path() + "/e.txt");
    EXPECT_EQ(fileref_setdates(&gone, &modified, nullptr, nullptr), -1);
}

} // namespace
