// The file database's entry points: what each answers without a database,
// searches by query dictionary (patterns bound, "\" escaping literal
// wildcards, unions without repeats), the completion of typed object
// names, a folder's files for a menu, tags, typed names and the user's
// single files.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_database_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/types.h"

namespace {

using filedbtest::FileDatabase;
using filedbtest::rows;
using filedbtest::settle;
using Rows = filedbtest::Rows;

/* The rows of a search's "results", each as "column=value" texts. */
std::vector<std::string> results(t_dictionary *answer)
{
    std::vector<std::string> out;
    t_object *array = nullptr;
    // A missing entry gives "(none)" while an empty array gives an empty list, so a test can tell
    // "nothing written" from "no rows".
    if (dictionary_getatomarray(answer, gensym("results"), &array) != 0)
        return {"(none)"};
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (long i = 0; i < count; ++i) {
        // The row dictionaries stay with the answer and are not freed here; the key list fetched
        // below must go back through dictionary_freekeys.
        auto *row = static_cast<t_dictionary *>(atom_getobj(atoms + i));
        long keys = 0;
        t_symbol **names = nullptr;
        dictionary_getkeys_ordered(row, &keys, &names);
        std::string text;
        for (long k = 0; k < keys; ++k) {
            const char *value = nullptr;
            dictionary_getstring(row, names[k], &value);
            text += (k ? " " : "") + std::string(names[k]->s_name) + "=" + (value ? value : "");
        }
        dictionary_freekeys(row, keys, names);
        out.push_back(text);
    }
    return out;
}

using Query = std::vector<std::pair<const char *, std::vector<std::string>>>;

/* A query dictionary: each key with its values as symbols ("distinct" as
   a number). */
t_dictionary *query_of(const Query &entries)
{
    t_dictionary *d = dictionary_new();
    for (const auto &[key, values] : entries) {
        if (std::string(key) == "distinct") {
            dictionary_appendlong(d, gensym(key), 1);
            continue;
        }
        std::vector<t_atom> atoms(values.size());
        // Several values under one key go in as one list, so {"_tags", {"loop%", "%100%"}} becomes
        // the key "_tags" with two symbols. The caller frees the dictionary.
        for (size_t i = 0; i < values.size(); ++i)
            atom_setsym(&atoms[i], gensym(values[i].c_str()));
        dictionary_appendatoms(d, gensym(key), long(atoms.size()), atoms.data());
    }
    return d;
}

// Runs one search and frees both dictionaries. The rows are sorted so that the tests do not depend
// on an order, and a failed search reads "(failed)", which keeps it apart from one that finds
// nothing.
std::vector<std::string> found_by(const Query &entries)
{
    t_dictionary *query = query_of(entries);
    t_dictionary *answer = dictionary_new();
    const long err = vyldb_search(answer, query);
    std::vector<std::string> found = err == 0 ? results(answer) : std::vector<std::string>{"(failed)"};
    std::sort(found.begin(), found.end());
    object_free(query);
    object_free(answer);
    return found;
}

void *test_object_new()
{
    return object_alloc(class_findbyname(gensym("box"), gensym("my_obj")));
}

// The class has no fields beyond t_object and stays registered for later tests, since nothing here
// removes it.
void register_test_class(const char *name)
{
    t_class *c = class_new(name, as_method(test_object_new), nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("box"), c);
}

TEST_F(FileDatabase, WithoutADatabaseEveryEntryAnswersAsAMissingDatabase)
{
    ASSERT_EQ(vyldb_getstate(), -1);
    // A non-null address that is never followed: the two query entries must overwrite it with
    // null, and the check after the loop could not show that if it began as null.
    t_object *result = reinterpret_cast<t_object *>(this);
    t_dictionary *answer = dictionary_new();
    t_dictionary *query = dictionary_sprintf("@_name x");
    long listed = 0;
    const struct {
        const char *entry;
        std::function<long()> call;
        long expected;
    } cases[] = {
        {"vyldb_addfolder", [] { return vyldb_addfolder(1); }, 0},
        {"vyldb_addfolder_kind_package", [] { return vyldb_addfolder_kind_package(1, gensym("project"), gensym("P")); },
         0},
        {"vyldb_addfile", [] { return vyldb_addfile("/tmp/x.vylpat"); }, -1},
        {"vyldb_removefile", [] { return vyldb_removefile("/tmp/x.vylpat"); }, -1},
        {"vyldb_object_typed", [] { return vyldb_object_typed(nullptr, gensym("print")); }, 0},
        {"vyldb_getlistener", [] { return vyldb_getlistener() ? 1L : 0L; }, 0},
        {"vyldb_getpath", [] { return long(vyldb_getpath() == gensym("")); }, 1},
        {"vyldb_getprogress", [] { return vyldb_getprogress(); }, -1},
        {"vyldb_getstate", [] { return long(vyldb_getstate()); }, -1},
        {"vyldb_query_direct", [&] { return long(vyldb_query_direct(&result, "SELECT 1")); }, -1},
        {"vyldb_query", [&] { return long(vyldb_query(&result, "SELECT %d", 1)); }, -1},
        {"vyldb_search", [&] { return vyldb_search(answer, query); }, -1},
        {"vyldb_search_or", [&] { return vyldb_search_or(answer, 1, &query); }, -1},
        {"vyldb_search_sprintf", [&] { return vyldb_search_sprintf(answer, "@_name %s", "x"); }, -1},
        {"vyldb_reset", [] { return vyldb_reset(); }, 0},
        {"vyldb_user_singleton_exists", [] { return vyldb_user_singleton_exists("/tmp/x.vylpat"); }, 0},
        {"vyldb_enumerate_path",
         [&] {
             return vyldb_enumerate_path(
                 1, nullptr, 0, nullptr, [](void *n, const char *, uint32_t) { ++*static_cast<long *>(n); }, &listed);
         },
         0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.entry;
    EXPECT_EQ(result, nullptr) << "no result";
    EXPECT_EQ(listed, 0);
    EXPECT_FALSE(dictionary_hasentry(answer, gensym("results"))) << "the searches write nothing";
    // The entries that answer nothing do nothing.
    vyldb_removefolder(1);
    vyldb_transaction_start();
    vyldb_transaction_end();
    vyldb_enablenotifications(0);
    vyldb_tag("x", "patcher", gensym("bpatcher"));
    vyldb_setdroponquit(1);
    vyldb_user_singleton_add("/tmp/x.vylpat");
    vyldb_user_singleton_remove("/tmp/x.vylpat");
    vyldb_user_singleton_drop();
    vyldb_user_singleton_purge();
    vyldb_config();
    vyldb_filter();
    // The calls above return nothing to compare, so what is checked is that they come back and
    // have not opened a database.
    EXPECT_EQ(vyldb_getstate(), -1);
    object_free(query);
    object_free(answer);
}

TEST_F(FileDatabase, QueryDictionariesMatchPatternsBoundAsValues)
{
    // The names and descriptions of the first two files differ in one character, "_" against "X",
    // which tells an escaped underscore from the LIKE wildcard that matches any one character.
    file("my_obj.vylpat", R"({"patcher":{"description":"under_score","tags":"loop, 100%"}})");
    file("myXobj.vylpat", R"({"patcher":{"description":"underXscore","tags":"loop"}})");
    file("back\\slash.vylpat", "{}");
    open();
    // Each "\\" in the source is one backslash in the pattern. "my\_o%" therefore asks for a real
    // underscore and finds only my_obj, while "my_o%" also finds myXobj. In "%100\%%" the percent
    // after the backslash is literal and the other two are wildcards. Two values under one key
    // must both match: "loop%" fits both tagged files, "%100%" only one. The quote in "x' OR 1=1
    // --" is part of a value that matches no name; pasted into the SQL it could end the string and
    // match every row.
    const struct {
        // A column the table does not have is dropped, both as a condition and in "select", so the
        // last case still finds its row rather than failing.
        Query query;
        std::vector<std::string> expected;
    } cases[] = {
        {{{"_name", {"my\\_o%"}}, {"select", {"_name"}}}, {"_name=my_obj"}},
        {{{"_name", {"my_o%"}}, {"select", {"_name"}}}, {"_name=myXobj", "_name=my_obj"}},
        {{{"_desc", {"%under\\_%"}}, {"select", {"_filename"}}}, {"_filename=my_obj.vylpat"}},
        {{{"_tags", {"%100\\%%"}}, {"select", {"_name"}}}, {"_name=my_obj"}},
        {{{"_tags", {"loop%", "%100%"}}, {"select", {"_name"}}}, {"_name=my_obj"}},
        {{{"_name", {"back\\\\slash"}}, {"select", {"_name"}}}, {"_name=back\\slash"}},
        {{{"_kind", {"patcher"}}, {"select", {"_kind"}}, {"distinct", {}}}, {"_kind=patcher"}},
        {{{"_name", {"x' OR 1=1 --"}}, {"select", {"_name"}}}, {}},
        {{{"_name", {"my\\_obj"}}, {"nosuchcolumn", {"x"}}, {"select", {"_name", "_name FROM _things; --"}}},
         {"_name=my_obj"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found_by(c.query), expected);
    }
    // The first query finds my_obj and myXobj, the second my_obj again and the third back\slash:
    // four hits, but three rows in the union.
    t_dictionary *queries[] = {query_of({{"_name", {"my%"}}, {"select", {"_name"}}}),
                               query_of({{"_name", {"my\\_obj"}}, {"select", {"_name"}}}),
                               query_of({{"_name", {"back%"}}, {"select", {"_name"}}})};
    t_dictionary *answer = dictionary_new();
    ASSERT_EQ(vyldb_search_or(answer, 3, queries), 0);
    std::vector<std::string> all = results(answer);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"_name=back\\slash", "_name=myXobj", "_name=my_obj"})) << "each row once";
    for (t_dictionary *q : queries)
        object_free(q);
    object_free(answer);
}

TEST_F(FileDatabase, TypedObjectNamesCompleteFromTheDatabase)
{
    register_test_class("my_obj");
    register_test_class("myXobj");
    textfield_initclass();
    open();
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    // The box sits in the patcher, and freeing the patcher at the end is the only clean-up done
    // for it.
    t_object *box = newobject_sprintf(patcher, "@vylclass newobj @text tfoo");
    ASSERT_NE(box, nullptr);
    // Gathers the names in a set, since neither their order nor a repeat matters here. The two
    // arrays are the caller's to free; the history table may be null and is freed only when given.
    auto completions = [&](const char *typed, long mode) {
        long count = 0;
        t_symbol **names = nullptr, **kinds = nullptr;
        t_hashtab *history = nullptr;
        jnewobj_autocompletion_query(box, typed, mode, &count, &names, &kinds, &history);
        std::set<std::string> found;
        for (long k = 0; k < count; ++k)
            found.insert(names[k]->s_name);
        sysmem_freeptr(names);
        sysmem_freeptr(kinds);
        if (history)
            object_free(history);
        return found;
    };
    EXPECT_TRUE(completions("pri", 0).count("print"));
    // Typed text is taken literally, unlike a query dictionary's pattern, where a bare underscore
    // is a wildcard.
    const std::set<std::string> mine = completions("my_o", 0);
    EXPECT_TRUE(mine.count("my_obj"));
    EXPECT_FALSE(mine.count("myXobj")) << "the underscore is a letter, not a wildcard";

    // Entering the text records the use of its first word.
    ASSERT_EQ(textfield_settext(jbox_get_textfield(box), "print hello"), 0);
    jnewobj_enter(box);
    settle();
    EXPECT_EQ(rows("SELECT _count FROM _typed WHERE _name = 'print'"), (Rows{{"1"}}));
    object_free(patcher);
}

TEST_F(FileDatabase, AFolderListsItsFilesForAMenuByName)
{
    // The quote in the folder's name would end an SQL string if the path were pasted in unescaped,
    // and "it'sother" begins with the same text, so a bare prefix match would list d.vylpat too. b
    // is written before a, so the order expected below is not the order of creation.
    home.file("search/it's/b.vylpat", "{}");
    home.file("search/it's/a.vylpat", "{}");
    home.file("search/it's/c.wav");
    home.file("search/it'sother/d.vylpat", "{}");
    open();
    const t_pathid folder = filedbtest::folder_id(search + "/it's");
    std::vector<std::string> names;
    auto add = [](void *to, const char *name, uint32_t) {
        static_cast<std::vector<std::string> *>(to)->push_back(name);
    };
    // With no types and no condition every file in the folder is listed, and the return value is
    // the number of files passed to the callback.
    EXPECT_EQ(vyldb_enumerate_path(folder, nullptr, 0, nullptr, add, &names), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"a.vylpat", "b.vylpat", "c.wav"}));
    names.clear();
    const uint32_t wave = 0x57415645; // 'WAVE'
    EXPECT_EQ(vyldb_enumerate_path(folder, &wave, 1, nullptr, add, &names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"c.wav"}));
    names.clear();
    auto condition = [](void *, short) -> t_object * {
        // The condition is a piece of SQL in a string object, here picking b.vylpat out of the
        // three files. The test keeps no pointer to it after returning it.
        return reinterpret_cast<t_object *>(string_new("_filename LIKE 'b%'"));
    };
    EXPECT_EQ(vyldb_enumerate_path(folder, nullptr, 0, condition, add, &names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"b.vylpat"}));
}

TEST_F(FileDatabase, TagsTypedNamesAndSingleFilesAreRecorded)
{
    file("holder.vylpat", R"({"patcher":{"tags":"mine"}})");
    // This folder is not on the search path, so the row expected for the file has to come from
    // vyldb_user_singleton_add and not from the scan.
    const std::string single = home.file("elsewhere/single.vylpat", "{}");
    open();
    // Tagging twice must add "abstraction" and "bpatcher" just once, after the file's own "mine";
    // typing the same name twice, in contrast, must count 2.
    vyldb_tag("holder", "patcher", gensym("bpatcher"));
    vyldb_tag("holder", "patcher", gensym("bpatcher"));
    vyldb_object_typed(nullptr, gensym("print"));
    vyldb_object_typed(nullptr, gensym("print"));
    vyldb_user_singleton_add(single.c_str());
    EXPECT_EQ(vyldb_user_singleton_exists(single.c_str()), 1);
    settle();
    EXPECT_EQ(rows("SELECT _tags FROM _things WHERE _name = 'holder'"), (Rows{{"mine, abstraction, bpatcher"}}));
    EXPECT_EQ(rows("SELECT _count FROM _typed WHERE _name = 'print'"), (Rows{{"2"}}));
    EXPECT_EQ(rows("SELECT _path FROM _things WHERE _filename = 'single.vylpat'"), (Rows{{"~/elsewhere"}}));

    // Closes and opens the same database again: the single file must still be known and must not
    // get a second row.
    reopen();
    EXPECT_EQ(vyldb_user_singleton_exists(single.c_str()), 1) << "kept with the database";
    EXPECT_EQ(rows("SELECT count(*) FROM _things WHERE _filename = 'single.vylpat'")[0][0], "1");
    // Deleted on disk first, because the purge has to find the file gone before it drops both the
    // entry and the row.
    std::remove(single.c_str());
    vyldb_user_singleton_purge();
    settle();
    EXPECT_EQ(vyldb_user_singleton_exists(single.c_str()), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM _things WHERE _filename = 'single.vylpat'")[0][0], "0");
}

} // namespace
