// The file database kept current: a saved patcher gets its row within
// moments with one "update" to the listener's clients and "dbupdated" to
// the application object, a deleted file and a folder that leaves the
// search path lose their rows, and a second start over unchanged folders
// keeps what the first made; a database asked to be dropped, one of
// another version and garbage in its place are built anew.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "file_database_fixtures.h"
#include "log_capture.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/types.h"

namespace {

using filedbtest::FileDatabase;
using filedbtest::rows;
using filedbtest::settle;
using Rows = filedbtest::Rows;
namespace fs = std::filesystem;

// The %s is filled in unescaped, so a description put here must hold no quote or backslash, or the
// file stops being valid JSON.
const char *const kPatcher = R"({"patcher":{"description":"%s","boxes":[]}})";

// Both counters are raised from plain callbacks that know no test, so their values carry over from
// one test to the next; a test that checks them sets them to zero first.
long s_updates = 0;
long s_dbupdated = 0;

struct Client {
    t_object ob;
};

void client_notify(Client *, t_symbol *, t_symbol *message, void *, void *)
{
    if (message == gensym("update"))
        ++s_updates;
}

void heard_dbupdated(t_object *)
{
    ++s_dbupdated;
}

// The static initializer runs once, so the class is made and registered on the first call and
// later calls just allocate from it. The caller owns the object and detaches it before freeing it.
t_object *new_client()
{
    static t_class *c = [] {
        t_class *made = class_new("filedb_test_client", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addmethod(made, as_method(client_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

class FileDatabaseChanges : public FileDatabase {
protected:
    // This hides the base class's function of the same name, so the base must be called by hand;
    // it goes first because it starts the application whose class is changed here. A nonzero
    // answer from the replacement falls back to adding the method.
    static void SetUpTestSuite()
    {
        FileDatabase::SetUpTestSuite();
        t_class *app = object_class(vylapp_get());
        if (class_replacemethod(app, as_method(heard_dbupdated), "dbupdated", ATOMTYPE_CANT, 0) != 0)
            class_addmethod(app, as_method(heard_dbupdated), "dbupdated", ATOMTYPE_CANT, 0);
    }

    // The name is pasted into the SQL text, so it must hold no single quote. A missing row reads
    // "(none)" instead of leaving an empty list to index.
    std::string added(const std::string &filename)
    {
        Rows r = rows("SELECT _added FROM _things WHERE _filename = '" + filename + "'");
        return r.empty() ? "(none)" : r[0][0];
    }
    std::string builddate()
    {
        return rows("SELECT _value FROM _environment WHERE _key = 'builddate'")[0][0];
    }
    /* Dates count whole seconds: a later one must be able to differ. */
    static void next_second()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
};

TEST_F(FileDatabaseChanges, ASavedPatcherGetsItsRowAndOneUpdateADeletedOneLosesIt)
{
    file("kept.vylpat", "{}");
    open();
    t_object *client = new_client();
    ASSERT_EQ(object_attach_byptr_register(client, vyldb_getlistener(), gensym("nobox")), 0);
    // Cleared after opening, because the "dbupdated" handler is in place for the whole suite and
    // could also count what the first scan reports.
    s_updates = s_dbupdated = 0;

    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(patcher, nullptr);
    const auto saved = std::chrono::steady_clock::now();
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "new.vylpat", filedbtest::folder_id(search), 0), 0);
    object_free(patcher);
    watchtest::pump([] { return s_updates > 0; }, std::chrono::seconds(3));
    EXPECT_LE(std::chrono::steady_clock::now() - saved, std::chrono::seconds(3));
    EXPECT_EQ(rows("SELECT _kind FROM _things WHERE _filename = 'new.vylpat'"), (Rows{{"patcher"}}));
    settle();
    // The condition is never true, so this runs for its full 1.5 seconds; a second report of the
    // same save within that time would raise the counts past the exact 1 expected below.
    watchtest::pump([] { return false; }, std::chrono::milliseconds(1500)); // the folder's watcher too
    EXPECT_EQ(s_updates, 1);
    EXPECT_EQ(s_dbupdated, 1);

    fs::remove(search + "/new.vylpat");
    watchtest::pump([] { return rows("SELECT _id FROM _things WHERE _filename = 'new.vylpat'").empty(); },
                    std::chrono::seconds(30));
    EXPECT_TRUE(rows("SELECT _id FROM _things WHERE _filename = 'new.vylpat'").empty());
    // A missing row would read "(none)", six characters, so a length of 19 also shows that the row
    // is there.
    EXPECT_EQ(added("kept.vylpat").size(), 19u) << "the other file keeps its row";
    object_detach_byptr(client, vyldb_getlistener());
    object_free(client);
}

TEST_F(FileDatabaseChanges, AFolderLeavingTheSearchPathLosesItsRowsAndItsSubfolders)
{
    file("a.wav");
    file("inner/b.wav");
    home.file("elsewhere/c.wav");
    // "elsewhere" lies beside "search", not under it, and joins before the database opens so that
    // the first scan reads it: two files from "search" and one from here make the 3.
    path_build(path_listhead(PATHLIST_SEARCH), filedbtest::folder_id(home.folder("elsewhere")), 1);
    open();
    ASSERT_EQ(rows("SELECT count(*) FROM _things WHERE _kind = 'audiofile'")[0][0], "3");
    path_remove(path_listhead(PATHLIST_SEARCH), filedbtest::folder_id(search), 1);
    settle();
    EXPECT_EQ(rows("SELECT _filename, _path FROM _things WHERE _kind = 'audiofile'"), (Rows{{"c.wav", "~/elsewhere"}}));
}

TEST_F(FileDatabaseChanges, ASecondStartOverUnchangedFoldersKeepsWhatTheFirstMade)
{
    file("same.vylpat", "{}");
    file("edited.vylpat", "{}");
    open();
    const std::string same = added("same.vylpat"), edited = added("edited.vylpat"), built = builddate();
    filedb_shutdown();
    // Without this wait a row or database made again within the same second would carry the same
    // date, and the equal dates below would prove nothing.
    next_second();
    char text[128];
    std::snprintf(text, sizeof text, kPatcher, "edited while closed");
    file("edited.vylpat", text);
    vyldb_new();
    ASSERT_TRUE(settle());
    EXPECT_EQ(added("same.vylpat"), same);
    EXPECT_EQ(added("edited.vylpat"), edited) << "a changed file is read again and keeps its row";
    EXPECT_EQ(rows("SELECT _desc FROM _things WHERE _filename = 'edited.vylpat'"), (Rows{{"edited while closed"}}));
    EXPECT_EQ(builddate(), built);
}

TEST_F(FileDatabaseChanges, ADroppedDatabaseIsBuiltAnewAtTheNextStart)
{
    file("x.vylpat", "{}");
    open();
    const std::string built = builddate();
    // Set while the database is open; the shutdown that follows must then delete the file.
    vyldb_setdroponquit(1);
    filedb_shutdown();
    EXPECT_FALSE(fs::exists(filedb_filepath()));
    next_second();
    vyldb_new();
    ASSERT_TRUE(settle());
    EXPECT_NE(builddate(), built);
    EXPECT_EQ(rows("SELECT count(*) FROM _things WHERE _filename = 'x.vylpat'")[0][0], "1");
}

TEST_F(FileDatabaseChanges, AFileThatIsNoDatabaseOfThisVersionIsKeptAsBadAndBuiltAnew)
{
    file("x.vylpat", "{}");
    open();
    const std::string path = filedb_filepath();
    // Garbage is written in the closed file's place; another version is
    // said by the open database itself.
    const struct {
        const char *what;
        std::function<void()> while_open, once_closed;
        // Left empty where the bytes of the set-aside file cannot be foretold, which skips the
        // comparison of contents.
        std::string kept;
    } cases[] = {
        {"garbage", [] {},
         [&] {
             // SQLite keeps its write-ahead log and shared memory in files beside the database;
             // left there, they would belong to contents that are gone.
             fs::remove(path + "-wal");
             fs::remove(path + "-shm");
             std::ofstream(path, std::ios::binary | std::ios::trunc) << "no database at all";
         },
         "no database at all"},
        {"another version", [] { rows("UPDATE _environment SET _value = '2' WHERE _key = 'schemaversion'"); }, [] {},
         ""},
    };
    for (const auto &c : cases) {
        c.while_open();
        filedb_shutdown();
        c.once_closed();
        LogCapture log;
        vyldb_new();
        ASSERT_TRUE(settle()) << c.what;
        EXPECT_TRUE(log.holds("kept as")) << c.what;
        ASSERT_TRUE(fs::exists(path + ".bad")) << c.what;
        if (!c.kept.empty()) {
            EXPECT_EQ(file_contents(path + ".bad"), c.kept);
        }
        EXPECT_EQ(rows("SELECT _value FROM _environment WHERE _key = 'schemaversion'"), (Rows{{"1"}})) << c.what;
        EXPECT_EQ(rows("SELECT count(*) FROM _things WHERE _filename = 'x.vylpat'")[0][0], "1") << c.what;
    }
}

TEST_F(FileDatabaseChanges, ProgressAndStateFollowTheScan)
{
    for (int i = 0; i < 300; ++i)
        file("many/f" + std::to_string(i) + ".wav");
    open();
    EXPECT_EQ(vyldb_getstate(), 0);
    EXPECT_EQ(vyldb_getprogress(), -1) << "idle";
    EXPECT_EQ(rows("SELECT count(*) FROM _things WHERE _kind = 'audiofile'")[0][0], "300");
    vyldb_reset();
    std::vector<long> seen;
    watchtest::pump(
        [&] {
            // Sampled before the state is tested, so the turn that finds the scan over records a
            // value too.
            seen.push_back(vyldb_getprogress());
            return vyldb_getstate() == 0;
        },
        std::chrono::seconds(60));
    // -1 is allowed beside 0 to 100 because a sample may fall where nothing is being scanned.
    for (long percent : seen)
        EXPECT_TRUE(percent == -1 || (percent >= 0 && percent <= 100)) << percent;
    EXPECT_EQ(rows("SELECT count(*) FROM _things WHERE _kind = 'audiofile'")[0][0], "300") << "read again";
}

} // namespace
