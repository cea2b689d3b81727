// File usage declarations: the line each call writes, files located along
// the search path when no folder is given, and packages with their joined
// subfolder names, or the error for a package that is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locate_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/console.h"
#include "vyl/internal/fileusage.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path_names.h"

namespace {

// Global because the writer and the package lookup are plain functions; SetUp refills both
// variables for each test.
std::vector<std::string> s_lines;
t_pathid s_package = 0;

// Turns one message into a line, with symbols in quotes and numbers bare, so the symbol '1' and
// the number 1 cannot be mistaken for each other. The first argument, the caller's buffer, is
// ignored.
void record(void *, long argc, t_atom *argv)
{
    std::string line;
    for (long i = 0; i < argc; ++i) {
        if (i)
            line += " ";
        line += atom_gettype(argv + i) == ATOMTYPE_SYM ? "'" + std::string(atom_getsym(argv + i)->s_name) + "'"
                                                       : std::to_string(atom_getlong(argv + i));
    }
    s_lines.push_back(line);
}

// Knows a single package; 0 tells the caller that the name is not installed.
t_pathid one_package(t_symbol *name)
{
    return std::string(name->s_name) == "name" ? s_package : 0;
}

class FileUsage : public ::testing::Test {
protected:
    void SetUp() override
    {
        fileformat_init();
        vyl::console::clear();
        s_lines.clear();
        s_package = locatetest::folder_id(home, "packages/name");
        // From here each declaration ends up in s_lines instead of a real message buffer.
        fileusage_setwriter(record);
        path_setpackagelookup(one_package);
    }
    void TearDown() override
    {
        fileusage_setwriter(nullptr);
        path_setpackagelookup(nullptr);
        // Takes the head off the default search path until nothing is left, reading the head anew
        // each time because the removed link must not be used again. Otherwise a folder of this
        // test's home would be searched by the next one.
        while (t_pathlink *first = *path_listhead(PATHLIST_DEFAULT))
            path_remove(path_listhead(PATHLIST_DEFAULT), first->path, 0);
        path_freeunlinked();
    }

    TempHome home;
    // Only its address is passed on.
    int list = 0; /* stands for the caller's message buffer */
};

TEST_F(FileUsage, EachCallWritesItsLine)
{
    home.file("lib/sound.wav", "RIFF");
    const t_pathid lib = locatetest::folder_id(home, "lib");
    // Puts lib on the search path, which the first call below depends on.
    path_setdefault(lib, 0);
    // Folder 0 asks for a search, and the line written carries the id of lib, where the file was
    // found.
    fileusage_addfile(&list, 1, "sound.wav", 0);
    // With a folder given, the name is reduced to its last part, "else.txt", and the file need not
    // exist.
    fileusage_addfile(&list, 0, "/some/where/else.txt", lib);
    fileusage_addfiletype(&list, 2, "x.txt", lib, vyl_fourcc("TEXT"));
    fileusage_addfilename(&list, 3, "n");
    fileusage_addpathname(&list, 4, "/p");
    fileusage_copyfolder(&list, "media", 5);
    fileusage_makefolder(&list, "made");
    fileusage_addfolder(&list, lib, 6);
    // Folder ids are handed out at run time, so the expected lines are built around this one.
    const std::string id = std::to_string(lib);
    // Comparing whole lists also checks the order and that no call wrote a second line.
    EXPECT_EQ(s_lines, (std::vector<std::string>{
                           "'#CX' 'addfile' 1 'sound.wav' " + id,
                           "'#CX' 'addfile' 0 'else.txt' " + id,
                           "'#CX' 'addfiletype' 2 'x.txt' " + id + " 'TEXT'",
                           "'#CX' 'addfilename' 3 'n'",
                           "'#CX' 'addpathname' 4 '/p'",
                           "'#CX' 'copyfolder' 'media' 5",
                           "'#CX' 'makefolder' 'made'",
                           "'#CX' 'addfolder' " + id + " 6",
                       }));
}

TEST_F(FileUsage, PackagesWithTheirSubfolders)
{
    t_atom names[2];
    atom_setsym(names, gensym("media"));
    atom_setsym(names + 1, gensym("docs"));
    t_atomarray *subfolders = atomarray_new(2, names);
    // The subfolder names are joined to the package name with underscores: "name", "media" and
    // "docs" give "name_media_docs". Without subfolders the last word is empty.
    fileusage_addpackage(&list, "name", reinterpret_cast<t_object *>(subfolders));
    fileusage_addpackage(&list, "name", nullptr);
    fileusage_addpackage(&list, "absent", nullptr);
    // The array still belongs to the caller after the call and is freed here.
    object_free(subfolders);
    // Three calls give two lines: the absent package writes none and reports to the console
    // instead.
    EXPECT_EQ(s_lines, (std::vector<std::string>{"'#CX' 'addpackage' 'name' 'name_media_docs'",
                                                 "'#CX' 'addpackage' 'name' ''"}));
    ASSERT_EQ(vyl::console::rows().size(), 1u);
    EXPECT_EQ(std::string(vyl::console::rows()[0].text),
              "unable to locate package 'absent', could not add to standalone");
}

} // namespace
