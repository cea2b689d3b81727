// The refresh of file snapshots against a stand-in file database: what it
// reports is added (a list file once per entry), rows that cannot be used
// are skipped, duplicates and vanished files of file snapshots go while
// embedded snapshots stay, and the database's updates come back as one
// "snapshotlistchanged" a second.
#include <filesystem>
#include <string>
#include <vector>

#include "snapshot_fixtures.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/vyldb.h"
#include "vyl/sysqelem.h"

namespace snaptest {
namespace {

namespace fs = std::filesystem;

// ---- The stand-in database: rows to answer, the query asked, a listener. ----

std::vector<std::string> &rows_json()
{
    // The static outlives the single test, which is why SetUp empties it.
    static std::vector<std::string> rows;
    return rows;
}

std::vector<std::string> &queries()
{
    static std::vector<std::string> asked;
    return asked;
}

t_object *&listener()
{
    // Returned by reference, so that the fixture can assign the pointer through the call and the
    // hook reads the current one.
    static t_object *x = nullptr;
    return x;
}

// Notes what was asked and answers with all prepared rows, whatever the query says. Filtering is
// therefore not tested here, only the wording of the patterns and what the list does with the
// rows.
long stand_in_search(t_dictionary *result, t_dictionary *query)
{
    long count = 0;
    t_atom *patterns = nullptr;
    dictionary_getatoms(query, gensym("_meta"), &count, &patterns);
    std::string asked;
    for (long k = 0; k < count; ++k)
        asked += std::string(k ? " | " : "") + atom_getsym(patterns + k)->s_name;
    queries().push_back(asked);
    std::vector<t_atom> rows;
    for (const std::string &json : rows_json()) {
        t_atom a;
        atom_setobj(&a, dictionary_fromjson(json.c_str()));
        rows.push_back(a);
    }
    t_atomarray *array = atomarray_new(long(rows.size()), rows.data());
    // Makes the array own the dictionaries parsed above, so they are freed along with it.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(result, gensym("results"), reinterpret_cast<t_object *>(array));
    return 0;
}

t_object *stand_in_listener()
{
    return listener();
}

// The object header comes first so that the pointer can be used as a t_object. The vector belongs
// to the test, which has to detach the watcher before the vector goes out of scope.
struct Watcher {
    t_object ob;
    std::vector<double> *heard; // scheduler times of "snapshotlistchanged"
};

void watcher_notify(Watcher *x, t_symbol *, t_symbol *msg, void *, void *)
{
    // Other notifications from the box are ignored, so the count of times is exactly the count of
    // this message.
    if (msg == gensym("snapshotlistchanged")) {
        double t = 0;
        scheduler_gettime(scheduler_getglobal(), &t);
        x->heard->push_back(t);
    }
}

t_class *plain_class(const char *name, bool notify)
{
    // A class name can be asked for again in each test; the first call registers it and later
    // calls return it. The notify argument therefore matters only in the first call for a name.
    if (t_class *found = class_findbyname(gensym("nobox"), gensym(name)))
        return found;
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Watcher), nullptr, 0);
    if (notify)
        class_addmethod(c, as_method(watcher_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

class SnapshotRefresh : public SnapshotTest {
protected:
    void SetUp() override
    {
        SnapshotTest::SetUp();
        rows_json().clear();
        queries().clear();
        // A new listener for each test, in place before the hooks that return it are installed.
        listener() = static_cast<t_object *>(object_alloc(plain_class("snaptest_listener", false)));
        // Zeroed first, so hooks other than the two set here are null.
        t_vyldb_hooks hooks = {};
        hooks.search = stand_in_search;
        hooks.getlistener = stand_in_listener;
        vyldb_sethooks(&hooks);
    }
    void TearDown() override
    {
        // The hooks go first, so nothing can be handed the listener once it is freed at the end.
        // The listener itself is kept until the base class has finished its own teardown.
        vyldb_sethooks(nullptr);
        SnapshotTest::TearDown();
        object_free(listener());
        listener() = nullptr;
    }
    // A file snapshot of the client's origin written into the folder: its
    // dictionary (the caller frees it) with "embed" as given.
    t_dictionary *file_snapshot(const char *name, const char *file, long embed)
    {
        t_object *w = writer(name, "synth");
        // Set before the file is written and the dictionary built, so both carry the same "embed".
        snapshotwriter_setembed(w, char(embed));
        snapshotwriter_addfileref(w, gensym(file), gensym(folder.c_str()), -1);
        EXPECT_EQ(snapshotwriter_writefilesnapshot(w), 0);
        t_dictionary *d = nullptr;
        snapshotwriter_buildtodictionary(w, &d);
        object_free(w);
        return d;
    }
    // The client's list loaded with these snapshots.
    static void load(Client *x, const std::vector<t_dictionary *> &snapshots)
    {
        std::vector<t_atom> atoms;
        for (t_dictionary *d : snapshots) {
            t_atom a;
            // Each entry is a clone, because the array frees its children. That keeps d with the
            // caller and lets a test pass the same d twice without freeing it twice.
            atom_setobj(&a, dictionary_clone(d));
            atoms.push_back(a);
        }
        t_atomarray *entries = atomarray_new(long(atoms.size()), atoms.data());
        atomarray_flags(entries, ATOMARRAY_FLAG_FREECHILDREN);
        t_dictionary *list = dictionary_new();
        dictionary_appendlong(list, gensym("current_snapshot"), 0);
        dictionary_appendatomarray(list, gensym("entries"), reinterpret_cast<t_object *>(entries));
        // The list reads a complete snapshot of type "list", not bare entries, so a writer wraps
        // them first. The entries belong to the list dictionary and are not freed separately.
        t_object *w = snapshotwriter_new(gensym("snapshotlist"), gensym("snaptest_client"), "list", "Undefined", 1);
        snapshotwriter_addlist(w, list);
        t_dictionary *whole = nullptr;
        snapshotwriter_buildtodictionary(w, &whole);
        snapshotlist_readfrom_dictionary(list_of(x), whole);
        object_free(whole);
        object_free(w);
        object_free(list);
    }
    static t_object *list_of(Client *x)
    {
        return static_cast<t_object *>(object_method(&x->ob.b_ob, gensym("snapshotlist")));
    }
    static std::vector<std::string> names(Client *x)
    {
        // Runs the refresh at once instead of waiting for a timer, so calling names() is itself
        // the step under test and not just a way to look at the list.
        snapshotlist_forceupdatefilesnapshots(list_of(x));
        std::vector<std::string> out;
        // The method returns its count in a pointer-sized value, which is cast back to a number.
        const auto n = reinterpret_cast<t_atom_long>(object_method(&x->ob.b_ob, gensym("getnumsnapshots")));
        for (t_atom_long k = 0; k < n; ++k)
            out.push_back(static_cast<t_symbol *>(object_method(&x->ob.b_ob, gensym("getsnapshotname"), k))->s_name);
        return out;
    }
    // A database row for a file of the folder with the metadata given.
    std::string row(const char *file, const std::string &meta, const char *status = "") const
    {
        // The metadata is JSON text inside a JSON string, so it is quoted once more. With empty
        // metadata the "_meta" key is left out altogether, which is one of the unusable rows.
        return std::string("{\"_name\":\"") + file + "\",\"_filename\":\"" + file + "\",\"_path\":\"" + folder +
               "\",\"_status\":\"" + status + "\"" + (meta.empty() ? "" : ",\"_meta\":" + quoted(meta)) + "}";
    }
    static std::string quoted(const std::string &text)
    {
        std::string out = "\"";
        // Turns {"a":1} into "{\"a\":1}". Quotes alone are escaped, so the text passed in must
        // hold no backslashes of its own.
        for (char c : text)
            out += c == '"' ? std::string("\\\"") : std::string(1, c);
        return out + "\"";
    }
    std::string meta(const char *file, const char *name, t_atom_long position = -1) const
    {
        // Computed with the same function the library offers for real files, so a row and a
        // written snapshot of one file share an id. The origin "synth" is the default name of
        // client().
        t_symbol *id = snapshot_createfileid(file, folder_path(), gensym("synth"), position);
        return std::string("{\"snapshotfileid\":\"") + id->s_name + "\",\"name\":\"" + name +
               "\",\"origin\":\"synth\",\"type\":\"patcher\",\"subtype\":\"Undefined\"}";
    }
};

TEST_F(SnapshotRefresh, DuplicatesAndVanishedFilesOfFileSnapshotsGoAndEmbeddedOnesStay)
{
    struct Case {
        const char *what;
        long embed;
        bool twice;
        bool remove_file;
        std::vector<std::string> after;
    };
    // The rows come in pairs that differ in embed alone. No database rows are prepared here, so
    // the ids and the files on disk decide what stays.
    const Case cases[] = {
        {"one file id twice", 0, true, false, {"Dup"}},
        {"one file id twice, embedded", 1, true, false, {"Dup", "Dup"}},
        {"a vanished file", 0, false, true, {}},
        {"a vanished file, embedded", 1, false, true, {"Dup"}},
    };
    for (const Case &c : cases) {
        Client *x = client();
        t_dictionary *d = file_snapshot("Dup", "Dup.vylsnap", c.embed);
        load(x, c.twice ? std::vector<t_dictionary *>{d, d} : std::vector<t_dictionary *>{d});
        // Can be freed already, since load() cloned it.
        object_free(d);
        if (c.remove_file)
            fs::remove(folder + "/Dup.vylsnap");
        EXPECT_EQ(names(x), c.after) << c.what;
        // Clears the file for the next row, which writes it again. Removing a file that is already
        // gone is not an error.
        fs::remove(folder + "/Dup.vylsnap");
    }
}

TEST_F(SnapshotRefresh, WhatTheDatabaseReportsIsAddedOnceAndUnusableRowsAreSkipped)
{
    Client *x = client();
    // The files only have to exist, as names and ids come from the rows; "{}" is enough.
    // Gone.vylsnap is there too, so its row is skipped for its "missing" status and not for an
    // absent file.
    for (const char *file : {"One.vylsnap", "Gone.vylsnap", "List.vylsnap"})
        home.file(std::string("snaps/") + file, "{}");
    // Both entries name the same file, but positions 0 and 1 give them different ids, so neither
    // is taken for a duplicate of the other.
    const std::string list_meta = std::string("{\"snapshotlist\":[") + meta("List.vylsnap", "First", 0) + "," +
                                  meta("List.vylsnap", "Second", 1) + "]}";
    rows_json() = {
        row("One.vylsnap", meta("One.vylsnap", "Found")),
        row("Gone.vylsnap", meta("Gone.vylsnap", "Broken"), "missing"),
        row("NoMeta.vylsnap", ""),
        row("NoId.vylsnap", R"({"name":"x"})"),
        row("Bad.vylsnap", "{not json"),
        row("List.vylsnap", list_meta),
    };
    EXPECT_EQ(names(x), (std::vector<std::string>{"Found", "First", "Second"}));
    EXPECT_EQ(names(x), (std::vector<std::string>{"Found", "First", "Second"})) << "a second refresh adds nothing";
    ASSERT_FALSE(queries().empty());
    // One pattern for each value the client's getsearchdata fills in. The text between the % signs
    // repeats the spacing of the stored JSON, a blank on both sides of the colon.
    EXPECT_EQ(queries().back(), R"(%"origin" : "synth"% | %"type" : "patcher"%)");

    // Names the database gives win; a file gone from the database and from
    // disk goes.
    rows_json() = {row("One.vylsnap", meta("One.vylsnap", "Renamed"))};
    fs::remove(folder + "/List.vylsnap");
    // The id is made from path, origin and position, not from the name, so "Found" is recognised
    // and renamed instead of added again. "First" and "Second" go because their file is neither
    // reported nor on disk.
    EXPECT_EQ(names(x), std::vector<std::string>{"Renamed"});
}

TEST_F(SnapshotRefresh, TheSearchEscapesWhatLikePatternsReadAsWildcards)
{
    Client *x = client("50%_off\\");
    names(x);
    ASSERT_FALSE(queries().empty());
    // Each %, _ and backslash of the name gets a backslash in front, while the % signs at both
    // ends of a pattern stay wildcards.
    EXPECT_EQ(queries().back(), R"(%"origin" : "50\%\_off\\"% | %"type" : "patcher"%)");
}

TEST_F(SnapshotRefresh, DatabaseUpdatesAreGatheredIntoOneNotificationASecond)
{
    Client *x = client();
    auto *watcher = static_cast<Watcher *>(object_alloc(plain_class("snaptest_watcher", true)));
    std::vector<double> heard;
    watcher->heard = &heard;
    object_attach_byptr_register(watcher, &x->ob.b_ob, gensym("box"));
    // Moves the scheduler to time t and then empties the queues, so that work deferred by a timer
    // is done before the next check. The limit of 100 passes ends the loop even if the idle queue
    // never reports that it is empty.
    auto poll = [](double t) {
        sched_takepoll(1, &t);
        for (int pass = 0; pass < 100 && !sched_idledequeue(); ++pass)
            sched_dequeue();
        sched_dequeue();
        sysqelem_dequeue();
    };
    double t0 = 0;
    scheduler_gettime(scheduler_getglobal(), &t0);
    // Jumps far ahead so that timers left from creating the client fall due in the first poll;
    // whatever they report is cleared before counting starts.
    t0 += 100000.0;
    poll(t0);
    heard.clear();
    object_notify(listener(), gensym("update"), nullptr);
    poll(t0 + 200.0);
    // A second update while the first is still waiting. It must share the coming notification.
    object_notify(listener(), gensym("update"), nullptr);
    poll(t0 + 990.0);
    EXPECT_TRUE(heard.empty());
    poll(t0 + 1200.0);
    ASSERT_EQ(heard.size(), 1u) << "a second after the first update";
    // Together with the empty check at 990 this places the notification between 990 and 1200 ms
    // after the first update.
    EXPECT_GT(heard[0], t0 + 990.0);
    poll(t0 + 1300.0);
    EXPECT_EQ(heard.size(), 1u);
    // More than a second after the notification, so one owed separately to the second update would
    // have arrived by now.
    poll(t0 + 2500.0);
    EXPECT_EQ(heard.size(), 1u) << "nothing more without another update";
    // Detached first, so that the box keeps no link to a freed watcher.
    object_detach_byptr(watcher, &x->ob.b_ob);
    object_free(watcher);
}

} // namespace
} // namespace snaptest
