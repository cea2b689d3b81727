// The object-name table: entries and their files, help names, completion
// matches, aliases of an installed class, help categories of a box, and the
// application messages that fill the table.
#include <algorithm>
#include <set>

#include "factory_fixtures.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/types.h"

namespace factorytest {
namespace {

using NameTable = FactoryTest;

// Runs a message as text: the first atom is the selector and the rest are its arguments, so
// "objectfile foo bar" parses to three atoms and passes two on. The text must hold at least one
// word, since the first atom is read without a check. The atom array is allocated by the parser
// and freed here once the call has returned.
t_kernel_err message(const char *text)
{
    t_atom *atoms = nullptr;
    long count = 0;
    atom_setparse(&count, &atoms, text);
    t_kernel_err err = nametab_appmessage(atom_getsym(atoms), count - 1, atoms + 1);
    sysmem_freeptr(atoms);
    return err;
}

// Copies the names into a set, so order and duplicates are lost and the result outlives the array.
// The array itself stays with the caller to free.
std::set<std::string> names_of(long count, t_symbol **names)
{
    std::set<std::string> out;
    for (long k = 0; k < count; ++k)
        out.insert(names[k]->s_name);
    return out;
}

TEST_F(NameTable, ObjectfileGivesFileAndHelpNames)
{
    ASSERT_EQ(message("objectfile foo bar"), KERNEL_ERR_NONE);
    // The third and fourth arguments, help name and help table, are optional; the entry above
    // leaves both out.
    ASSERT_EQ(message("objectfile fooh bar barhelp helptab"), KERNEL_ERR_NONE);
    char out[512];
    EXPECT_EQ(nametab_filename(out, gensym("foo")), 1);
    EXPECT_STREQ(out, "bar");
    EXPECT_EQ(nametab_helpname(out, gensym("foo")), 1);
    EXPECT_STREQ(out, "bar") << "no help name: the file name";
    EXPECT_EQ(nametab_helpname(out, gensym("fooh")), 1);
    EXPECT_STREQ(out, "barhelp");
    EXPECT_EQ(nametab_helptab(gensym("fooh")), gensym("helptab"));
    EXPECT_EQ(nametab_filename_for_helpname(gensym("barhelp")), gensym("bar"));
    // The lookup by help name does not use the fallback: "bar" serves as help for foo, yet it was
    // never given as a help name.
    EXPECT_EQ(nametab_filename_for_helpname(gensym("bar")), nullptr);
}

TEST_F(NameTable, UnknownNamesAndNullArguments)
{
    char out[512] = "untouched";
    // A return of 0 means no entry, but the buffer still receives the name that was asked for.
    EXPECT_EQ(nametab_filename(out, gensym("never_named")), 0);
    EXPECT_STREQ(out, "never_named");
    EXPECT_EQ(nametab_filename(nullptr, gensym("x")), 0);
    // The buffer holds "never_named" by now, so it is reset to show that a null symbol leaves it
    // alone.
    strcpy(out, "untouched");
    EXPECT_EQ(nametab_filename(out, nullptr), 0);
    EXPECT_STREQ(out, "untouched");
    // Unlike the file name lookup, a miss here empties the buffer.
    EXPECT_EQ(nametab_helpname(out, gensym("never_named")), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(nametab_helptab(gensym("never_named")), nullptr);
}

TEST_F(NameTable, FilesKnowTheirNames)
{
    for (const char *m : {"objectfile one threefile", "objectfile two threefile", "objectfile three threefile"})
        ASSERT_EQ(message(m), KERNEL_ERR_NONE);
    char file[] = "threefile.vyo";
    // Three entries plus one for the file's own name make 4; a file without entries therefore
    // counts 1.
    EXPECT_EQ(nametab_objectcount(file), 4) << "the suffix of an external is ignored";
    t_symbol *first = nullptr;
    EXPECT_EQ(nametab_objectname(file, &first), 1);
    EXPECT_EQ(first, gensym("one"));
    char lonely[] = "lonely.vyo";
    EXPECT_EQ(nametab_objectcount(lonely), 1);
    // With no entry the result is 0, and the symbol is the file's own name without its suffix.
    EXPECT_EQ(nametab_objectname(lonely, &first), 0);
    EXPECT_EQ(first, gensym("lonely"));
}

TEST_F(NameTable, LaterEntryReplacesTheNameButStaysInItsFile)
{
    message("objectfile moved oldfile");
    message("objectfile moved newfile");
    char out[512];
    nametab_filename(out, gensym("moved"));
    EXPECT_STREQ(out, "newfile");
    char old[] = "oldfile";
    // The replaced entry still counts: one for it and one for the file name. Had it left the file,
    // this would be 1.
    EXPECT_EQ(nametab_objectcount(old), 2);
}

TEST_F(NameTable, CompletionMatches)
{
    // "ab" stands at the start of abacus, inside cabby and at the end of grab, while zzz lacks it.
    for (const char *m : {"objectfile abacus f", "objectfile cabby f", "objectfile grab f", "objectfile zzz f"})
        message(m);
    // No real count is negative, so -7 shows whether the call wrote to it.
    long count = -7;
    t_symbol **names = reinterpret_cast<t_symbol **>(&count);
    char one[] = "a";
    nametab_getmatches(one, &count, &names, 0);
    EXPECT_EQ(count, -7) << "one letter: nothing, outputs left";
    char two[] = "ab";
    nametab_getmatches(two, &count, &names, 0);
    std::set<std::string> found = names_of(count, names);
    sysmem_freeptr(names);
    for (const char *n : {"abacus", "cabby", "grab"})
        EXPECT_TRUE(found.count(n)) << n;
    EXPECT_FALSE(found.count("zzz"));
    // A last argument of 1 keeps only names that begin with the text, which drops cabby.
    nametab_getmatches(two, &count, &names, 1);
    found = names_of(count, names);
    sysmem_freeptr(names);
    EXPECT_TRUE(found.count("abacus"));
    EXPECT_FALSE(found.count("cabby"));
    char none[] = "qqqq";
    nametab_getmatches(none, &count, &names, 0);
    // A search that finds nothing does write its outputs, so there is no array to free.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, nullptr);
}

void *aliased_new()
{
    return nullptr;
}

TEST_F(NameTable, AliasesOnlyNamesThatAreNotLoadedBoxClasses)
{
    // All three names share one file: aliasext becomes the installed class, aliasother should
    // become its alias, and TFOO differs only in case from a loaded box class.
    message("objectfile aliasext aliasfile");
    message("objectfile aliasother aliasfile");
    message("objectfile TFOO aliasfile");
    t_legacy_class holder = nullptr;
    c_setup(nullptr, gensym("aliasext"), 0, gensym("aliasfile"));
    setup(&holder, as_method(aliased_new), nullptr, sizeof(t_object), nullptr, 0);
    PostRecorder posts;
    nametab_makealiases(gensym("aliasfile"));
    c_install(&holder);
    t_class *installed = class_findbyname(gensym("nobox"), gensym("aliasext"));
    ASSERT_NE(installed, nullptr);
    t_class *alias_class = class_findbyname(gensym("nobox"), gensym("aliasother"));
    ASSERT_NE(alias_class, nullptr);
    EXPECT_EQ(alias_class->c_filename, installed->c_filename);
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("TFOO")), nullptr) << "tfoo is loaded: no alias";
    // Skipping TFOO is silent: nothing is posted.
    EXPECT_TRUE(rows().empty());
}

TEST_F(NameTable, HelpCategoriesOfABox)
{
    // The same link is entered again below. Two links to math times its two files give the 4 rows
    // expected, in the order mathhelp, morehelp, mathhelp, morehelp; the entry for "nothing" adds
    // none.
    message("classnamehelpcategory tfoo math");
    message("generalhelpcategory nothing math");
    message("categoryhelp math mathhelp adding");
    message("categoryhelp math morehelp more");
    message("classnamehelpcategory tfoo math");
    t_object *x = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("tfoo"), 0, nullptr));
    made.push_back(x);
    long count = 0;
    t_symbol **files = nullptr, **items = nullptr;
    nametab_generalhelpforbox(x, &count, &files, &items);
    ASSERT_EQ(count, 4) << "a category reached twice lists its files twice";
    EXPECT_EQ(files[0], gensym("mathhelp"));
    EXPECT_EQ(files[1], gensym("morehelp"));
    // Files and items run in parallel, so index 1 pairs morehelp with more.
    EXPECT_EQ(items[1], gensym("more"));
    EXPECT_EQ(files[2], gensym("mathhelp"));
    sysmem_freeptr(files);
    sysmem_freeptr(items);
}

TEST_F(NameTable, BadMessagesAreRefused)
{
    PostRecorder posts;
    // The four refusals differ: a missing file name, a number where a symbol belongs, a category
    // without its item, and an unknown selector. Each posts one row.
    EXPECT_NE(message("objectfile lonely"), KERNEL_ERR_NONE);
    EXPECT_NE(message("objectfile a 2"), KERNEL_ERR_NONE);
    EXPECT_NE(message("categoryhelp cat file"), KERNEL_ERR_NONE);
    EXPECT_NE(message("somethingelse a b"), KERNEL_ERR_NONE);
    EXPECT_EQ(rows().size(), 4u);
    char out[512];
    // A refused message leaves no entry behind.
    EXPECT_EQ(nametab_filename(out, gensym("lonely")), 0);
}

} // namespace
} // namespace factorytest
