// Folders by path id: the order entries are read in, the emptiness test,
// copying, merging and deleting folders (links stay links, loops of links
// end), file copies and moves, dates, temporary files and overwriting.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/object.h"
#include "vyl/systime.h"
#include "vyl/internal/console.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/fileformat.h"

namespace fs = std::filesystem;

namespace {

// Copies the text of the console rows, so the result stays valid when more is posted or the
// console is cleared.
std::vector<std::string> posted()
{
    std::vector<std::string> out;
    for (const auto &row : vyl::console::rows())
        out.push_back(row.text);
    return out;
}

// Looks for a part of a line, so a test need not fix the whole wording of a message.
bool posted_has(const std::string &text)
{
    for (const std::string &line : posted())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

class Folders : public ::testing::Test {
protected:
    // The console is shared by the whole process, so rows of an earlier test must not satisfy a
    // search in this one.
    void SetUp() override { vyl::console::clear(); }

    // Turns the path of an existing folder into its id. The name must come back empty: a rest
    // there would mean that the path did not resolve to a folder as a whole.
    t_pathid id(const std::string &posix)
    {
        t_pathid path = 0;
        char name[MAX_PATH_CHARS];
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // failure the test goes on with whatever id was set.
        EXPECT_EQ(path_frompathname(posix.c_str(), &path, name), 0) << posix;
        EXPECT_STREQ(name, "");
        return path;
    }

    /* The names and types a folder hands out, "name:type" each. */
    std::vector<std::string> listing(t_pathid path, long open_flags = 0, short next_flags = 0)
    {
        std::vector<std::string> out;
        t_folderstate *state = path_openfolder_flags(path, open_flags);
        EXPECT_TRUE(state);
        char name[MAX_PATH_CHARS];
        t_fourcc type = 0;
        while (path_foldernextfile(state, &type, name, next_flags)) {
            // Four characters of the type code and the terminating zero.
            char code[5];
            // An entry without a type gives an empty code, so a plain file "A" is listed as "A:"
            // and a folder as "Sub:fold".
            fileformat_typetostring(type, code);
            out.push_back(std::string(name) + ":" + code);
        }
        path_closefolder(state);
        return out;
    }

    // The paths below root, relative to it, with "@" after a symbolic link. The iterator does not
    // enter linked folders by default, so a link that leads back to its parent is listed once and
    // the walk ends.
    std::vector<std::string> tree(const std::string &root)
    {
        std::vector<std::string> out;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
            out.push_back(it->path().lexically_relative(root).string() + (it->is_symlink() ? "@" : ""));
        // The iterator gives entries in no fixed order, so they are sorted before a test compares
        // them.
        std::sort(out.begin(), out.end());
        return out;
    }

    TempHome home;
};

TEST_F(Folders, EntriesComeSortedWithoutRegardToCaseAndWithoutDsStore)
{
    const std::string f = home.folder("list");
    for (const char *name : {"b", "A", "c", ".DS_Store", ".hidden"})
        home.file(std::string("list/") + name, "x");
    home.folder("list/Sub");
    // Plain byte order would put "Sub" before "b", as capitals come first; here it follows "c".
    // The hidden file stays in the list, so .DS_Store is left out by its name and not for its
    // leading dot.
    EXPECT_EQ(listing(id(f)), (std::vector<std::string>{".hidden:", "A:", "b:", "c:",
                                                        "Sub:fold"}));
    EXPECT_EQ(path_openfolder(0), nullptr) << "the default folder comes with the search path";
    EXPECT_EQ(path_openfolder(7), nullptr) << "collectives are not folders";
    EXPECT_EQ(path_namesfolder(id(f), "Sub", 0), 1);
    EXPECT_EQ(path_namesfolder(id(f), "b", 0), 0);
}

TEST_F(Folders, PackagesAreFilesUnlessAskedForAsFolders)
{
    const std::string f = home.folder("pk");
    home.folder("pk/Thing.vyo/inner");
    // Ten characters cover "Thing.vyo:" and stop before the type code, so the test does not depend
    // on which code a package gets. The next check only rules out "fold".
    EXPECT_EQ(listing(id(f)).at(0).substr(0, 10), "Thing.vyo:");
    EXPECT_NE(listing(id(f)).at(0), "Thing.vyo:fold");
    // Packages can be opened up in two ways: by a flag on each step, or by a flag given once when
    // the folder is opened.
    EXPECT_EQ(listing(id(f), 0, PATH_NEXT_PACKAGE_AS_FOLDER).at(0), "Thing.vyo:fold");
    EXPECT_EQ(listing(id(f), PATH_FOLDER_PACKAGES_AS_FOLDERS).at(0), "Thing.vyo:fold");
    // The last argument turns the answer round: with 1 a package does not count as a folder, with
    // 0 it does.
    EXPECT_EQ(path_namesfolder(id(f), "Thing.vyo", 1), 0);
    EXPECT_EQ(path_namesfolder(id(f), "Thing.vyo", 0), 1);
}

TEST_F(Folders, EssentialEmptiness)
{
    // Files with a leading dot do not count, but folders are searched whatever their names:
    // ".git/HEAD" makes the folder non-empty because HEAD itself is a visible file, while
    // "deep/er/.x" does not.
    struct Case {
        std::vector<std::string> files, folders, links;
        short empty;
    } cases[] = {
        {{".gitignore"}, {"empty"}, {}, 1},
        {{".git/HEAD"}, {}, {}, 0},
        {{"deep/er/.x"}, {}, {}, 1},
        {{"deep/er/x"}, {}, {}, 0},
        {{}, {"loop"}, {"loop/self"}, 1}, /* a link back to its own folder ends */
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a folder of its own, e0 to e4, so nothing left by one case changes the
        // answer of the next.
        const std::string root = "e" + std::to_string(n++);
        const std::string f = home.folder(root);
        for (const std::string &file : c.files)
            home.file(root + "/" + file, "x");
        for (const std::string &folder : c.folders)
            home.folder(root + "/" + folder);
        // Links come last because their parent folder has to exist. Each points to the root of its
        // case, so e4/loop/self leads back to e4, and a search that followed links blindly would
        // go round for ever.
        for (const std::string &link : c.links)
            fs::create_directory_symlink(f, f + "/" + link);
        EXPECT_EQ(path_folder_is_essentially_empty(id(f)), c.empty) << root;
    }
    EXPECT_EQ(path_folder_is_essentially_empty(5), 1) << "a folder that cannot be opened counts as empty";
}

TEST_F(Folders, FileCopiesMovesRenamesAndDates)
{
    const std::string a = home.folder("a"), b = home.folder("b");
    home.file("a/one.txt", "one");
    // The target is relative, so the copied link in folder b points to a "one.txt" that is not
    // there. The check below therefore asks for the link itself and not for what it leads to.
    fs::create_symlink("one.txt", a + "/link");
    EXPECT_EQ(path_copyfile(id(a), "one.txt", id(b), "two.txt"), 0);
    EXPECT_EQ(file_contents(b + "/two.txt"), "one");
    // Without a new name the copy keeps the name of its source.
    EXPECT_EQ(path_copyfile(id(a), "link", id(b), nullptr), 0);
    EXPECT_TRUE(fs::is_symlink(b + "/link")) << "a link is copied as a link";
    EXPECT_EQ(path_copyfile(id(a), "missing", id(b), nullptr), -1);

    EXPECT_EQ(path_renamefile("two.txt", id(b), "three.txt"), 0);
    EXPECT_TRUE(fs::exists(b + "/three.txt"));
    EXPECT_EQ(path_movefile(id(b), "three.txt", id(a), nullptr), 0);
    EXPECT_EQ(file_contents(a + "/three.txt"), "one");
    // The file left folder b with the move before, so the same move now has no source.
    EXPECT_EQ(path_movefile(id(b), "three.txt", id(a), nullptr), -1);

    // File dates count seconds from the library's own epoch; the offset turns a Unix time into
    // such a date.
    const uint64_t date = SYSTIME_EPOCH_OFFSET + 1700000000ULL;
    EXPECT_EQ(path_setfilemoddate("three.txt", id(a), date), 0);
    uint64_t created = 1, modified = 1, accessed = 1, size = 1;
    EXPECT_EQ(path_getfiledatesandsize("three.txt", id(a), &created, &modified, &accessed, &size), 0);
    EXPECT_EQ(modified, date);
    EXPECT_EQ(size, 3u);
    EXPECT_GT(created, SYSTIME_EPOCH_OFFSET);
    EXPECT_EQ(path_getfiledatesandsize("gone", id(a), &created, &modified, &accessed, &size), -1);
    // The four variables still hold the results of the successful call, so a single one left
    // uncleared would show in the sum.
    EXPECT_EQ(created + modified + accessed + size, 0u) << "outputs are cleared on failure";
    EXPECT_EQ(path_getfilemoddate("gone", id(a), &modified), -1);
    EXPECT_EQ(modified, 0u);
    uint64_t folder_date = 0;
    EXPECT_EQ(path_getmoddate(id(a), &folder_date), 0);
    EXPECT_GT(folder_date, SYSTIME_EPOCH_OFFSET);
}

TEST_F(Folders, DeepCopiesKeepLinksAsLinksAndReplaceTheDestination)
{
    const std::string src = home.folder("src");
    home.file("src/a.txt", "a");
    home.file("src/sub/b.txt", "b");
    // The excluded name occurs at the top and again inside "sub", so the exclusion has to hold at
    // every depth.
    home.file("src/node_modules/x.js", "x");
    home.file("src/sub/node_modules/y.js", "y");
    const std::string outside = home.folder("outside");
    home.file("outside/keep.txt", "keep");
    // One link leads out of the source and one back to its top. Following the first would copy
    // foreign files, and following the second would never end.
    fs::create_directory_symlink(outside, src + "/toout");
    fs::create_directory_symlink(src, src + "/sub/loop");
    const std::string dst = home.folder("dst");
    // The destination exists with a file the source lacks; its absence from the tree below shows
    // that the folder was replaced and not merged.
    home.file("dst/copy/stale.txt", "old");

    t_atom word;
    atom_setsym(&word, gensym("node_modules"));
    t_atomarray *exclude = atomarray_new(1, &word);
    t_pathid made = 0;
    EXPECT_EQ(cocoa_utils_path_copyfolder(id(src), id(dst), "copy", &made, exclude), 0);
    // The copy does not take over the exclusion list, so the caller frees it.
    object_free(exclude);
    EXPECT_EQ(made, id(dst + "/copy"));
    EXPECT_EQ(tree(dst + "/copy"),
              (std::vector<std::string>{"a.txt", "sub", "sub/b.txt", "sub/loop@", "toout@"}));

    /* Deleting removes the links, never what they point to. */
    EXPECT_EQ(path_deletefolder(id(dst), "copy"), 0);
    EXPECT_FALSE(fs::exists(dst + "/copy"));
    EXPECT_EQ(file_contents(outside + "/keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(src + "/a.txt"));
    EXPECT_EQ(cocoa_utils_path_deletefolder(id(dst), "copy"), 1) << "a folder that does not exist";

    // A copy placed inside its own source would meet its own output while reading. It has to be
    // refused before the folder is made, which the next check confirms.
    EXPECT_EQ(cocoa_utils_path_copyfolder(id(src), id(src + "/sub"), "inner", &made, nullptr), EINVAL)
        << "a copy into itself";
    EXPECT_FALSE(fs::exists(src + "/sub/inner"));
    // The 1 asks for sub-folders as well. This function reports failure as -1, as the next test
    // shows, while cocoa_utils_path_copyfolder hands back an errno value.
    EXPECT_EQ(path_copyfolder(id(src), id(dst), "deep", 1, &made), 0);
    EXPECT_TRUE(fs::exists(dst + "/deep/node_modules/x.js")) << "no exclusions without a list";
}

TEST_F(Folders, ShallowCopiesAndMergesReportFailedFileCopies)
{
    const std::string src = home.folder("s");
    home.file("s/a.txt", "a");
    home.file("s/in/b.txt", "b");
    const std::string dst = home.folder("d");
    home.file("d/out/old.txt", "old");
    t_pathid made = 0;
    // With 0 only the files at the top are copied: "in" is missing from the result. The old folder
    // is replaced, so old.txt is gone as well.
    EXPECT_EQ(path_copyfolder(id(src), id(dst), "out", 0, &made), 0);
    EXPECT_EQ(tree(dst + "/out"), (std::vector<std::string>{"a.txt"}));

    home.file("d/merged/old.txt", "old");
    // A merge adds to what is there, so old.txt survives beside the copied files.
    EXPECT_EQ(path_mergefolder(id(src), id(dst), "merged", 1, &made), 0);
    EXPECT_EQ(tree(dst + "/merged"), (std::vector<std::string>{"a.txt", "in", "in/b.txt", "old.txt"}));

    // Opening a pipe for reading normally waits until a writer appears, so a copy that treated it
    // as a plain file would hang the test.
    ASSERT_EQ(mkfifo((src + "/pipe").c_str(), 0644), 0);
    EXPECT_EQ(path_copyfolder(id(src), id(dst), "piped", 0, &made), -1) << "a pipe cannot be copied, and never blocks";
    EXPECT_EQ(cocoa_utils_path_copyfolder(id(src), id(dst), "piped", &made, nullptr), ENOTSUP);
    EXPECT_FALSE(fs::exists(dst + "/piped")) << "a failed deep copy leaves nothing behind";
    // The pipe has to go before the next checks, or their -1 could come from it and not from the
    // unreadable file.
    fs::remove(src + "/pipe");
    // Root may read a file whatever its mode, so the failure can be produced only as an ordinary
    // user.
    if (geteuid() != 0) {
        chmod((src + "/a.txt").c_str(), 0);
        EXPECT_EQ(path_copyfolder(id(src), id(dst), "again", 0, &made), -1) << "an unreadable file fails the copy";
        EXPECT_EQ(path_mergefolder(id(src), id(dst), "merged", 0, &made), -1);
        chmod((src + "/a.txt").c_str(), 0644);
    }
}

TEST_F(Folders, CreatingFolders)
{
    const std::string f = home.folder("c");
    t_pathid made = 0;
    EXPECT_EQ(path_createfolder(id(f), "new", &made), 0);
    EXPECT_EQ(made, id(f + "/new"));
    home.file("c/new/x", "x");
    // Creating a folder that exists succeeds and returns its id; path_createnewfolder below clears
    // the old content first.
    EXPECT_EQ(path_createfolder(id(f), "new", &made), 0);
    EXPECT_TRUE(fs::exists(f + "/new/x")) << "an existing folder is kept";
    EXPECT_EQ(path_createnewfolder(id(f), "new", &made), 0);
    EXPECT_FALSE(fs::exists(f + "/new/x")) << "a new folder replaces it";
    // A plain file that already has the name is an error, and the result cannot be a folder id.
    home.file("c/plain", "x");
    EXPECT_EQ(path_createfolder(id(f), "plain", &made), -1);
}

TEST_F(Folders, OverwritingReportsEveryFailure)
{
    const std::string f = home.folder("o");
    home.file("o/src", "new");
    home.file("o/dst", "old");
    // Source and destination are the same file. The call must succeed without touching it, as
    // opening the destination for writing first would empty the source.
    EXPECT_EQ(path_overwritefile("dst", id(f), "dst", 0), 0);
    EXPECT_EQ(file_contents(f + "/dst"), "old");
    EXPECT_EQ(path_overwritefile("src", id(f), "dst", 0), 0);
    EXPECT_EQ(file_contents(f + "/dst"), "new");
    EXPECT_NE(path_overwritefile("absent", id(f), "dst", 0), 0);
    EXPECT_TRUE(posted_has("absent: error"));
    EXPECT_TRUE(posted_has("renaming file"));
    ASSERT_EQ(mkfifo((f + "/pipe").c_str(), 0644), 0);
    EXPECT_EQ(path_overwritefile("pipe", id(f), "dst", 0), ENOTSUP) << "never waits on a pipe";
    // The two failed calls before this left the destination as it was.
    EXPECT_EQ(file_contents(f + "/dst"), "new");
    if (geteuid() != 0) {
        // Without write permission on the folder no entry can be made or replaced in it, though
        // its files can still be read.
        chmod(f.c_str(), 0555);
        // Cleared so that the read-only message can come only from the call that follows.
        vyl::console::clear();
        EXPECT_EQ(path_overwritefile("src", id(f), "dst", 0), PATH_ERR_READ_ONLY);
        EXPECT_TRUE(posted_has("dst: file is read-only"));
        // The folder is made writable again, so the next refusal must come from the mode of the
        // file alone.
        chmod(f.c_str(), 0755);
        // In a writable folder the system would let a rename replace even a read-only file, so the
        // function has to look at the file's own mode.
        chmod((f + "/dst").c_str(), 0444);
        EXPECT_EQ(path_overwritefile("src", id(f), "dst", 0), PATH_ERR_READ_ONLY) << "a read-only file in a writable folder";
        EXPECT_EQ(file_contents(f + "/dst"), "new");
    } else if (fs::exists("/sys/kernel/address_bits")) {
        /* Root writes anywhere but on a read-only file system such as the
           kernel's own folders. */
        vyl::console::clear();
        EXPECT_EQ(path_overwritefile("address_bits", id("/sys/kernel"), "vyl-never-made", 0), PATH_ERR_READ_ONLY);
        EXPECT_TRUE(posted_has("vyl-never-made: file is read-only"));
    }
}

TEST_F(Folders, TemporaryFilesAndTheTemporaryFolder)
{
    // The part after the last dot of the identifier follows the prefix "temp64-". Parts of 25 and
    // 21 characters are cut to 19, while one of 20 is kept whole, so the cut sets in above 20.
    EXPECT_EQ(vyl::files::temporary_folder_name("com.tolvarnix.Vyl"), "temp64-Vyl");
    EXPECT_EQ(vyl::files::temporary_folder_name("a." + std::string(25, 'q')), "temp64-" + std::string(19, 'q'));
    EXPECT_EQ(vyl::files::temporary_folder_name("a." + std::string(21, 'q')), "temp64-" + std::string(19, 'q'));
    EXPECT_EQ(vyl::files::temporary_folder_name("a." + std::string(20, 'q')), "temp64-" + std::string(20, 'q'));

    char name[MAX_PATH_CHARS];
    t_pathid temp = 0;
    EXPECT_EQ(path_tempfilename("..x", name, &temp), 0);
    // The suffix passed in ends the generated name; the part before it is not fixed here.
    EXPECT_EQ(std::string(name).substr(std::strlen(name) - 2), ".x");
    EXPECT_NE(temp, 0);
    char folder[MAX_PATH_CHARS];
    ASSERT_EQ(path_topathname(temp, "", folder), 0);
    EXPECT_NE(std::string(folder).find("/.config/" VYL_MAKER_FOLDER "/vyl_files_tests/Settings/temp64-Vyl"), std::string::npos) << folder;

    const std::string f = home.folder("t");
    home.file("t/data.wav", "riff");
    t_pathid where = 0;
    char copy[MAX_PATH_CHARS];
    ASSERT_EQ(path_copytotempfile(id(f), "data.wav", &where, copy), 0);
    // Both calls use the same temporary folder, so its id stays the same within a run.
    EXPECT_EQ(where, temp);
    // The copy gets a new name but keeps the extension, by which the kind of file can still be
    // told.
    EXPECT_EQ(std::string(copy).substr(std::strlen(copy) - 4), ".wav");
    uint64_t size = 0;
    EXPECT_EQ(path_getfilesize(copy, where, &size), 0);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(path_copytotempfile(id(f), "absent.wav", &where, copy), -1);
    // Called directly so that the deletion can be seen while the test is still running.
    path_deletetempfiles();
    EXPECT_EQ(path_getfilesize(copy, where, &size), -1) << "deleted at shutdown";
}

} // namespace
