// The file and coll messages of "dict": the suffix rule, reading and writing
// JSON and YAML files (in a temporary folder), remembering the file for
// "readagain" and "writeagain", watching the remembered file, finding names
// along the search path, the read errors, and exchanging entries
// with a test-only "coll" class laid out as the exchange expects.
#include <fstream>
#include <map>

#include "dictobj_class_fixtures.h"
#include "watch_fixtures.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/path.h"
#include "vyl/internal/types.h"

using namespace dicttest;

namespace {

// Type codes that dictobj_enforce_filesuffix takes and gives back; a type of 0 in the cases below
// lets the name decide.
constexpr uint32_t kJSON = vyl_fourcc("JSON");
constexpr uint32_t kYAML = vyl_fourcc("YAML");
constexpr uint32_t kDICT = vyl_fourcc("DICT");

// The coll layout: the entry list first, the name sixth; entries hold their
// count, key flags, integer key, symbol key and then the atoms.
struct CollEntry {
    // Counts the values without the key, so coll_store sets it to one less than the atoms it was
    // sent.
    t_atom_long count;
    // Bit 1 marks an integer key and bit 2 a symbol key; find_entry trusts a key field only when
    // its bit is set.
    t_atom_long flags;
    t_atom_long intkey;
    t_symbol *symkey;
    // Runs on past its declared length into the memory that coll_store allocates behind the
    // struct, so an entry must be handled by pointer and not copied by value.
    t_atom atoms[1];
};

struct Coll {
    t_object ob;
    t_linklist *entries;
    // Padding that keeps name in sixth place after ob: entries is the first field and these four
    // pointers are the next ones.
    void *unused[4];
    t_symbol *name;
    // True for the object that found its name unbound. That object alone clears the binding and
    // frees the shared list.
    bool owner;
};

// Keyed by symbol pointer, which is enough because gensym gives the same pointer for the same
// text. An entry stays until the owning Coll erases it in coll_free.
std::map<t_symbol *, t_linklist *> &shared_lists()
{
    static std::map<t_symbol *, t_linklist *> lists;
    return lists;
}

// Shaped for linklist_funall, which passes a second argument that is not needed here. Entries are
// raw memory blocks and not objects, so object_free would be the wrong call for them.
void free_entry(void *entry, void *) { sysmem_freeptr(entry); }

// Matches on both the type and the value of the key, so the integer 1 and the symbol "1" are
// different entries. A key of another type, such as a float, matches nothing and gives nullptr.
CollEntry *find_entry(t_linklist *list, const t_atom &key)
{
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        auto *e = static_cast<CollEntry *>(linklist_getindex(list, i));
        if ((key.a_type == ATOMTYPE_SYM && (e->flags & 2) && e->symkey == key.a_w.w_sym) ||
            (key.a_type == ATOMTYPE_LONG && (e->flags & 1) && e->intkey == key.a_w.w_long))
            return e;
    }
    return nullptr;
}

// The first atom is the key and the rest are its values: "store 1 a b" makes an entry with flags
// 1, intkey 1, count 2 and the atoms a and b. A message without a key is ignored.
void coll_store(Coll *x, t_symbol *, long count, t_atom *atoms)
{
    if (count < 1)
        return;
    // Taking the old entry out of the list does not release its block, so that is done separately.
    // The replacement is appended, which moves the key to the end of the list.
    if (CollEntry *old = find_entry(x->entries, atoms[0])) {
        linklist_chuckobject(x->entries, old);
        sysmem_freeptr(old);
    }
    long n = count - 1;
    // The struct already contains one atom, so this leaves one to spare. Clearing the block makes
    // the key field that is not set below read as zero.
    auto *e = reinterpret_cast<CollEntry *>(sysmem_newptrclear(sizeof(CollEntry) + sizeof(t_atom) * (n ? n : 1)));
    e->count = n;
    if (atoms[0].a_type == ATOMTYPE_SYM) {
        e->flags = 2;
        e->symkey = atoms[0].a_w.w_sym;
    } else {
        e->flags = 1;
        e->intkey = atom_getlong(atoms);
    }
    for (long i = 0; i < n; ++i)
        e->atoms[i] = atoms[i + 1];
    linklist_append(x->entries, e);
}

void *coll_new(t_symbol *, long count, t_atom *atoms)
{
    auto *x = static_cast<Coll *>(object_alloc(class_findbyname(gensym("box"), gensym("coll"))));
    x->name = count > 0 ? atom_getsym(atoms) : gensym("");
    // A reference into the map: an unseen name inserts a null pointer, and assigning the new list
    // through it stores that list for later objects of the same name.
    t_linklist *&list = shared_lists()[x->name];
    if (!list) {
        list = linklist_new();
        // The items are plain data and not objects; coll_free releases them itself before it frees
        // the list.
        linklist_flags(list, OBJ_FLAG_DATA);
    }
    x->entries = list;
    // Binding s_thing is what lets others reach the coll by its name. A second Coll of a bound
    // name shares the list but leaves the binding and the ownership where they are.
    if (!x->name->s_thing) {
        x->name->s_thing = &x->ob;
        x->owner = true;
    }
    return x;
}

void coll_free(Coll *x)
{
    if (!x->owner)
        return;
    // The binding goes first, so that the name no longer leads to an object being freed. The
    // entries must go before the list, which holds the only pointers to them, and erasing the map
    // entry makes the next Coll of this name start with a new list.
    x->name->s_thing = nullptr;
    linklist_funall(x->entries, as_method(free_entry), nullptr);
    object_free(x->entries);
    shared_lists().erase(x->name);
}

void coll_initclass()
{
    // Registered classes outlast a single test, so a repeated call must not register the class
    // again.
    if (class_findbyname(gensym("box"), gensym("coll")))
        return;
    t_class *c = class_new("coll", as_method(coll_new), as_method(coll_free), sizeof(Coll), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(coll_store), "store", ATOMTYPE_GIMME, 0);
    class_register(gensym("box"), c);
}

// Opening the stream empties an existing file, so tests can call this again to change one. The
// temporary stream closes at the end of the statement, so the text has been written out before the
// next line runs.
void write_text(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

} // namespace

// A suffix is kept only if it suits the type asked for: "a.yaml" stays with type 0 and yields
// kYAML, but becomes "a.yaml.json" when JSON is asked for. With no type and no known suffix the
// choice is JSON.
TEST(DictFileSuffix, TypesPickOrAppendTheSuffix)
{
    struct Case {
        const char *name;
        uint32_t type;
        const char *name_after;
        uint32_t type_after;
    } cases[] = {
        {"data", 0, "data.json", kJSON},         {"notes.txt", 0, "notes.txt.json", kJSON},
        {"a.json", 0, "a.json", kJSON},          {"a.yaml", 0, "a.yaml", kYAML},
        {"a.yml", 0, "a.yml", kYAML},            {"a.yaml", kJSON, "a.yaml.json", kJSON},
        {"out.json", kYAML, "out.json.yaml", kYAML}, {"b.yml", kYAML, "b.yml", kYAML},
        {"c", kDICT, "c", kDICT},
    };
    for (const Case &c : cases) {
        char name[64];
        // The function edits the name in place, so it gets a writable copy with room for a longer
        // suffix; type likewise carries the request in and the result out.
        strncpy_zero(name, c.name, sizeof name);
        uint32_t type = c.type;
        dictobj_enforce_filesuffix(name, sizeof name, &type);
        EXPECT_STREQ(name, c.name_after) << c.name;
        EXPECT_EQ(type, c.type_after) << c.name;
    }
    // Eight bytes hold seven characters and the terminator. "abcde.json" would need eleven, so the
    // suffix is cut to ".j" and the string stays terminated.
    char small[8] = "abcde";
    uint32_t type = 0;
    dictobj_enforce_filesuffix(small, sizeof small, &type);
    EXPECT_STREQ(small, "abcde.j");
}

TEST_F(DictObjects, WriteThenReadAJsonFileAndRememberIt)
{
    Dict &writer = make("files_writer");
    send(writer.x, "set a 1");
    send(writer.x, "write " + path("out"));
    ASSERT_TRUE(std::filesystem::exists(path("out.json")));
    ASSERT_NE(writer.x->d_file_path, nullptr);
    // canonical resolves symbolic links, which the path of a temporary folder may contain, so the
    // remembered path has to be in resolved form too.
    EXPECT_EQ(std::filesystem::path(writer.x->d_file_path->s_name), std::filesystem::canonical(path("out.json")));

    Dict &reader = make("files_reader");
    // A key that is not in the file, to show that reading replaces the contents and does not merge
    // into them.
    send(reader.x, "set stale 1");
    send(reader.x, "read " + path("out"));
    EXPECT_EQ(console_texts(), std::vector<std::string>{});
    EXPECT_TRUE(dictionary_hasentry(reader.x->d_dictionary, gensym("a")));
    EXPECT_FALSE(dictionary_hasentry(reader.x->d_dictionary, gensym("stale")));

    // The file now differs from what was read. The message "readagain" names no file, so it
    // depends on the path kept by the read above.
    write_text(path("out.json"), "{ \"again\" : 2 }");
    send(reader.x, "readagain");
    EXPECT_TRUE(dictionary_hasentry(reader.x->d_dictionary, gensym("again")));

    send(writer.x, "set b 2");
    // Goes to the path kept by the writer's own "write", replacing the text put there by hand; the
    // reader then finds b through the path it kept itself.
    send(writer.x, "writeagain");
    send(reader.x, "readagain");
    EXPECT_TRUE(dictionary_hasentry(reader.x->d_dictionary, gensym("b")));
}

TEST_F(DictObjects, AnOutsideChangeToTheRememberedFileReadsItAgain)
{
    write_text(path("watched.json"), "{ \"first\" : 1 }");
    // Dated a day back, so that the change below gets a later date.
    std::filesystem::last_write_time(path("watched.json"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    Dict &d = make("files_watched");
    send(d.x, "read " + path("watched"));
    ASSERT_NE(d.x->d_watcher, nullptr);
    // Kept only to compare pointers after the watched change; it is not dereferenced.
    t_object *watcher = d.x->d_watcher;

    write_text(path("watched.json"), "{ \"second\" : 2 }");
    // Waits for the new key with a limit of ten seconds. No message asks for a read here, and a
    // timeout shows up as a failure in the checks that follow.
    watchtest::pump([&] { return dictionary_hasentry(d.x->d_dictionary, gensym("second")); },
                    std::chrono::seconds(10));
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("second")));
    EXPECT_FALSE(dictionary_hasentry(d.x->d_dictionary, gensym("first")));
    EXPECT_EQ(d.x->d_watcher, watcher) << "a read the watcher asked for keeps the watcher";

    // Writing to another name moves the remembered file there, and the object must still have a
    // watcher afterwards. Whether it is the same watcher is left open.
    send(d.x, "write " + path("elsewhere"));
    EXPECT_NE(d.x->d_watcher, nullptr);
    EXPECT_EQ(std::string(d.x->d_file_name->s_name), path("elsewhere.json"));
}

TEST_F(DictObjects, NamesAreFoundAlongTheSearchPath)
{
    std::filesystem::create_directories(path("lib"));
    write_text(path("lib/found.json"), "{ \"far\" : 1 }");
    t_pathid lib = 0;
    char leaf[MAX_PATH_CHARS];
    // The path names a folder, so the id stands for the folder itself; the dictionary is expected
    // to remember this same id as the place of its file.
    ASSERT_EQ(path_frompathname(path("lib").c_str(), &lib, leaf), 0);
    // The default folder is shared state, so it is saved here and put back right after the read,
    // before the checks.
    const t_pathid before = path_getdefault();
    path_setdefault(lib, 0);
    Dict &d = make("files_searched");
    // Gives neither folder nor suffix: the name becomes "found.json" and is then located through
    // the default folder.
    send(d.x, "read found");
    path_setdefault(before, 0);
    EXPECT_EQ(console_texts(), std::vector<std::string>{});
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("far")));
    EXPECT_EQ(d.x->d_file_pathid, lib);
}

TEST_F(DictObjects, ReadLooksForTheNameWithItsSuffixRule)
{
    write_text(path("notes.txt.json"), "{ \"suffixed\" : 1 }");
    write_text(path("plain"), "{ \"asnamed\" : 1 }");
    Dict &d = make("files_suffix");
    // ".txt" is not a suffix the rule knows, so the file looked for is "notes.txt.json".
    send(d.x, "read " + path("notes.txt"));
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("suffixed")));
    // "readany" also accepts the name as it stands, so a file without a suffix is found.
    send(d.x, "readany " + path("plain"));
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("asnamed")));
    EXPECT_TRUE(console_texts().empty());

    // The file exists, but "read" wants it with a suffix. The error quotes the name as it was
    // sent, without the suffix that was tried.
    send(d.x, "read " + path("plain"));
    EXPECT_EQ(console_texts(), (std::vector<std::string>{"file not found: " + path("plain")}));
}

TEST_F(DictObjects, ReadFailuresPostAndLeaveTheContents)
{
    // Breaks off before the value, so the file is found and the failure comes from parsing it.
    write_text(path("broken.json"), "{ \"a\" : ");
    Dict &d = make("files_broken");
    send(d.x, "set kept 1");
    send(d.x, "read " + path("broken.json"));
    // Only the start of the row is compared, which leaves the parser's own wording free, and other
    // rows may be posted beside it.
    bool reported = false;
    for (const std::string &row : console_texts())
        reported |= row.rfind("cannot read dictionary: ", 0) == 0;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("kept")));
    // A failed read must not become the remembered file.
    EXPECT_EQ(d.x->d_file_path, nullptr);
}

TEST_F(DictObjects, YamlFilesGoThroughTheYamlClass)
{
    Dict &writer = make("files_yaml_writer");
    send(writer.x, "set n 3");
    // "replace" makes sub on the way, so the file carries a nested dictionary as well as a plain
    // value.
    send(writer.x, "replace sub::s word");
    send(writer.x, "export " + path("y.yaml"));
    ASSERT_TRUE(std::filesystem::exists(path("y.yaml")));

    Dict &reader = make("files_yaml_reader");
    send(reader.x, "import " + path("y.yaml"));
    EXPECT_EQ(console_texts(), std::vector<std::string>{});
    send(reader.x, "get n");
    send(reader.x, "get sub::s");
    EXPECT_EQ(reader.heard(1), (std::vector<std::string>{"n 3", "sub::s word"}));
}

TEST_F(DictObjects, ConstructorReadsTheFileNamedAfterTheName)
{
    write_text(path("start.json"), "{ \"loaded\" : 1 }");
    // The first word is the dictionary's name and the second the file, which goes through the
    // suffix rule to "start.json". No message is sent, so the entry can only come from
    // construction.
    Dict &d = make("files_start " + path("start"));
    EXPECT_TRUE(dictionary_hasentry(d.x->d_dictionary, gensym("loaded")));
}

TEST_F(DictObjects, PullAndPushExchangeEntriesWithACollOfTheName)
{
    coll_initclass();
    // The class has to be registered by now, since the object is created by class name.
    auto *coll = keep(static_cast<Coll *>(
        object_new_typed(gensym("box"), gensym("coll"), 1, atoms_of("files_coll").data())));
    send(coll, "store 1 a b");
    send(coll, "store k 5");

    Dict &d = make("files_coll_dict");
    // Gives k a value beforehand, so that the pull has to overwrite it with 5.
    send(d.x, "set k old");
    send(d.x, "pull_from_coll files_coll");
    // The integer key 1 of the coll has become the symbol key "1" in the dictionary.
    send(d.x, "get 1");
    send(d.x, "get k");
    EXPECT_EQ(d.heard(1), (std::vector<std::string>{"1 a b", "k 5"}));

    send(d.x, "set pushed 7 8");
    send(d.x, "replace sub::x 1");
    send(d.x, "push_to_coll files_coll");
    t_atom key = sym_atom("pushed");
    // Looks in the coll's own list, so the check covers what the coll really holds after the push.
    CollEntry *e = find_entry(coll->entries, key);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(text_of(static_cast<long>(e->count), e->atoms), "7 8");
    key = sym_atom("sub");
    e = find_entry(coll->entries, key);
    ASSERT_NE(e, nullptr);
    // A sub-dictionary has no registered name to travel by.
    EXPECT_EQ(text_of(static_cast<long>(e->count), e->atoms), "dictionary");
}

TEST_F(DictObjects, CollNamesMustBeBoundToAColl)
{
    Dict &d = make("files_coll_errors");
    send(d.x, "pull_from_coll files_nobody");
    t_dictionary *impostor = keep(dictionary_new());
    // Binds the name to an object of another class, so the lookup gets past the first error and
    // must stop at the second.
    gensym("files_impostor")->s_thing = reinterpret_cast<t_object *>(impostor);
    send(d.x, "pull_from_coll files_impostor");
    // Symbols outlive the test, so a binding left here would point to a dictionary that no longer
    // exists.
    gensym("files_impostor")->s_thing = nullptr;
    EXPECT_EQ(console_texts(), (std::vector<std::string>{"files_nobody is not an object reference",
                                                  "files_impostor is not a valid coll reference"}));
}
