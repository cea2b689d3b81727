// The dependency list of a patcher on a small tree of files: declared
// patcher files loaded once and not again while they have not changed
// (also when two of them name each other), declared folders listed,
// objects' file-usage reports taken while "#CX" names the list, entries
// inside a listed folder dropped at consolidation, name matching with and
// without suffix, the count that collectives would hold, and the
// collective writing with its trailing filler entry.
#include "patcher_fixtures.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dependencylist.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/fileusage.h"
#include "vyl/internal/memory.h"
#include "vyl/pathlist.h"

namespace dependencylisttest {

using namespace patchertest;

// types_of hands this code out for the second bit of its kinds, and the filtered size test expects
// it back as the type of the entry made for the box class "fx".
constexpr uint32_t k_external = 0x694c6158; // 'iLaX'

// A single count lives in the function-local static: load_file raises it and the tests read it.
// Returning a reference lets SetUp put it back to 0, so each expected count covers one test.
long &loads()
{
    static long n = 0;
    return n;
}

// Installed as the types hook. The codes are written one after the other with no bound check, so
// the caller's array needs room for three: kinds 3 gives JSON, TEXT and k_external with a count of
// 3, while kinds 0 writes nothing and leaves the count at 0.
void types_of(long kinds, uint32_t *types, short *count)
{
    *count = 0;
    if (kinds & 1)
        for (uint32_t t : {0x4a534f4eu /* JSON */, 0x54455854u /* TEXT */})
            types[(*count)++] = t;
    if (kinds & 2)
        types[(*count)++] = k_external;
}

// Installed as the class_property hook. Only the pair of class "fx" and key "wuzfactoryexternal"
// gets an answer; for other pairs a null pointer stands for a property that is not there. This is
// what makes "fx" a factory external in the filtered size test.
t_symbol *factory_property(t_symbol *name, short, t_symbol *key)
{
    return std::string(name->s_name) == "fx" && key == gensym("wuzfactoryexternal") ? gensym("yes") : nullptr;
}

// A box whose file-usage report names one file with the flags it is given.
long s_usage_flags = 0;
// The three usage values are read when the box is asked for its report, so a test has to set them
// before it makes the list.
std::string s_usage_name;
t_pathid s_usage_path = 0;

// The list argument goes on to fileusage_addfile untouched. The writer installed in SetUp receives
// it as a t_binbuf, so it must not be wrapped or replaced here.
void usage_fileusage(TestBox *, void *list)
{
    fileusage_addfile(list, s_usage_flags, s_usage_name.c_str(), s_usage_path);
}

// A registered class outlives the test that made it, so the lookup comes first: a second call
// finds "usagebox" and does not add the method again.
void usage_class()
{
    if (!class_findbyname(gensym("box"), gensym("usagebox")))
        class_addmethod(box_class("usagebox"), as_method(usage_fileusage), "fileusage", ATOMTYPE_CANT, 0);
}

// A collective that records what is written and answers "haslowpriority".
struct Collective {
    // The header has to stay the first member, because the code goes from Collective to t_object
    // and back by plain casts.
    t_object ob;
    long low;
};
std::vector<std::string> s_written;

t_class *collective_class()
{
    // The lambda runs on the first call only, so "testcollective" is registered once however many
    // lists are written.
    static t_class *c = [] {
        t_class *made = class_new("testcollective", nullptr, nullptr, sizeof(Collective), nullptr, 0);
        // The plus sign turns the lambda into an ordinary function pointer that as_method can
        // take. The number travels back inside the pointer-sized result, so low 1 returns as the
        // pointer value 1.
        class_addmethod(made, as_method(+[](Collective *x) -> void * { return reinterpret_cast<void *>(x->low); }),
                        "haslowpriority", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class DependencyList : public PatcherTest {
protected:
    // The load hook. It counts before it reads, so a file that turns out to be broken still counts
    // as one load. A null result reports the failure, and a patcher that was made gets its file
    // name and folder through the same "filename" method that name_top uses.
    static t_object *load_file(char *name, short path, uint32_t)
    {
        ++loads();
        t_dictionary *d = nullptr;
        if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
            return nullptr;
        t_object *p = patcher_from(d);
        if (p)
            object_method(p, gensym("filename"), name, reinterpret_cast<void *>(static_cast<intptr_t>(path)));
        return p;
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        loads() = 0;
        t_dependencylist_hooks hooks = {};
        hooks.load = load_file;
        hooks.types = types_of;
        hooks.class_property = factory_property;
        // The two writing hooks leave different traces in s_written: a plain file leaves its name
        // alone, a handle leaves name, byte size and flags with spaces between, as in
        // "fff888aaakkkeee 16 32" for 16 bytes with flags 32.
        hooks.add_file = [](t_object *, const char *name, short, uint32_t) { s_written.push_back(name); };
        hooks.add_handle = [](t_object *, const char *name, char **data, uint32_t, long flags) {
            s_written.push_back(std::string(name) + " " + std::to_string(sysmem_handlesize(data)) + " " +
                                std::to_string(flags));
        };
        dependencylist_set_hooks(&hooks);
        // File-usage reports arrive here as atoms and are appended to the binbuf that collects
        // them. Without this writer the boxes' reports would not reach that binbuf.
        fileusage_setwriter([](void *list, long argc, t_atom *argv) {
            binbuf_insert(static_cast<t_binbuf *>(list), nullptr, argc, argv);
        });
        s_written.clear();
        // The root must be set before name_top runs, since name_top asks folder_id for the id of
        // this folder.
        root = home.folder("tree");
        name_top("P.vylpat");
    }
    // The lists go first, while the hooks and the patcher they were made from are still in place.
    // Only lists from make_list are in the vector; whoever calls new_list directly frees the
    // result.
    void TearDown() override
    {
        for (t_object *list : lists)
            object_free(list);
        path_removenamed(0, root.c_str());
        fileusage_setwriter(nullptr);
        dependencylist_set_hooks(nullptr);
        PatcherTest::TearDown();
    }
    // Gives the id of the root for an empty argument and of root + "/assets" for "assets". The
    // leaf buffer is there because path_frompathname splits a path into folder and last name; its
    // content is not used.
    t_pathid folder_id(const std::string &relative = "")
    {
        t_pathid id = 0;
        char leaf[MAX_PATH_CHARS];
        path_frompathname((root + (relative.empty() ? "" : "/" + relative)).c_str(), &id, leaf);
        return id;
    }
    // The name given here is the one that shows up between the brackets in the listed texts, as in
    // "decl.vylpat[P.vylpat]1". A test that replaces the patcher has to call this again.
    void name_top(const char *name)
    {
        object_method(patcher, gensym("filename"), name, reinterpret_cast<void *>(static_cast<intptr_t>(folder_id())));
    }
    // A patcher file in the tree declaring the names.
    void declaring_file(const std::string &name, const std::vector<std::string> &declared)
    {
        // Two names a and b give two objects of type JSON with a comma between them; an empty
        // vector leaves the string empty and so an empty "dependencies" array. Names go in
        // unescaped, so they must not hold quotes or backslashes.
        std::string list;
        for (const std::string &d : declared)
            list += (list.empty() ? "" : ",") + std::string("{\"name\":\"") + d + "\",\"type\":\"JSON\"}";
        home.file("tree/" + name, "{\"patcher\":{\"dependencies\":[" + list + "],\"boxes\":[]}}");
    }
    void declare(const char *name, const char *type = "JSON")
    {
        uint32_t code = 0;
        fileformat_symtofiletype(gensym(type), &code);
        jpatcher_adddependency(patcher, gensym(name), code);
    }
    // A new list, with the tree as it is now on the search path.
    t_object *new_list()
    {
        // The loop over cases calls this several times within one test. Taking the name out first
        // keeps the root from being added on top of its earlier entry.
        path_removenamed(0, root.c_str());
        path_addnamed(PATHLIST_SEARCH, root.c_str(), 1, 0);
        return dependencylist_new(patcher);
    }
    t_object *make_list()
    {
        lists.push_back(new_list());
        return lists.back();
    }
    // Each entry as "name[sources]flags".
    static std::vector<std::string> listed(t_object *list)
    {
        // Entries are written in list order, so comparing two of these vectors checks the order
        // too. Two sources with flags 1 read "a.vylpat[b.vylpat,P.vylpat]1".
        std::vector<std::string> out;
        for (long k = 0; k < dependencylist_getsize(list); ++k) {
            t_object *e = dependencylist_getindex(list, k);
            std::string text = dependency_getname(e)->s_name + std::string("[");
            for (long s = 0; s < dependency_getsourcecount(e); ++s)
                text += (s ? "," : "") + std::string(dependency_getsource(e, s)->s_name);
            out.push_back(text + "]" + std::to_string(dependency_getflags(e)));
        }
        return out;
    }
    // The content stays the same and only the modification time moves, by ten seconds, so the
    // change is visible even where file times are coarse.
    void touch_later(const std::string &relative)
    {
        const std::string file = root + "/" + relative;
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
    }

    TempHome home;
    std::string root;
    std::vector<t_object *> lists;
};

TEST_F(DependencyList, ARefreshWithNothingChangedLoadsNoPatcherFileAndAChangedOneAgain)
{
    // Only decl.vylpat is declared by the patcher itself. inner.vylpat is reached through it,
    // which is why its expected source is decl.vylpat and its flags are 0 and not 1.
    declaring_file("decl.vylpat", {"inner.vylpat"});
    declaring_file("inner.vylpat", {});
    home.file("tree/notes.txt", "n");
    declare("decl.vylpat");
    t_object *list = make_list();
    const std::vector<std::string> first = listed(list);
    EXPECT_EQ(first, (std::vector<std::string>{"decl.vylpat[P.vylpat]1", "inner.vylpat[decl.vylpat]0"}));
    EXPECT_EQ(loads(), 2) << "each declared patcher file once";

    dependencylist_refresh(list);
    EXPECT_EQ(listed(list), first);
    EXPECT_EQ(loads(), 2) << "nothing changed: nothing loaded";

    // The names inside decl.vylpat are still the same, so the listing must equal the first one
    // while the count goes from 2 to 3. A count of 4 would mean inner.vylpat was loaded again as
    // well.
    touch_later("decl.vylpat");
    dependencylist_refresh(list);
    EXPECT_EQ(listed(list), first);
    EXPECT_EQ(loads(), 3) << "only the changed file again";
}

TEST_F(DependencyList, TwoDeclaredFilesNamingEachOtherRefreshAndEnd)
{
    declaring_file("a.vylpat", {"b.vylpat"});
    declaring_file("b.vylpat", {"a.vylpat"});
    declare("a.vylpat");
    t_object *list = make_list();
    // A file's own dependents come before what needs it.
    const std::vector<std::string> expected = {"a.vylpat[b.vylpat,P.vylpat]1", "b.vylpat[a.vylpat]0"};
    EXPECT_EQ(listed(list), expected);
    // Going round the circle once more on each refresh would raise the count above 2 or never
    // return.
    for (int k = 0; k < 3; ++k)
        dependencylist_refresh(list);
    EXPECT_EQ(listed(list), expected);
    EXPECT_EQ(loads(), 2);
}

TEST_F(DependencyList, AFileThatDoesNotLoadAddsOnlyItsOwnEntry)
{
    // The JSON breaks off in the middle of an entry, so load_file finds no usable dictionary and
    // returns null, after it has already counted the attempt.
    home.file("tree/broken.vylpat", "{\"patcher\":{\"dependencies\":[{\"name\":");
    declare("broken.vylpat");
    // No such file is made in the tree, so the entry keeps path 0 and the load hook is not called
    // for it: the one load counted below is that of broken.vylpat.
    declare("missing.vylpat");
    t_object *list = make_list();
    EXPECT_EQ(listed(list), (std::vector<std::string>{"broken.vylpat[P.vylpat]1", "missing.vylpat[P.vylpat]1"}));
    EXPECT_EQ(dependency_getpath(dependencylist_getindex(list, 1)), 0) << "not located";
    EXPECT_EQ(loads(), 1) << "an unlocated file is not loaded";
}

TEST_F(DependencyList, ADeclaredFolderListsItsFilesOnly)
{
    home.file("tree/assets/a.txt", "a");
    home.file("tree/assets/b.txt", "bb");
    // The dot file and the subfolder are there to be left out: neither may appear among the three
    // expected entries.
    home.file("tree/assets/.hidden", "h");
    home.folder("tree/assets/sub");
    declare("assets", "fold");
    t_object *list = make_list();
    EXPECT_EQ(listed(list), (std::vector<std::string>{"assets[P.vylpat]1", "a.txt[assets]2", "b.txt[assets]2"}));
    // Index 0 is the folder itself, so index 2 is b.txt, whose content "bb" is two bytes long.
    EXPECT_EQ(dependency_getsize(dependencylist_getindex(list, 2)), 2u);
    EXPECT_EQ(dependency_getpath(dependencylist_getindex(list, 1)), folder_id("assets"));
}

TEST_F(DependencyList, AReportedFileInsideAListedFolderGoesAtConsolidationOnlyWithItsFlag)
{
    home.file("tree/assets/a.txt", "a");
    home.file("tree/other.txt", "o");
    usage_class();
    struct Case {
        // These are the flags of the report and not those of the resulting entry: for other.txt a
        // reported 4 is listed as 64 and a reported 1 as 4. For assets/a.txt a 4 removes the
        // entry, the folder's own listing of it included, while a 0 keeps it with both sources.
        long flags;
        const char *file;
        std::vector<std::string> expected;
    } cases[] = {
        {4, "assets/a.txt", {"assets[P.vylpat]1"}},
        {0, "assets/a.txt", {"assets[P.vylpat]1", "a.txt[assets,P.vylpat]0"}},
        {4, "other.txt", {"assets[P.vylpat]1", "a.txt[assets]2", "other.txt[P.vylpat]64"}},
        {1, "other.txt", {"assets[P.vylpat]1", "a.txt[assets]2", "other.txt[P.vylpat]4"}},
    };
    for (const Case &c : cases) {
        // A fresh patcher for each case, because the box and the declaration of the case before
        // would add their own entries. The member is reassigned since declare and new_list work on
        // it.
        object_free(patcher);
        patcher = new_patcher();
        name_top("P.vylpat");
        declare("assets", "fold");
        ASSERT_NE(make_text("@vylclass usagebox @patching_rect 5 6 40 20"), nullptr);
        s_usage_flags = c.flags;
        // "assets/a.txt" splits into the name a.txt and the id of assets; "other.txt" has an empty
        // parent, for which folder_id gives the root.
        s_usage_name = std::filesystem::path(c.file).filename().string();
        s_usage_path = folder_id(std::filesystem::path(c.file).parent_path().string());
        // Freed at the end of the round and not kept in the vector, because the next round frees
        // the patcher this list was made from.
        t_object *list = new_list();
        EXPECT_EQ(listed(list), c.expected) << c.flags << " " << c.file;
        object_free(list);
    }
}

TEST_F(DependencyList, NamesMatchWithOrWithoutASuffixOfTheGivenTypes)
{
    declaring_file("decl.vylpat", {});
    declare("decl.vylpat");
    t_object *list = make_list();
    const uint32_t patchers[] = {0x4a534f4e};
    // "decl" is found because a suffix belonging to the JSON type completes it to decl.vylpat.
    // Completion adds a suffix only, so "dec" further down finds nothing.
    EXPECT_EQ(dependencylist_getnamed(list, gensym("decl"), patchers, 1), dependencylist_getindex(list, 0));
    EXPECT_EQ(dependencylist_getnamed(list, gensym("decl"), nullptr, 0), nullptr) << "no types: the same name only";
    EXPECT_EQ(dependencylist_getnamed(list, gensym("decl.vylpat"), nullptr, 0), dependencylist_getindex(list, 0));
    EXPECT_EQ(dependencylist_getnamed(list, gensym("dec"), patchers, 1), nullptr);

    // The shorter name leads to the file already listed, so the refresh must merge it into that
    // entry and not add a second one.
    declare("decl");
    dependencylist_refresh(list);
    EXPECT_EQ(listed(list), std::vector<std::string>{"decl.vylpat[P.vylpat]1"}) << "one entry for both names";
}

TEST_F(DependencyList, FilteredSizeLeavesOutFactoryExternalsAndLocatedFolders)
{
    home.folder("tree/assets");
    t_class *fx = box_class("fx");
    // The class needs a file name and a folder before the box is made and the list built, as it is
    // listed under this name.
    fx->c_filename = gensym("fx");
    class_setpath(fx, folder_id());
    ASSERT_NE(make_text("@vylclass fx @patching_rect 5 6 40 20"), nullptr);
    declare("assets", "fold");
    declare("gone", "fold");
    t_object *list = make_list();
    ASSERT_EQ(listed(list), (std::vector<std::string>{"assets[P.vylpat]1", "gone[P.vylpat]1", "fx[P.vylpat]0"}));
    EXPECT_EQ(dependency_gettype(dependencylist_getindex(list, 2)), k_external);
    // Of the three entries the located folder "assets" is left out, which gives 2. With 1 as the
    // argument the factory external "fx" goes too, and only "gone" is counted.
    EXPECT_EQ(dependencylist_getfilteredsize(list, 0), 2) << "the missing folder and the external";
    EXPECT_EQ(dependencylist_getfilteredsize(list, 1), 1) << "a factory external stays out";
}

TEST_F(DependencyList, ACollectiveGetsThePatcherThenItsFilesAndTheFillerWithoutLowPriority)
{
    home.file("tree/assets/a.txt", "a");
    home.file("tree/assets/b.txt", "b");
    declare("assets", "fold");
    t_object *list = make_list();
    auto *collective = static_cast<Collective *>(object_alloc(collective_class()));
    for (long low : {0L, 1L}) {
        s_written.clear();
        collective->low = low;
        // Made anew in each round, so a message logged for one collective is not taken for one of
        // the next.
        LogCapture log;
        EXPECT_EQ(dependencylist_buildcollective(list, &collective->ob, 2), 0);
        ASSERT_GE(s_written.size(), 3u);
        // rfind with position 0 tests whether the text starts with the patcher's name. The size in
        // the middle is not compared, as it depends on how the patcher is written out; the last
        // three characters are the flags.
        EXPECT_EQ(s_written[0].rfind("P.vylpat ", 0), 0u) << s_written[0];
        EXPECT_EQ(s_written[0].substr(s_written[0].size() - 3), " 17") << "a patcher's flags";
        // The range takes the second and third record, which is why the size of at least 3 is
        // asserted and not only expected above.
        EXPECT_EQ(std::vector<std::string>(s_written.begin() + 1, s_written.begin() + 3),
                  (std::vector<std::string>{"a.txt", "b.txt"}))
            << "the folder's files, once though listed twice";
        if (low) {
            EXPECT_EQ(s_written.size(), 3u) << "no filler for a collective of low priority";
        } else {
            ASSERT_EQ(s_written.size(), 4u);
            EXPECT_EQ(s_written[3], "fff888aaakkkeee 16 32");
            EXPECT_TRUE(log.holds("adding the fake data thingie"));
        }
    }
    s_written.clear();
    dependencylist_buildcollective(list, &collective->ob, 0);
    EXPECT_EQ(s_written.size(), 3u) << "flags 0: no filler";
    object_free(&collective->ob);
}

TEST_F(DependencyList, EntriesAreDependencyObjectsWithTheirAttributes)
{
    home.file("tree/assets/a.txt", "abc");
    declare("assets", "fold");
    t_object *list = make_list();
    t_object *entry = dependencylist_getindex(list, 1);
    EXPECT_EQ(object_classname(entry), gensym("dependency"));
    EXPECT_EQ(object_attr_getsym(entry, gensym("name")), gensym("a.txt"));
    EXPECT_EQ(object_attr_getlong(entry, gensym("flags")), 2);
    EXPECT_EQ(object_attr_getlong(entry, gensym("path")), folder_id("assets"));
    // With a count of 0 and a null pointer the attribute call allocates the atoms itself; they
    // then belong to the caller and are released with sysmem_freeptr.
    long count = 0;
    t_atom *atoms = nullptr;
    object_attr_getvalueof(entry, gensym("sources"), &count, &atoms);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getsym(atoms), gensym("assets"));
    sysmem_freeptr(atoms);
    // Results of object_method come back as pointers, so numbers are compared in that form: 2 for
    // the folder and its one file.
    EXPECT_EQ(object_method(list, gensym("getsize")), reinterpret_cast<void *>(2));
    EXPECT_EQ(object_method(list, gensym("buildtofile")), reinterpret_cast<void *>(-1));
}

} // namespace dependencylisttest
