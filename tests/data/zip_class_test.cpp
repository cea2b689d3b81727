// The zip class "vylzlib": a folder written with "zipext" comes back byte
// for byte through "getfilelist", "getfiledata" and "unzip"; archives made
// by other tools are read; and an archive holding one entry that names a
// place outside the destination, a link, or a way through a link is
// refused whole, with nothing written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "temp_home.h"
#include "zip_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/zip.h"
#include "vyl/mess.h"

namespace fs = std::filesystem;

namespace {

// Drives the class through its messages, as a caller without its header would. Everything on disk
// lies below the temporary home.
class ZipClass : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the class, which the lookup by name on the next line needs.
        zip_initclass();
        zip = object_new_imp(_sym_(nobox), gensym("vylzlib"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr);
        ASSERT_NE(zip, nullptr);
    }
    void TearDown() override
    {
        object_free(zip);
    }

    // Sends a message with up to eight arguments. Each one must be a pointer, since it is cast to
    // void *; numbers come back through pointers to variables, as in filedata().
    template <typename... Args>
    void *send(const char *selector, Args... args)
    {
        // Places without an argument are set to null, so all eight values passed on are defined.
        void *a[8] = {const_cast<void *>(static_cast<const void *>(args))...};
        return object_method_imp(zip, gensym(selector), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    }
    // The method's integer result travels in the returned pointer: 0 is success and -1 failure.
    long unzip(const std::string &archive, const std::string &folder)
    {
        return static_cast<long>(reinterpret_cast<t_ptr_int>(send("unzip", archive.c_str(), folder.c_str())));
    }
    // A null list becomes "(none)", which keeps a failed call apart from an archive with no
    // entries. The caller owns the list, and the names are copied before it is freed.
    std::vector<std::string> filelist(const std::string &archive)
    {
        std::vector<std::string> names;
        auto *list = static_cast<t_atomarray *>(send("getfilelist", archive.c_str()));
        if (!list)
            return {"(none)"};
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(list, &count, &atoms);
        for (long i = 0; i < count; ++i)
            names.emplace_back(string_getptr(static_cast<t_string *>(atom_getobj(atoms + i))));
        object_free(list);
        return names;
    }
    /* The entry's bytes, or "(failed)". */
    std::string filedata(const std::string &archive, const std::string &entry)
    {
        char *data = nullptr;
        t_ptr_size size = 0;
        if (send("getfiledata", archive.c_str(), entry.c_str(), &data, &size) != nullptr)
            return "(failed)";
        // Built from the size and not from a terminating zero, because an entry may hold zero
        // bytes. The buffer then belongs to the caller and is freed here.
        std::string bytes(data, size);
        sysmem_freeptr(data);
        return bytes;
    }

    /* Every file and folder below a folder, with the files' bytes. */
    static std::map<std::string, std::string> contents(const std::string &folder)
    {
        // A sorted map, so two folders compare equal whatever order the file system lists them in.
        // Folders have entries of their own, which makes a lost empty folder show up.
        std::map<std::string, std::string> all;
        for (const auto &entry : fs::recursive_directory_iterator(folder)) {
            const std::string relative = fs::relative(entry.path(), folder).string();
            all[relative] = entry.is_directory() ? "(folder)" : file_contents(entry.path().string());
        }
        return all;
    }

    TempHome home;
    void *zip = nullptr;
};

TEST_F(ZipClass, AFolderWrittenAndReadBackIsTheSameByteForByte)
{
    std::string binary;
    // 7919 is odd, so the low byte runs through all 256 values, zero included, in every 256 steps.
    // The largest product, about 554 million, still fits an int.
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    home.file("Pkg/package-info.json", R"({"name": "foo"})");
    home.file("Pkg/patchers/deep/a.vylpat", "{}");
    home.file("Pkg/media/sound.bin", binary);
    home.file("Pkg/.hidden", "kept");
    home.folder("Pkg/empty");
    // The name has no extension, because zipext adds its third argument to it. The archive also
    // lies outside Pkg, so it does not become part of what is being packed.
    const std::string archive = home.path() + "/out/Pkg";
    home.folder("out");
    ASSERT_EQ(send("zipext", (home.path() + "/Pkg").c_str(), archive.c_str(), ".vylpack"), nullptr);

    const std::vector<std::string> names = filelist(archive + ".vylpack");
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Pkg/") << "the folder itself is the first entry";
    // Folder entries end in a slash. Pkg/empty/ needs its own, as no file's path would bring that
    // folder back.
    for (const char *expected : {"Pkg/empty/", "Pkg/patchers/deep/", "Pkg/package-info.json", "Pkg/.hidden"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    EXPECT_EQ(filedata(archive + ".vylpack", "Pkg/media/sound.bin"), binary);
    EXPECT_EQ(filedata(archive + ".vylpack", "Pkg/missing"), "(failed)");

    const std::string into = home.folder("into");
    ASSERT_EQ(unzip(archive + ".vylpack", into), 0);
    EXPECT_EQ(contents(into + "/Pkg"), contents(home.path() + "/Pkg"));
    // The system's own path names serve as well as POSIX ones.
    const std::string again = home.folder("again");
    // A volume name in front of an absolute path must lead to the same file and folder.
    ASSERT_EQ(unzip("Macintosh HD:" + archive + ".vylpack", "Macintosh HD:" + again), 0);
    EXPECT_EQ(contents(again + "/Pkg"), contents(home.path() + "/Pkg"));
}

TEST_F(ZipClass, ExtractedFilesKeepTheirTimesToTheSecondsTheFormatHolds)
{
    // 59 seconds past a minute: the format keeps the seconds halved.
    const std::string file = home.file("Pkg/a.txt", "x");
    // Rounds a time two hours back down to the minute and adds 59, so the seconds are always odd
    // and the stamp always lies in the past.
    const time_t stamp = (time(nullptr) - 7200) / 60 * 60 + 59;
    const struct timeval times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimes(file.c_str(), times), 0);
    ASSERT_EQ(send("zipext", (home.path() + "/Pkg").c_str(), (home.path() + "/a").c_str(), ".zip"), nullptr);
    ASSERT_EQ(unzip(home.path() + "/a.zip", home.folder("into")), 0);
    struct stat back = {};
    ASSERT_EQ(stat((home.path() + "/into/Pkg/a.txt").c_str(), &back), 0);
    // 59 is stored as 59 / 2 = 29 and comes back as 58, one second early. The two bounds allow
    // just the original second and the one before it.
    EXPECT_LE(back.st_mtime, stamp) << "never later than the original";
    EXPECT_GE(back.st_mtime, stamp - 1);
}

// The list gives names exactly as stored, and getfiledata expects them in that form. Only
// extraction tidies them: a backslash separates folders and "." parts fall away, so
// "./top/./b.txt" lands in top/b.txt.
TEST_F(ZipClass, ArchivesOfOtherToolsAreRead)
{
    const std::string archive = home.path() + "/other.zip";
    ziptest::write(archive, {{"top\\", ""}, {"top\\read me.txt", "hello"}, {"./top/./b.txt", "b"}});
    EXPECT_EQ(filelist(archive), (std::vector<std::string>{"top\\", "top\\read me.txt", "./top/./b.txt"}));
    EXPECT_EQ(filedata(archive, "top\\read me.txt"), "hello");
    const std::string into = home.folder("into");
    ASSERT_EQ(unzip(archive, into), 0);
    EXPECT_EQ(file_contents(into + "/top/read me.txt"), "hello");
    EXPECT_EQ(file_contents(into + "/top/b.txt"), "b");
}

// In nearly all cases a harmless entry comes first. Extracting entry by entry would already have
// written it when the bad one turned up, so every name has to be checked before the first write.
TEST_F(ZipClass, AnArchiveWithOneBadEntryIsRefusedWholeAndWritesNothing)
{
    const std::string outside = home.folder("outside");
    // Gives into-link a link that leads out of it, so "linked/evil.txt" looks harmless by name but
    // would end up in outside.
    fs::create_directory_symlink(outside, home.folder("into-link") + "/linked");
    // In "a/../../evil.txt" the first step up only cancels a, and the second leaves the
    // destination. The third value of an entry, true for "link", marks it as a link with its data
    // as the target.
    struct Case {
        const char *why;
        std::vector<ziptest::Entry> entries;
        std::string into;
    } cases[] = {
        {"a step up", {{"good.txt", "g"}, {"../evil.txt", "e"}}, "into"},
        {"a step up after a folder", {{"good.txt", "g"}, {"a/../../evil.txt", "e"}}, "into"},
        {"backslash steps up", {{"good.txt", "g"}, {"a\\..\\..\\evil.txt", "e"}}, "into"},
        {"an absolute name", {{"good.txt", "g"}, {"/tmp/evil.txt", "e"}}, "into"},
        {"a drive name", {{"good.txt", "g"}, {"C:/evil.txt", "e"}}, "into"},
        {"a link entry", {{"good.txt", "g"}, {"link", "/etc", true}}, "into"},
        {"through a linked folder", {{"good.txt", "g"}, {"linked/evil.txt", "e"}}, "into-link"},
        {"a file and a folder of one name", {{"same", "file"}, {"same/inner.txt", "x"}}, "into"},
        {"a name that is no UTF-8", {{"good.txt", "g"}, {"bad\xc0\xc0\xc0.txt", "e"}}, "into"},
    };
    for (const Case &c : cases) {
        const std::string archive = home.path() + "/bad.zip";
        ziptest::write(archive, c.entries);
        const std::string into = home.path() + "/" + c.into;
        fs::create_directories(into);
        // Most cases share one folder, so each is compared with its state just before the call and
        // not with an empty folder.
        const auto before = contents(into);
        // The check alone must refuse the archive for this destination, and so must the extraction
        // that follows.
        EXPECT_EQ(zip_checkarchive(archive.c_str(), into.c_str()), -1) << c.why;
        EXPECT_EQ(unzip(archive, into), -1) << c.why;
        EXPECT_EQ(contents(into), before) << c.why << ": nothing is written";
        // Looked at separately, because contents() does not descend through the link.
        EXPECT_TRUE(fs::is_empty(outside)) << c.why;
        // This is where "../evil.txt" would land when extracted into the folder into.
        EXPECT_FALSE(fs::exists(home.path() + "/evil.txt")) << c.why;
    }
}

// The C0 and FF bytes are not valid UTF-8, yet such entries are listed like others, and asking for
// them must at least return.
TEST_F(ZipClass, EveryListedEntryCanBeAskedForWhateverItsName)
{
    const std::string archive = home.path() + "/names.zip";
    ziptest::write(archive, {{"plain.txt", "p"}, {"\xc0\xc0\xc0\xc0\xc0\xc0.txt", "x"}, {"\xff\xfe", "y"}});
    const std::vector<std::string> names = filelist(archive);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(filedata(archive, names[0]), "p");
    for (const std::string &name : names)
        filedata(archive, name); // may fail, must not overrun
    // These two bytes only begin a stored name, and a partial match must not count as the entry.
    EXPECT_EQ(filedata(archive, "\xc0\xc0"), "(failed)");
}

// The entry holds the 4 bytes of "four" but declares 9. Reading it and extracting it must both
// fail instead of giving a short result.
TEST_F(ZipClass, EntriesThatDoNotGiveTheBytesTheyDeclareFail)
{
    const std::string archive = home.path() + "/short.zip";
    ziptest::write(archive, {{"a.txt", "four", false, 9}});
    EXPECT_EQ(filedata(archive, "a.txt"), "(failed)");
    EXPECT_EQ(unzip(archive, home.folder("into")), -1);
}

// Covers a missing file, a file of plain text, a missing destination and a missing source folder.
// Each method reports failure in its own way: a null list, -1, or a result that is not null.
TEST_F(ZipClass, WhatIsNoArchiveIsAnErrorNotACrash)
{
    const std::string text = home.file("not.zip", "just some text, no archive at all");
    const std::string folder = home.folder("into");
    EXPECT_EQ(filelist(home.path() + "/missing.zip"), (std::vector<std::string>{"(none)"}));
    EXPECT_EQ(filelist(text), (std::vector<std::string>{"(none)"}));
    EXPECT_EQ(filedata(text, "x"), "(failed)");
    EXPECT_EQ(unzip(text, folder), -1);
    EXPECT_EQ(unzip(home.path() + "/missing.zip", folder), -1);
    EXPECT_EQ(unzip(text, home.path() + "/no-such-folder"), -1);
    EXPECT_NE(send("zipext", (home.path() + "/no-such-folder").c_str(), (home.path() + "/x").c_str(), ".zip"), nullptr);
    // Null places for the data and the size must also end in -1, here compared as the raw pointer
    // that send() returns.
    EXPECT_EQ(send("getfiledata", text.c_str(), "x", nullptr, nullptr), reinterpret_cast<void *>(-1));
}

} // namespace
