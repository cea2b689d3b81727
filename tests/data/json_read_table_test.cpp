// A dictionary read from text builds its table only when something needs
// it: whatever comes first (a lookup, a store, a delete, a key list, a walk,
// the table used directly or heard by a client, a clone, a clear, leaving
// read-only mode) answers as it does for a dictionary filled by appends.
// Two threads making the first lookups of one read-only dictionary at once
// see every key.
#include "json_fixtures.h"

#include <functional>
#include <thread>
#include <vector>

#include "notice_listener.h"

namespace {

using namespace jsontest;

class JsonReadTable : public JsonTest {};

// Builds k0, k1 and so on. gensym gives one symbol per text, so these pointers equal the keys the
// reader stored, and delete_while_walking can compare them with ==.
t_symbol *key(int k)
{
    return gensym(("k" + std::to_string(k)).c_str());
}

// Each value equals its key's number, so a lookup can be checked from the key alone: document(3)
// gives {"k0":0,"k1":1,"k2":2}.
std::string document(int keys)
{
    std::string text = "{";
    for (int k = 0; k < keys; ++k)
        text += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":" + std::to_string(k);
    return text + "}";
}

// What the reader's dictionary holds, made by appends instead.
t_dictionary *appended(int keys)
{
    // Made for the same number of keys the text holds, because the first test also compares the
    // slot counts of the two tables.
    t_dictionary *d = dictionary_new_readonly(keys);
    for (int k = 0; k < keys; ++k)
        dictionary_appendlong(d, key(k), k);
    return d;
}

std::string names(long count, t_symbol **keys)
{
    std::string out;
    for (long i = 0; i < count; ++i)
        out += std::string(i ? " " : "") + keys[i]->s_name;
    return out;
}

// Asks for the first, middle and last key and for one that is absent: with 5 keys, k0, k2, k4 and
// k10. With 1 key the first three are all k0.
std::string lookups(t_dictionary *d, int keys)
{
    std::string out;
    for (int k : {0, keys / 2, keys - 1, keys + 5}) {
        // Set again for each key, so a lookup that writes nothing shows as -1 and not as the value
        // found before it.
        t_atom_long v = -1;
        out += std::to_string(dictionary_getlong(d, key(k), &v)) + ":" + std::to_string(v) + " ";
        out += std::to_string(dictionary_hasentry(d, key(k))) + " ";
    }
    return out;
}

std::string slot_keys(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys(d, &count, &keys);
    // The names are copied into the string before the key array is given back. Their order is part
    // of the answer, so two dictionaries agree only if their tables list the keys alike.
    std::string out = names(count, keys);
    dictionary_freekeys(d, count, keys);
    return out;
}

void *collect_key(t_dictionary_entry *entry, std::string *out)
{
    *out += std::string(dictionary_entry_getkey(entry)->s_name) + " ";
    return nullptr;
}

void *collect_table_key(t_hashtab_entry *entry, std::string *out)
{
    *out += std::string(entry->key->s_name) + " ";
    return nullptr;
}

// Goes to the table with hashtab calls and makes no dictionary call beforehand, so the table
// itself has to have its entries ready. What it stores under a key is the dictionary entry, hence
// the cast before the entry's own key is read.
std::string table_answers(t_dictionary *d, int keys)
{
    t_hashtab *table = d->d_table;
    std::string out = std::to_string(hashtab_getsize(table)) + " |";
    for (int k : {0, keys - 1, keys + 5}) {
        // Starts null for each key, so the absent one adds only its return code and no name.
        t_object *entry = nullptr;
        out += std::to_string(hashtab_lookup(table, key(k), &entry)) + " ";
        if (entry)
            out += std::string(dictionary_entry_getkey(reinterpret_cast<t_dictionary_entry *>(entry))->s_name) + " ";
    }
    t_atom_long count = 0;
    t_symbol **keys_out = nullptr;
    hashtab_getkeys(table, &count, &keys_out);
    out += "| " + names(static_cast<long>(count), keys_out) + " | ";
    sysmem_freeptr(keys_out);
    hashtab_funall(table, as_method(collect_table_key), &out);
    return out;
}

// The notices a client of the table hears while the changes happen, a
// delete first or a store first.
std::string heard_changes(t_dictionary *d, int keys, bool delete_first)
{
    // The changes run inside the callback, so the first of them is also the dictionary's first
    // use. With 1 key the order matters more: key(keys - 1) is then k0 itself, stored anew after a
    // delete but overwritten and then deleted when the store comes first.
    return notice::table_notices(notice::listener_new("readtable_listener"), d->d_table, [&] {
        if (delete_first)
            dictionary_deleteentry(d, key(0));
        dictionary_appendlong(d, gensym("added"), 1);
        dictionary_appendlong(d, key(keys - 1), 2);
        if (!delete_first)
            dictionary_deleteentry(d, key(0));
    });
}

// Passed to the walk as its argument, so the callback can reach the dictionary it changes and
// gather its text.
struct WalkDeleting {
    t_dictionary *d;
    t_symbol *doomed; // deleted when the walk reaches the first entry
    std::string seen;
};

// Deletes one entry from inside a walk and tells the count each step sees.
void *delete_while_walking(t_dictionary_entry *entry, WalkDeleting *w)
{
    t_symbol *visited = dictionary_entry_getkey(entry); // the entry may be the one deleted
    if (visited == key(0))
        dictionary_deleteentry(w->d, w->doomed);
    // Uses the symbol read at the start and not the entry: with 1 key, keys / 2 is 0 and the
    // doomed entry is the one being visited.
    w->seen += std::string(visited->s_name) + ":" + std::to_string(dictionary_getentrycount(w->d)) + " ";
    return nullptr;
}

using Operation = std::function<std::string(t_dictionary *, int)>;

// A use returns everything it observed as one string, so a read and an appended dictionary are
// compared with a single equality.
struct FirstUse {
    const char *name;
    Operation use;
};

// Each case gets a freshly read dictionary, so the first call in its function is the first use
// being tested. A new case has to begin with the operation it is named for, since an earlier
// lookup would take its place.
const FirstUse kFirstUses[] = {
    {"lookups", lookups},
    {"store new key",
     [](t_dictionary *d, int keys) {
         dictionary_appendlong(d, gensym("added"), 99);
         return lookups(d, keys) + slot_keys(d);
     }},
    {"store existing key",
     [](t_dictionary *d, int keys) {
         // k0 changes from a long to a symbol, and lookups then asks for it as a long. Both
         // dictionaries have to give the same answer to that too.
         dictionary_appendsym(d, key(0), gensym("again"));
         t_symbol *v = nullptr;
         dictionary_getsym(d, key(0), &v);
         return std::string(v->s_name) + " " + lookups(d, keys);
     }},
    {"delete",
     [](t_dictionary *d, int keys) {
         // Records the return codes of deleting a key that is there and one that is not. With 1
         // key the first delete empties the dictionary.
         std::string out = std::to_string(dictionary_deleteentry(d, key(keys / 2))) + " ";
         out += std::to_string(dictionary_deleteentry(d, key(keys + 5))) + " ";
         return out + std::to_string(dictionary_getentrycount(d)) + " " + lookups(d, keys) + slot_keys(d);
     }},
    {"slot-order keys", [](t_dictionary *d, int) { return slot_keys(d); }},
    {"walk",
     [](t_dictionary *d, int) {
         std::string out;
         dictionary_funall(d, as_method(collect_key), &out);
         return out;
     }},
    {"delete during a walk",
     [](t_dictionary *d, int keys) {
         WalkDeleting w{d, key(keys / 2), ""};
         dictionary_funall(d, as_method(delete_while_walking), &w);
         return w.seen + std::to_string(dictionary_getentrycount(d)) + " " + lookups(d, keys);
     }},
    {"table used directly", table_answers},
    {"client of the table, a delete first", [](t_dictionary *d, int keys) { return heard_changes(d, keys, true); }},
    {"client of the table, a store first", [](t_dictionary *d, int keys) { return heard_changes(d, keys, false); }},
    {"clone",
     [](t_dictionary *d, int keys) {
         // The copy belongs to this case and is freed here, while the dictionary it came from
         // stays for the comparisons that follow.
         t_dictionary *copy = dictionary_clone(d);
         std::string out = render_dictionary(copy) + " " + slot_keys(copy) + " " + lookups(copy, keys);
         object_free(copy);
         return out;
     }},
    {"clear",
     [](t_dictionary *d, int keys) {
         dictionary_clear(d);
         dictionary_appendlong(d, key(1), 1);
         return std::to_string(dictionary_getentrycount(d)) + " " + lookups(d, keys);
     }},
    {"read-only off, then locked stores",
     [](t_dictionary *d, int keys) {
         dictionary_readonly(d, 0);
         dictionary_appendlong(d, gensym("added"), 5);
         // k1 is already there for the larger counts and gets a new value; with 1 key it is a
         // second new entry.
         dictionary_appendlong(d, key(1), 6);
         return lookups(d, keys) + slot_keys(d);
     }},
};

TEST_F(JsonReadTable, FirstUseAnswersAsAnAppendedDictionary)
{
    for (int keys : {1, 5, 16, 17, 40}) {
        for (const FirstUse &c : kFirstUses) {
            SCOPED_TRACE(std::to_string(keys) + " keys, " + c.name);
            Parsed p;
            parse_into(p, document(keys));
            ASSERT_EQ(p.err, 0) << p.error;
            auto *read = reinterpret_cast<t_dictionary *>(p.result.a_w.w_obj);
            t_dictionary *made = appended(keys);
            // Nothing touches the read dictionary between parsing and this call. Rendering and the
            // slot count come after it, because looking at the contents earlier could itself be
            // the first use.
            EXPECT_EQ(c.use(read, keys), c.use(made, keys));
            EXPECT_EQ(render_dictionary(read), render_dictionary(made));
            EXPECT_EQ(read->d_table->slotcount, made->d_table->slotcount);
            object_free(made);
        }
    }
}

/* The count seen from inside a walk leaves out an entry the walk deleted
   before reaching it, whether the table was built or still waits. */
TEST_F(JsonReadTable, CountInsideAWalkLeavesOutTheDeletedEntry)
{
    for (int keys : {5, 40}) {
        SCOPED_TRACE(keys);
        Parsed p;
        parse_into(p, document(keys));
        ASSERT_EQ(p.err, 0) << p.error;
        auto *read = reinterpret_cast<t_dictionary *>(p.result.a_w.w_obj);
        t_dictionary *made = appended(keys);
        std::string expected;
        // The last key is deleted in the first step before that step notes the count, so each
        // visited key sees one entry less. With 5 keys the text is "k0:4 k1:4 k2:4 k3:4 ", and k4
        // is not visited.
        for (int k = 0; k < keys - 1; ++k)
            expected += "k" + std::to_string(k) + ":" + std::to_string(keys - 1) + " ";
        for (t_dictionary *d : {read, made}) {
            WalkDeleting w{d, key(keys - 1), ""};
            dictionary_funall(d, as_method(delete_while_walking), &w);
            EXPECT_EQ(w.seen, expected);
            EXPECT_EQ(dictionary_getentrycount(d), keys - 1);
        }
        object_free(made);
    }
}

TEST_F(JsonReadTable, ThreadsMakingTheFirstLookupsAtOnceFindEveryKey)
{
    for (int keys : {8, 300}) {
        SCOPED_TRACE(keys);
        // A dictionary has only one first lookup, so each round parses a new one to give the
        // threads another chance to meet.
        for (int round = 0; round < 20; ++round) {
            Parsed p;
            parse_into(p, document(keys));
            ASSERT_EQ(p.err, 0) << p.error;
            auto *d = reinterpret_cast<t_dictionary *>(p.result.a_w.w_obj);
            // One counter per thread, sized before any thread starts, so the increments need no
            // lock.
            std::vector<int> found(4, 0);
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t)
                threads.emplace_back([&, t] {
                    for (int k = 0; k < keys; ++k) {
                        t_atom_long v = -1;
                        t_object *entry = nullptr;
                        // Mixes the two ways in: for k0, threads 0 and 2 go straight to the table
                        // while 1 and 3 go through the dictionary. Each thread then alternates
                        // from key to key.
                        bool direct = (k + t) % 2 == 0;
                        if (direct ? hashtab_lookup(d->d_table, key(k), &entry) == 0 && entry
                                   : dictionary_getlong(d, key(k), &v) == 0 && v == k)
                            ++found[t];
                    }
                });
            for (std::thread &t : threads)
                t.join();
            EXPECT_EQ(found, std::vector<int>(4, keys));
            // Finding every key would not show an entry added twice by two threads; the size does.
            EXPECT_EQ(hashtab_getsize(d->d_table), keys);
        }
    }
}

} // namespace
