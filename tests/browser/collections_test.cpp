// Collections and what they add to searches: file lists, stored searches
// and containers in the user's folder, the built-in list and packages;
// names that are no file name refused; the recent files in searches;
// completion of the search field's last word; snippets found by name,
// by the objects they hold and by row id.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_database_fixtures.h"
#include "search_internal.h"
#include "vyl/internal/collection.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/web_box.h"
#include "vyl/internal/console.h"
#include "vyl/preferences.h"
#include "vyl/internal/files_hooks.h"
#include "path_internal.h"
#include "vyl/dictobj.h"
#include "vyl/internal/types.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/class.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/snippets.h"
#include "vyl/path_names.h"
#include "vyl/special_folders.h"
#include "vyl/string_object.h"

namespace {

using filedbtest::FileDatabase;
using filedbtest::folder_id;
using Names = std::vector<std::string>;

// The folders that the hook installed in SetUp hands out as package folders, kept in a global
// because that lambda captures nothing. SetUp fills it anew for each test.
std::vector<t_pathid> g_packages;

// Turns an array into plain strings for comparison: symbols and string objects give their text,
// other objects give their class name, and numbers are left out. A null or unreadable array gives
// the single entry "(none)", which keeps it apart from an empty array, which gives an empty list.
Names texts_of(t_atomarray *array)
{
    Names out;
    long count = 0;
    t_atom *atoms = nullptr;
    if (!array || atomarray_getatoms(array, &count, &atoms) != 0)
        return {"(none)"};
    for (long i = 0; i < count; ++i) {
        if (atom_gettype(atoms + i) == ATOMTYPE_SYM)
            out.emplace_back(atom_getsym(atoms + i)->s_name);
        else if (atom_gettype(atoms + i) == ATOMTYPE_OBJ && object_classname(atom_getobj(atoms + i)) == gensym("string"))
            out.emplace_back(string_getptr(static_cast<t_string *>(atom_getobj(atoms + i))));
        else if (atom_gettype(atoms + i) == ATOMTYPE_OBJ)
            out.emplace_back(object_classname(atom_getobj(atoms + i))->s_name);
    }
    return out;
}

// A key that is missing or holds no array gives "(none)" as well, so an expectation of an empty
// list also demands that the key is there.
Names entry_texts(t_dictionary *d, const char *key)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym(key), &array) != 0)
        return {"(none)"};
    return texts_of(reinterpret_cast<t_atomarray *>(array));
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the contents are on disk before the caller goes on to read them.
void write_file(const std::string &path, const std::string &contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

/* What the collection manager told, in order. */
struct Listener {
    // Just the object header: the listener keeps no state of its own, and what it hears goes to
    // g_told.
    t_object ob;
};
// Filled by the notify method of the test's listener class as "message name". Clear it before each
// step that checks it, or earlier messages are counted too.
std::vector<std::string> g_told;

// Sets up one home folder with a user folder, a folder for the built-in list, two packages and a
// folder of snippets, and a database with known rows. Tests write their collection files into
// these folders and then search the same rows, so a new row can change the expected answers of
// several tests.
class Collections : public FileDatabase {
protected:
    void SetUp() override
    {
        FileDatabase::SetUp();
        collection_initclass();
        unibrowser_search_initclass();
        // The application file decides where the built-in list is looked for: tests write
        // factory_content.json into the interfaces folder beside it. TearDown unsets it again.
        home.file("app/vyl");
        vyl::files::set_application_file(home.path() + "/app/vyl");
        user = home.folder(std::string("Documents/") + path_uservylfoldername());
        std::filesystem::create_directories(user + "/collections");
        factory = home.folder("app/interfaces");
        package = home.folder("pkgs/tolvarnix-extras/collections");
        // This folder stays without any collection file, so listings by package have a package to
        // leave out.
        empty_package = home.folder("pkgs/nothing/collections");
        // The whole hook table is copied before one entry is replaced, so that TearDown can put it
        // back in a single assignment.
        saved = g_files_hooks;
        g_packages = {folder_id(package), folder_id(empty_package)};
        // Builds a new list on each call. Its items are path ids cast to pointers, not objects,
        // which is why the list is flagged as data.
        g_files_hooks.packages_createsubpathlist = [](const char *, long) {
            t_linklist *list = linklist_new();
            linklist_flags(list, OBJ_FLAG_DATA);
            for (t_pathid p : g_packages)
                linklist_append(list, reinterpret_cast<void *>(static_cast<t_ptr_int>(p)));
            return list;
        };
        // The recent list lives in the process, not in the fixture, so entries from an earlier
        // test would show up here. TearDown empties it for the same reason.
        recent_forget();
        // A snippet the database indexes itself; the others lie outside
        // the search path, so that only their fixture rows name them.
        file("g.vylsnip", R"({"patcher": {"snippetinfo": {"name": "g"}}})");
        snips = home.folder("snips");
        char full[MAX_PATH_CHARS] = "", place[MAX_PATH_CHARS] = "";
        ASSERT_EQ(path_topathname(folder_id(snips), "", full), 0);
        // Snippet rows must carry their folder in the form the database uses. The loop below also
        // drops trailing slashes, so ".../snips/" becomes ".../snips", and the size test keeps a
        // bare "/" from becoming empty.
        vyldb_pathname_conform(full, place);
        snips_place = place;
        while (snips_place.size() > 1 && snips_place.back() == '/')
            snips_place.pop_back();
        // The rows go into the database file at filedb_filepath(), so it has to be opened before
        // they are inserted, and g.vylsnip has to be there before that to be indexed.
        open();
        insert_rows();
    }

    void TearDown() override
    {
        // Hooks, application file, recent list and symbol binding are all global to the process.
        // They are reset before the base class takes its own part down.
        g_files_hooks = saved;
        vyl::files::set_application_file("");
        recent_forget();
        // Symbols outlast the test, so a binding left here would make a later test believe that a
        // file browser exists.
        gensym("##tessaline_file##")->s_thing = nullptr;
        FileDatabase::TearDown();
    }

    void insert_rows()
    {
        // The names are picked for their edge cases: "my loop.wav" and "my_loop.wav" differ only
        // in a character that is a wildcard in SQL LIKE, "it's.wav" holds a quote, and "dr" starts
        // a word in "bass-dr.txt" but sits inside one in "hydra.wav". In the snippet rows _refs
        // lists object names between colons, with near misses such as ":cycle.x:" and ":cycle2:"
        // beside the exact ":cycle:".
        const struct {
            const char *filename, *name, *kind, *tags, *refs, *meta;
        } rows[] = {
            {"my loop.wav", "my loop.wav", "audiofile", nullptr, nullptr, nullptr},
            {"it's.wav", "it's.wav", "audiofile", nullptr, nullptr, nullptr},
            {"drum.wav", "drum.wav", "audiofile", "Loops", nullptr, nullptr},
            {"drumkit.vylpat", "drumkit", "patcher", "slow and drum, Lo-fi", nullptr, nullptr},
            {"bass-dr.txt", "bass-dr.txt", "textfile", nullptr, nullptr, nullptr},
            {"hydra.wav", "hydra.wav", "audiofile", nullptr, nullptr, nullptr},
            {"my_loop.wav", "my_loop.wav", "audiofile", nullptr, nullptr, nullptr},
            {"a.vylpat", "a", "patcher", nullptr, nullptr, nullptr},
            {"c1.vylsnip", "cycle 1", "snippetfile", nullptr, ":print:", nullptr},
            {"c2.vylsnip", "my cycle", "snippetfile", nullptr, ":print:", nullptr},
            {"c3.vylsnip", "osc", "snippetfile", nullptr, ":cycle.x:", nullptr},
            {"c4.vylsnip", "two", "snippetfile", nullptr, ":cycle2:", nullptr},
            {"c5.vylsnip", "exact", "snippetfile", nullptr, ":cycle:", "{\"type\" : \"zyvaudio\"}"},
            {"n1.vylsnip", "noise", "snippetfile", nullptr, nullptr, nullptr},
            {"n2.vylsnip", "gate", "snippetfile", nullptr, nullptr, nullptr},
            {"ex.vylsnip", "cycle Example", "snippetfile", nullptr, nullptr, nullptr},
        };
        t_database *db = nullptr;
        ASSERT_EQ(db_open(gensym("fixtures"), filedb_filepath(), &db), 0);
        for (const auto &r : rows) {
            // A column whose text is null keeps its zeroed atom, so gensym is not called with a
            // null pointer.
            t_atom values[7] = {};
            // Snippet rows point at the snips folder, where one test later creates the files; the
            // others share the search folder.
            const bool snippet = std::string(r.kind) == "snippetfile";
            const char *texts[] = {r.filename, r.name, r.kind, r.tags, r.refs, r.meta,
                                   snippet ? snips_place.c_str() : "~/search"};
            for (int i = 0; i < 7; ++i)
                if (texts[i])
                    atom_setsym(values + i, gensym(texts[i]));
            // An expectation rather than an assertion, so a row that fails is reported by its file
            // name and the remaining rows still go in.
            EXPECT_EQ(db_query_bound(db, nullptr,
                                     "INSERT INTO _things (_filename, _name, _kind, _tags, _refs, _meta, _path, "
                                     "_status, _added) VALUES (?, ?, ?, ?, ?, ?, ?, '', '2001-01-01 00:00:00')",
                                     7, values),
                      0)
                << r.filename;
        }
        db_close(&db);
    }

    // The arguments are pasted into the JSON without escaping: contents must already be JSON, and
    // name must hold no quote or backslash. The file name and the "name" key are the same here.
    static void collection_file(const std::string &folder, const std::string &name, const std::string &type,
                                const std::string &contents)
    {
        write_file(folder + "/" + name + ".vylcoll",
                        "{\"name\": \"" + name + "\", \"type\": \"" + type + "\", \"contents\": " + contents + "}");
    }

    // Runs a search and gives the file names of its rows, sorted, so expected lists are written
    // alphabetically and the order of the answer is not checked. Rows are still gathered after a
    // failure, so an expected lone "(failed)" also shows that a refused search left no rows
    // behind.
    Names found(const char *search)
    {
        t_dictionary *answer = dictionary_new();
        Names names;
        if (unibrowser_search_dosearch(search, answer) != 0)
            names = {"(failed)"};
        t_object *array = nullptr;
        if (dictionary_getatomarray(answer, gensym("sqlresult"), &array) == 0) {
            long count = 0;
            t_atom *atoms = nullptr;
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
            for (long i = 0; i < count; ++i) {
                const char *text = nullptr;
                dictionary_getstring(static_cast<t_dictionary *>(atom_getobj(atoms + i)), gensym("_filename"), &text);
                names.emplace_back(text ? text : "?");
            }
        }
        std::sort(names.begin(), names.end());
        // The names are copies by now, so they outlive the dictionary their text came from.
        object_free(answer);
        return names;
    }

    std::string user, factory, package, empty_package, snips, snips_place;
    t_files_hooks saved;
};

// Makes a string object for each name, builds the collection from them and releases them again.
// The caller owns the collection returned and has to free it.
t_collection *filelist(const char *name, std::vector<const char *> files)
{
    std::vector<t_atom> atoms(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        atom_setobj(&atoms[i], string_new(files[i]));
    t_collection *x = collection_new(gensym(name), COLLECTION_FILELIST, long(atoms.size()), atoms.data());
    for (t_atom &a : atoms)
        object_free(atom_getobj(&a));
    return x;
}

TEST_F(Collections, AFileListIsWrittenReadBackAndRenamed)
{
    // A space and an apostrophe in the names check that both survive the way to disk and back.
    t_collection *favs = filelist("Favs", {"my loop.wav", "it's.wav"});
    const short folder = collection_userfolder(true);
    ASSERT_NE(folder, 0);
    ASSERT_EQ(collection_write(favs, folder), 0);
    object_free(favs);
    const std::string text = file_contents(user + "/collections/Favs.vylcoll");
    const size_t name = text.find("\"name\""), type = text.find("\"type\""), contents = text.find("\"contents\"");
    // A key that is not found gives npos, the largest size, so a missing name or type breaks the
    // ordering by itself. A missing contents would still satisfy it and needs its own test.
    EXPECT_TRUE(name < type && type < contents && contents != std::string::npos) << text;
    EXPECT_NE(text.find("\"filelist\""), std::string::npos) << text;
    t_collection *back = collection_getnamedinvol(nullptr, 0, gensym("Favs"));
    ASSERT_NE(back, nullptr);
    // The array handed out is released by the caller, separately from the collection.
    t_atomarray *atoms = collection_getcontents(back);
    EXPECT_EQ(texts_of(atoms), (Names{"my loop.wav", "it's.wav"}));
    EXPECT_EQ(collection_typename(back->type), gensym("filelist"));
    object_free(atoms);
    object_free(back);

    // Renaming tells "modified" of the new name, then "delete" of the old.
    g_told.clear();
    // A static, because the class is registered for the whole process and must be made only once
    // even if the test is repeated.
    static t_class *c = [] {
        t_class *made = class_new("collections_test_listener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        auto notify = [](Listener *, t_symbol *, t_symbol *msg, void *, void *data) {
            g_told.push_back(std::string(msg->s_name) + " " + static_cast<t_symbol *>(data)->s_name);
        };
        // The plus sign turns the lambda into a plain function pointer, which works because it
        // captures nothing.
        class_addmethod(made, as_method(+notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *listener = static_cast<Listener *>(object_alloc(c));
    // The manager is reached through the object bound to this symbol. Attaching before the rename
    // is what makes its messages arrive in g_told.
    object_attach_byptr(listener, gensym("##collectionmanager##")->s_thing);
    ASSERT_EQ(collection_renamenamed(gensym("Favs"), gensym("Best")), 0);
    EXPECT_EQ(g_told, (std::vector<std::string>{"modified Best", "delete Favs"}));
    EXPECT_FALSE(std::filesystem::exists(user + "/collections/Favs.vylcoll"));
    EXPECT_TRUE(std::filesystem::exists(user + "/collections/Best.vylcoll"));

    // Onto an existing name, and names that are no file name: -1, no change.
    collection_file(user + "/collections", "Other", "filelist", "[\"x.wav\"]");
    g_told.clear();
    // Both ends are tried: a target that already exists, three targets that are no file name, a
    // source that is no file name, and a source without a file.
    const struct {
        const char *from, *to;
    } refused[] = {{"Best", "Other"}, {"Best", "../x"}, {"Best", "a/b"}, {"Best", ".h"}, {"../x", "y"}, {"Gone", "z"}};
    for (const auto &r : refused)
        EXPECT_EQ(collection_renamenamed(gensym(r.from), gensym(r.to)), -1) << r.from << " -> " << r.to;
    for (const char *bad : {"../Best", "a/b", ".h", "Gone"})
        EXPECT_EQ(collection_deletenamed(gensym(bad)), -1) << bad;
    // A refusal must also be silent: g_told was cleared before the loops, so a message from any
    // refused rename or delete would show here.
    EXPECT_TRUE(g_told.empty());
    EXPECT_TRUE(std::filesystem::exists(user + "/collections/Best.vylcoll"));
    EXPECT_EQ(file_contents(user + "/collections/Other.vylcoll").find("x.wav") != std::string::npos, true);
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Documents/x.vylcoll"));
    object_free(listener);
}

TEST_F(Collections, ListsNameContainerMembersByPathAndScopesStayApart)
{
    write_file(factory + "/factory_content.json",
                    R"({"collections": [{"name": "Box", "type": "container", "contents": [
                         {"name": "Favs", "type": "filelist", "contents": ["drum.wav"]}]},
                        {"name": "My Favs", "type": "filelist", "contents": ["hydra.wav"]},
                        {"type": "filelist", "contents": []},
                        {"name": "Favorites", "type": "filelist", "contents": ["bass-dr.txt"]}]})");
    t_object *list = nullptr;
    ASSERT_EQ(collectionlist_read("factory_content.json", short(folder_id(factory)), &list), 0);
    auto *l = reinterpret_cast<t_collectionlist *>(list);
    std::vector<std::string> names;
    for (t_symbol *s : collectionlist_getnames(l))
        names.emplace_back(s->s_name);
    // A container is not listed by itself; its member appears under the path "Box/Favs".
    EXPECT_EQ(names, (Names{"Box/Favs", "My Favs", "Favorites"})) << "the entry without a name is left out";
    t_collection *member = collectionlist_getnamed(l, gensym("Box/Favs"));
    ASSERT_NE(member, nullptr);
    // The path serves only for the lookup: the member's own name stays "Favs". The container can
    // be looked up too, although the list of names leaves it out.
    EXPECT_EQ(member->name, gensym("Favs"));
    EXPECT_EQ(collectionlist_getnamed(l, gensym("Box")) != nullptr, true);
    object_free(list);

    collection_file(user + "/collections", "Favorites", "filelist", "[\"my loop.wav\", \"it's.wav\"]");
    collection_file(package, "Favorites", "filelist", "[\"hydra.wav\"]");
    // Scope 1 covers the user's folder and 2 the built-in list. Scope 5, which is 1 plus 4, gives
    // "Favorites" twice, once from the user and once from the package, so equal names from
    // different places are not merged.
    const struct {
        long scope;
        Names names;
    } scopes[] = {
        {2, {"Box/Favs", "My Favs", "Favorites"}},
        {5, {"Favorites", "Favorites"}},
        {1, {"Favorites"}},
    };
    for (const auto &s : scopes) {
        t_atomarray *all = nullptr;
        ASSERT_EQ(collection_getallnames(&all, s.scope), 0) << s.scope;
        EXPECT_EQ(texts_of(all), s.names) << s.scope;
        object_free(all);
    }

    t_dictionary *d = dictionary_new();
    // The result is -1 although the dictionary gets filled, so the checks below go by its entries.
    EXPECT_EQ(unibrowser_search_collection_getall(d), -1);
    // entry_texts gives the class name for an object that is no string, so each "dictionary"
    // stands for one entry. The factory entry without a name does not make a fourth.
    EXPECT_EQ(entry_texts(d, "factory"), (Names{"dictionary", "dictionary", "dictionary"}));
    EXPECT_EQ(entry_texts(d, "collections"), (Names{"dictionary"}));
    EXPECT_EQ(entry_texts(d, "packages"), (Names{"dictionary"})) << "the package without collections is left out";
    object_free(d);
}

TEST_F(Collections, SearchesTakeCollectionsFromTheirPlaces)
{
    write_file(factory + "/factory_content.json",
                    R"({"collections": [{"name": "Favorites", "type": "filelist", "contents": ["bass-dr.txt"]},
                                        {"name": "Box", "type": "container", "contents": [
                                          {"name": "Inner", "type": "filelist", "contents": ["hydra.wav"]}]}]})");
    collection_file(package, "Favorites", "filelist", "[\"hydra.wav\"]");
    collection_file(package, "Packaged", "filelist", "[\"drum.wav\"]");
    // These run while the user's folder holds no collection. A bare name then finds the built-in
    // "Favorites" ahead of the package's, "Packaged" is found although only a package has it, and
    // "@" with a package's name asks that package alone.
    const struct {
        const char *search;
        Names names;
    } before[] = {
        {"collection:Favorites", {"bass-dr.txt"}},
        {"collection:Favorites@tolvarnix-extras", {"hydra.wav"}},
        {"collection:Packaged", {"drum.wav"}},
        {"collection:Box/Inner", {"hydra.wav"}},
    };
    for (const auto &c : before)
        EXPECT_EQ(found(c.search), c.names) << c.search;

    // Written after the first searches on purpose: the bare name must now find the user's file
    // ahead of the built-in list, so an answer kept from before would fail.
    collection_file(user + "/collections", "Favorites", "filelist", "[\"my loop.wav\", \"it's.wav\"]");
    collection_file(user + "/collections", "Recent30", "query", "[\"lastadded:30\"]");
    // Both terms must hold. drum.wav contains no "loop" in its name and is found through its tag
    // "Loops", while hydra.wav is audio but has neither.
    collection_file(user + "/collections", "Audio", "query", "[\"kind:audio\", \"loop\"]");
    // A query that names itself must end in a failure and not in endless expansion.
    collection_file(user + "/collections", "Self", "query", "[\"collection:Self\"]");
    const struct {
        const char *search;
        Names names;
    } cases[] = {
        {"collection:Favorites", {"it's.wav", "my loop.wav"}},
        {"collection:Favorites@user", {"it's.wav", "my loop.wav"}},
        {"collection:Favorites@tolvarnix", {"bass-dr.txt"}},
        {"collection:'Favorites'", {"it's.wav", "my loop.wav"}},
        {"collection:Audio", {"drum.wav", "my loop.wav", "my_loop.wav"}},
        {"collection:Missing", {"(failed)"}},
        {"collection:Self", {"(failed)"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(c.search), c.names) << c.search;

    // Builds the query without running it, to look at its SQL. The stored "lastadded:30" must come
    // through the collection as an ordering and a limit of 30 on the whole query.
    t_linklist *tokens = unibrowser_search_searchstring_to_tokenlist("drum collection:Recent30");
    std::string normalised, sql;
    std::vector<std::string> params;
    t_dictionary *elements = dictionary_new();
    ASSERT_TRUE(unibrowser_search_query(tokens, normalised, elements, sql, &params));
    EXPECT_NE(sql.find(" ORDER BY _added DESC  LIMIT 30 "), std::string::npos) << sql;
    EXPECT_EQ(sql.find("Favorites"), std::string::npos);
    object_free(elements);
    object_free(tokens);
}

TEST_F(Collections, BadFilesGiveNoCollectionAndNameTheFile)
{
    // Forty containers, each named with 60 letters, around one leaf. The leaf's path is 40 * 60
    // letters, 40 slashes and 4 letters, 2444 characters in all.
    const std::string deep = [] {
        std::string text = R"({"name": "leaf", "type": "filelist", "contents": ["x"]})";
        for (int i = 0; i < 40; ++i)
            text = R"({"name": ")" + std::string(60, 'n') + R"(", "type": "container", "contents": [)" + text + "]}";
        return text;
    }();
    const struct {
        const char *what;
        std::string json;
    } bad[] = {
        {"no name", R"({"type": "filelist", "contents": ["x"]})"},
        {"no contents", R"({"name": "B", "type": "filelist"})"},
        {"a name that is a number", R"({"name": 3, "type": "filelist", "contents": ["x"]})"},
        {"contents that are a dictionary", R"({"name": "B", "type": "filelist", "contents": {"a": 1}})"},
        {"paths past the longest", deep},
        {"no JSON", "{\"name\": "},
    };
    for (const auto &b : bad) {
        // Otherwise a message from the case before could pass for this one.
        vyl::console::clear();
        // The bad entry stands first, so "Fine" is found only if reading goes on after it. The
        // same text is also tried as a file of its own in the user's folder.
        write_file(factory + "/factory_content.json",
                   R"({"collections": [)" + b.json + R"(, {"name": "Fine", "type": "query", "contents": ["drum"]}]})");
        write_file(user + "/collections/B.vylcoll", b.json);
        EXPECT_EQ(collection_getnamedinvol(nullptr, 0, gensym("B")), nullptr) << b.what;
        // Starts as null, so texts_of can give "(none)" when no array is handed back, and the
        // array is freed only if there is one.
        t_atomarray *names = nullptr;
        collection_getallnames(&names, COLLECTION_SCOPE_FACTORY);
        // The cut-off text is the one case that does not end in a brace. It spoils the whole list,
        // so not even "Fine" is read, and no message naming the file is demanded for it.
        const bool json = b.json.back() == '}';
        EXPECT_EQ(texts_of(names), json ? Names{"Fine"} : Names{"(none)"}) << b.what << ": the rest of a list is read";
        if (names)
            object_free(names);
        bool named = false;
        for (const vyl::console::Row &row : vyl::console::rows())
            named = named || row.text.find("factory_content.json") != std::string::npos;
        EXPECT_TRUE(named || !json) << b.what;
    }
}

TEST_F(Collections, UpdatesFromADictionaryWriteOnlyGoodNames)
{
    t_dictionary *d = nullptr;
    ASSERT_EQ(dictobj_dictionaryfromstring(&d, R"({"collections": [{"name": "Good", "type": "query", "contents": ["drum"]},
                                         {"name": "../evil", "type": "filelist", "contents": ["x"]},
                                         {"name": "Box", "type": "container", "contents": []}]})",
                                            1, nullptr),
              0);
    // The result covers the whole batch, but a refused name does not undo the others: "Good" is
    // written all the same.
    EXPECT_EQ(collection_updatefromdictionary(d), -1) << "one name was refused";
    object_free(d);
    EXPECT_TRUE(std::filesystem::exists(user + "/collections/Good.vylcoll"));
    // This is where "../evil" would land if it were joined to the collections folder.
    EXPECT_FALSE(std::filesystem::exists(user + "/evil.vylcoll"));
    EXPECT_FALSE(std::filesystem::exists(user + "/collections/Box.vylcoll")) << "containers are not written";
    // A dictionary without a "collections" entry is an error, not an empty update.
    t_dictionary *none = dictionary_new();
    EXPECT_EQ(collection_updatefromdictionary(none), -1);
    object_free(none);
}

TEST_F(Collections, RecentFilesAreRememberedNewestFirstAndSearched)
{
    // Both files must exist while they are added. One is removed afterwards, so its entry is still
    // remembered but leads nowhere.
    const std::string a = file("a.vylpat"), gone = file("gone.vylpat");
    recent_add("a.vylpat", short(folder_id(search)), vyl_fourcc("JSON"));
    recent_add("gone.vylpat", short(folder_id(search)), vyl_fourcc("JSON"));
    std::filesystem::remove(gone);
    EXPECT_EQ(found("recent:true"), Names{"a.vylpat"}) << "the newest entry no longer resolves and is skipped";
    const Names all = found("factory:true NOT recent:true");
    EXPECT_EQ(std::count(all.begin(), all.end(), "a.vylpat"), 0);
    // Guards the check above, which an empty answer would pass without proving anything.
    EXPECT_EQ(all.empty(), false);

    for (int i = 0; i < 21; ++i)
        file("f" + std::to_string(i) + ".vylpat");
    // One more than the 20 that are kept. After the loop the list runs from f20 down to f1, as f0
    // has dropped out. Adding f3 again moves it to the front without a second entry, giving f3,
    // f20 to f4, f2, f1, so f2 is at index 18 and f1 at 19.
    for (int i = 0; i < 21; ++i)
        recent_add(("f" + std::to_string(i) + ".vylpat").c_str(), short(folder_id(search)), vyl_fourcc("JSON"));
    recent_add("f3.vylpat", short(folder_id(search)), vyl_fourcc("JSON"));
    long count = 0;
    t_atom *atoms = nullptr;
    recent_getlist(&count, &atoms);
    ASSERT_EQ(count, 20);
    // Compares only the end, because the start of the path depends on the test's home folder. The
    // size test comes first, as the subtraction would wrap around for a shorter path.
    auto ends = [](const t_atom *a, const std::string &tail) {
        const std::string s = atom_getsym(a)->s_name;
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(ends(atoms, "/search/f3.vylpat")) << "opened again, it comes first";
    EXPECT_TRUE(ends(atoms + 1, "/search/f20.vylpat"));
    EXPECT_TRUE(ends(atoms + 18, "/search/f2.vylpat"));
    EXPECT_TRUE(ends(atoms + 19, "/search/f1.vylpat")) << "f0, a and gone fell off";
    // The atoms belong to the caller and are freed after each call of recent_getlist.
    sysmem_freeptr(atoms);

    // Saved at quit and read at the next start; a file gone by then is
    // dropped.
    recent_save();
    short prefs = 0;
    ASSERT_EQ(preferences_path("", 0, &prefs), 0);
    char posix[MAX_PATH_CHARS];
    ASSERT_EQ(path_toposixfile(prefs, "recentitems.txt", 1, posix), 0);
    const std::string saved = file_contents(posix);
    EXPECT_NE(saved.find("recentfile JSON"), std::string::npos) << saved;
    EXPECT_LT(saved.find("f3.vylpat"), saved.find("f20.vylpat")) << "newest first";
    std::filesystem::remove(search + "/f3.vylpat");
    // Plays the part of a restart: the list in memory is dropped, so the next recent_getlist has
    // to read the saved file. Of its 20 entries f3 no longer exists, which leaves 19.
    recent_forget();
    recent_getlist(&count, &atoms);
    ASSERT_EQ(count, 19);
    EXPECT_TRUE(ends(atoms, "/search/f20.vylpat"));
    sysmem_freeptr(atoms);
}

TEST_F(Collections, CompletionOffersNamesTagsAndCollections)
{
    // Runs one completion and gives its offers sorted. A failure is "(failed)", which keeps it
    // apart from a completion that works but offers nothing.
    auto rows = [](long mode, const char *text) {
        t_dictionary *d = dictionary_new();
        Names names;
        if (unibrowser_search_autocomplete_dosearch(mode, text, d) != 0) {
            object_free(d);
            return Names{"(failed)"};
        }
        t_object *array = nullptr;
        dictionary_getatomarray(d, gensym("sqlresult"), &array);
        long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
        for (long i = 0; i < count; ++i) {
            // Tags arrive as bare symbols, files as row dictionaries.
            if (atom_gettype(atoms + i) == ATOMTYPE_SYM) {
                names.emplace_back(atom_getsym(atoms + i)->s_name);
                continue;
            }
            const char *text = nullptr;
            dictionary_getstring(static_cast<t_dictionary *>(atom_getobj(atoms + i)), gensym("_filename"), &text);
            names.emplace_back(text ? text : "?");
        }
        std::sort(names.begin(), names.end());
        object_free(d);
        return names;
    };
    // The text after the last comma is completed, and the parts before it narrow the rows. Two
    // letters must start a word while three match anywhere, so "dr" misses hydra.wav but "ydr"
    // finds it. "name:my_loop" must not bring in "my loop.wav", so the underscore counts as
    // itself. Tags are offered singly, split at commas with the space kept, hence " Lo-fi", and
    // "slow and drum" is not offered for "lo". Mode 3 and texts without a last word fail.
    const struct {
        long mode;
        const char *text;
        Names names;
    } cases[] = {
        {0, "dr", {"bass-dr.txt", "drum.wav", "drumkit.vylpat"}},
        {0, "dru", {"drum.wav", "drumkit.vylpat"}},
        {0, "ydr", {"hydra.wav"}},
        {0, "kind:audio, dru", {"drum.wav"}},
        {0, "name:my_loop, my", {"my_loop.wav"}},
        {0, "name:my loop, m", {"my loop.wav"}},
        {1, "lo", {" Lo-fi", "Loops"}},
        {1, "kind:audio, lo", {"Loops"}},
        {0, "lastadded:5, dru", {}}, // its ordering and limit close the whole query
        {3, "dr", {"(failed)"}},
        {0, "", {"(failed)"}},
        {0, ",,", {"(failed)"}},
        {0, "  ", {"(failed)"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(c.mode, c.text), c.names) << c.mode << " " << c.text;

    write_file(factory + "/factory_content.json",
                    R"({"collections": [{"name": "My Favs", "type": "filelist", "contents": ["x"]},
                                        {"name": "Slow", "type": "filelist", "contents": ["x"]}]})");
    collection_file(user + "/collections", "Favorites", "filelist", "[\"x\"]");
    collection_file(user + "/collections", "Other", "filelist", "[\"x\"]");
    collection_file(package, "Fave Pack", "filelist", "[\"x\"]");
    t_dictionary *d = dictionary_new();
    // Collection mode returns 1 where the other modes return 0, and its sqlresult is a dictionary
    // by place, not an array. The "@user" does not narrow it: the built-in list and the packages
    // are offered too.
    ASSERT_EQ(unibrowser_search_autocomplete_dosearch(2, "fav@user", d), 1);
    t_object *answer = nullptr;
    ASSERT_EQ(dictionary_getdictionary(d, gensym("sqlresult"), &answer), 0);
    auto *a = reinterpret_cast<t_dictionary *>(answer);
    EXPECT_EQ(entry_texts(a, "collections"), Names{"Favorites"});
    EXPECT_EQ(entry_texts(a, "tolvarnix"), Names{"My Favs"});
    t_object *packages = nullptr;
    ASSERT_EQ(dictionary_getatomarray(a, gensym("packages"), &packages), 0);
    // Each item under "packages" is a dictionary keyed by the package's folder name. The package
    // without collections adds no item, so the size is 1.
    t_atom first;
    ASSERT_EQ(atomarray_getindex(reinterpret_cast<t_atomarray *>(packages), 0, &first), 0);
    EXPECT_EQ(entry_texts(static_cast<t_dictionary *>(atom_getobj(&first)), "tolvarnix-extras"), Names{"Fave Pack"});
    EXPECT_EQ(atomarray_getsize(reinterpret_cast<t_atomarray *>(packages)), 1);
    object_free(d);
}

TEST_F(Collections, SnippetsAreFoundByNameObjectAndId)
{
    // The names inside these files, such as "c1", differ from those in the rows, such as "cycle
    // 1". A match on "cycle" therefore comes from the row and not from the file.
    for (const char *f : {"c1", "c2", "c3", "c4", "c5", "n1", "n2", "ex"})
        home.file("snips/" + std::string(f) + ".vylsnip",
                  std::string(R"({"patcher": {"snippetinfo": {"name": ")") + f + "\"}}}");
    // The answer has one entry per snippet under its file name, so the keys alone tell what was
    // found. An id of 0 means a search by text.
    auto keys = [](t_atom_long id, const char *text, long exact) {
        t_dictionary *d = dictionary_new();
        Names names;
        if (unibrowser_search_snippets_dosearch(id, text, d, exact) != 0)
            names = {"(failed)"};
        long count = 0;
        t_symbol **all = nullptr;
        dictionary_getkeys(d, &count, &all);
        for (long i = 0; i < count; ++i)
            names.emplace_back(all[i]->s_name);
        dictionary_freekeys(d, count, all);
        std::sort(names.begin(), names.end());
        object_free(d);
        return names;
    };
    // "cycle" matches names and referenced objects alike: c3 is called "osc" but refers to
    // "cycle.x". With exact set, only ":cycle:" as a whole counts, which leaves c5. The words of
    // "noise gate" match separately, one snippet each. "cycle_" finds nothing, so the underscore
    // is no wildcard, and finding nothing is a failure.
    const struct {
        const char *text;
        long exact;
        Names names;
    } cases[] = {
        {"cycle", 0, {"c1.vylsnip", "c2.vylsnip", "c3.vylsnip", "c4.vylsnip", "c5.vylsnip", "ex.vylsnip"}},
        {"noise gate", 0, {"n1.vylsnip", "n2.vylsnip"}},
        {"cycle", 1, {"c5.vylsnip"}},
        {"cycle_", 0, {"(failed)"}},
        {"", 0, {"(failed)"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keys(0, c.text, c.exact), c.names) << c.text << " " << c.exact;

    const t_atom_long id = snippet_file_to_dbid("c5.vylsnip", short(folder_id(snips)));
    // An id of 0 would turn the calls below into text searches, so the test stops here.
    ASSERT_NE(id, 0);
    // With an id the text is ignored, and the next call shows that it may even be null.
    EXPECT_EQ(keys(id, "whatever", 0), Names{"c5.vylsnip"});
    t_dictionary *found = dictionary_new();
    ASSERT_EQ(unibrowser_search_snippets_dosearch(id, nullptr, found, 0), 0);
    t_object *c5 = nullptr;
    ASSERT_EQ(dictionary_getdictionary(found, gensym("c5.vylsnip"), &c5), 0);
    t_atom_long value = 0;
    EXPECT_EQ(dictionary_getlong(reinterpret_cast<t_dictionary *>(c5), gensym("gensnippet"), &value), 0);
    EXPECT_EQ(value, 1);
    // Only the presence of the key is checked, not its value.
    EXPECT_EQ(dictionary_getlong(reinterpret_cast<t_dictionary *>(c5), gensym("readonly"), &value), 0)
        << "outside the user's snippets folder";
    object_free(found);

    t_dictionary *one = unibrowser_search_getsnippetdictionary("g.vylsnip");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(dictionary_getlong(one, gensym("id"), &value), 0);
    EXPECT_EQ(value, snippet_file_to_dbid("g.vylsnip", short(folder_id(search))));
    object_free(one);
    // The file still reads, but without its row there is no description.
    t_database *db = nullptr;
    // The row is deleted through a separate connection to the same database file.
    ASSERT_EQ(db_open(gensym("fixtures"), filedb_filepath(), &db), 0);
    EXPECT_EQ(db_query_direct(db, nullptr, "DELETE FROM _things WHERE _filename IS 'g.vylsnip'"), 0);
    db_close(&db);
    EXPECT_EQ(unibrowser_search_getsnippetdictionary("g.vylsnip"), nullptr);

    EXPECT_TRUE(snippet_exists_forobjectname(gensym("cycle")));
    EXPECT_EQ(snippet_showbrowserforid(id), nullptr) << "no file browser to show it in";

    // With the file browser there, its row's file is shown in a new one.
    cweb_initclass();
    t_dictionary *receiver = dictionary_new();
    // Any object will do as the file browser here, so an empty dictionary lends its object header.
    gensym("##tessaline_file##")->s_thing = &receiver->d_ob;
    t_object *shown = snippet_showbrowserforid(id);
    // Unbound before the receiver is freed, so the symbol does not point to a freed object.
    gensym("##tessaline_file##")->s_thing = nullptr;
    object_free(receiver);
    ASSERT_NE(shown, nullptr);
    // The new browser is found under the name "file". Its address shows that the id was turned
    // back into the row's file name.
    t_object *browser = unibrowser_find(gensym("file"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(std::string(jweb_address(unibrowser_webbox(browser))), "#browse/false/kind/snippet/c5.vylsnip");
    object_free(browser);
}

} // namespace
