// File kinds: the kinds the file-type table makes, folders and unknown
// files, a kind chosen by the folder a file lives in, parents redefined,
// kinds from names alone, and the codes of a kind's pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "locate_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/filekind.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/fileformat.h"

namespace {

class FileKind : public ::testing::Test {
protected:
    // The kinds tested here come from the file-type table, so it has to be filled first.
    void SetUp() override { fileformat_init(); }

    t_pathid id(const std::string &relative) { return locatetest::folder_id(home, relative); }

    /* "kind result" of a file made under the home. */
    std::string kind_of(const std::string &folder, const std::string &name)
    {
        // A trailing slash in the name asks for a folder; anything else becomes a small file.
        if (!name.empty() && name.back() != '/')
            home.file(folder + "/" + name, "{}");
        else
            home.folder(folder + "/" + name);
        t_symbol *kind = nullptr;
        // The slash is removed before the lookup. The temporary string from substr lives until the
        // whole call has finished, so its c_str() stays valid.
        const long result = filekind_getname(name.empty() || name.back() != '/' ? name.c_str() : name.substr(0, name.size() - 1).c_str(), id(folder), &kind);
        // The kind is read whatever the result, because -1 still comes with a generic kind such as
        // "folder" or "file".
        return std::string(kind->s_name) + " " + std::to_string(result);
    }

    // Builds a message of symbols only, at most eight words, the size of args. A message with a
    // number has to be put together by hand.
    void define(std::initializer_list<const char *> words)
    {
        t_atom args[8];
        long n = 0;
        for (const char *w : words)
            atom_setsym(args + n++, gensym(w));
        filekind_define(nullptr, gensym("definekind"), n, args);
    }

    TempHome home;
};

TEST_F(FileKind, KindsOfFilesOnDisk)
{
    EXPECT_EQ(kind_of("a", "x.vylhelp"), "helpfile 0");
    EXPECT_EQ(kind_of("a", "x.vylpat"), "patcher 0");
    EXPECT_EQ(kind_of("a", "X.VYLPAT"), "patcher 0") << "suffixes are looked up in lower case";
    EXPECT_EQ(kind_of("a", "sub/"), "folder -1");
    EXPECT_EQ(kind_of("a", "x.xyz"), "file -1");
}

TEST_F(FileKind, AChildKindChosenByFolderName)
{
    // The child kind takes files its parent would claim, when they live at or under a folder named
    // "docs".
    define({"docpatcher", "@parent", "patcher", "@folder", "docs"});
    EXPECT_EQ(kind_of("docs/one/two", "p.vylpat"), "docpatcher 0");
    // Two levels below "docs" still match and five do not, so the search up the folders is
    // bounded. The exact limit lies between and is not pinned down here.
    EXPECT_EQ(kind_of("docs/one/two/three/four/five", "p.vylpat"), "patcher 0");
    EXPECT_EQ(kind_of("elsewhere", "p.vylpat"), "patcher 0");

    // Only the parent is named this time. The folder given earlier stays in force, as the help
    // file in "docs" shows.
    define({"docpatcher", "@parent", "helpfile"});
    EXPECT_EQ(kind_of("docs/one/two", "p.vylpat"), "patcher 0") << "a redefined parent leaves the old one";
    EXPECT_EQ(kind_of("docs", "h.vylhelp"), "docpatcher 0");
    t_atom shown[3];
    atom_setsym(shown, gensym("docpatcher"));
    atom_setsym(shown + 1, gensym("@showextension"));
    atom_setlong(shown + 2, 7);
    filekind_define(nullptr, gensym("definekind"), 3, shown);
    // The attribute was set to 7 and reads back as 1, so any such value is reduced to a flag. An
    // unknown kind gives -1, which callers must not take for true.
    EXPECT_EQ(filekind_getshowextension(gensym("docpatcher")), 1);
    EXPECT_EQ(filekind_getshowextension(gensym("nokind")), -1);
}

TEST_F(FileKind, KindsFromNamesAndTheirCodes)
{
    // The type decides when the name has no suffix, and the suffix decides when the type is 0.
    // With neither, or with an unknown suffix, the answer is "file" and -1.
    struct Case {
        const char *name;
        t_fourcc type;
        const char *kind;
        long result;
    } cases[] = {
        {"noext", vyl_fourcc("JSON"), "patcher", 0},
        {"x.vylhelp", 0, "helpfile", 0},
        {"noext", 0, "file", -1},
        {"x.nosuchsuffix", 0, "file", -1},
    };
    for (const Case &c : cases) {
        t_symbol *kind = nullptr;
        EXPECT_EQ(filekind_getname_fromfilename(c.name, c.type, &kind), c.result) << c.name;
        EXPECT_STREQ(kind->s_name, c.kind) << c.name;
    }
    long count = 0;
    t_fourcc *codes = nullptr;
    char allocated = 0;
    ASSERT_EQ(filekind_getfiletypes(gensym("patcher"), &count, &codes, &allocated), 0);
    ASSERT_GE(count, 1);
    EXPECT_EQ(codes[0], vyl_fourcc("vylb")) << "pairs in the order registered, \".pat\" first";
    EXPECT_EQ(allocated, 1);
    // The allocated flag was 1, which tells the caller that the array is its own to free.
    sysmem_freeptr(codes);
    EXPECT_EQ(filekind_getfiletypes(gensym("nokind"), &count, &codes, &allocated), -1);
    EXPECT_EQ(std::string(filekind_geticonfileforname(gensym("patcher"))->s_name), "patcher_icon.png");

    t_symbol **names = nullptr;
    filekind_getnames(&count, &names);
    ASSERT_GE(count, 2);
    // The names come sorted, and the strict comparison also rules out duplicates.
    for (long i = 1; i < count; ++i)
        EXPECT_LT(std::string(names[i - 1]->s_name), std::string(names[i]->s_name));
    // Frees the array alone; its entries are symbols and are not released.
    sysmem_freeptr(names);
}

TEST_F(FileKind, TheApplicationObjectDefinesAndDumpsKinds)
{
    // The class and object are made once per process and never freed, so a second use would not
    // register the class again.
    static t_object *application = [] {
        t_class *c = class_new("filekind_test_vyl", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        // Adds the kind messages to the class before it is registered and before any object is
        // made from it.
        filekind_vylclass(c);
        class_register(_sym_(nobox), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    t_atom args[5];
    atom_setsym(args, gensym("lessonpatcher"));
    atom_setsym(args + 1, gensym("@parent"));
    atom_setsym(args + 2, gensym("patcher"));
    atom_setsym(args + 3, gensym("@folder"));
    atom_setsym(args + 4, gensym("lessons"));
    object_method_typed(application, gensym("definekind"), 5, args, nullptr);
    EXPECT_EQ(kind_of("lessons/one", "p.vylpat"), "lessonpatcher 0");

    // Drops rows from earlier messages, so that the heading is the first line.
    vyl::console::clear();
    object_method_typed(application, gensym("dumpkinds"), 0, nullptr, nullptr);
    std::vector<std::string> lines;
    for (const vyl::console::Row &row : vyl::console::rows())
        lines.push_back(row.text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "current kind mappings:");
    // Searched for anywhere in the list, since its position depends on which kinds exist by then.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " suff_.vylpat/type_JSON -> patcher"), lines.end());
}

} // namespace
