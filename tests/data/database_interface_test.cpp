// The database interface over the SQL engine class "sqlite": how databases
// are opened (in memory, from a file, read-only), tables named by their
// rows, the limit of a formatted query, null databases, rows read as text
// and dates, views that run their query again, transactions, and values
// bound so that they never become SQL.
#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_rows.h"
#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/db.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/systime.h"

namespace {

class DatabaseInterface : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registers the engine class before any database is opened, since SetUp already needs it.
        sqlite_initclass();
        db_init();
    }
    // Each test gets a new database without a file, so tables made by one test do not reach the
    // next.
    void SetUp() override
    {
        ASSERT_EQ(db_open(gensym("test"), nullptr, &db), 0);
    }
    void TearDown() override
    {
        // The slot may already be null here: the view test closes the database itself.
        db_close(&db);
    }

    /* The first field of every record, as text ("(null)" for NULL). */
    std::vector<std::string> column(t_database *on, const char *sql)
    {
        std::vector<std::string> out;
        t_db_result *result = nullptr;
        if (db_query_direct(on, &result, sql) != 0)
            return {"(failed)"};
        for (long r = 0; r < db_result_numrecords(result); ++r) {
            const char *text = db_result_string(result, r, 0);
            out.emplace_back(text ? text : "(null)");
        }
        object_free(result);
        return out;
    }

    std::string attribute(t_database *on, const char *name)
    {
        // A missing symbol reads "(none)", which keeps it apart from an attribute that is set to
        // the empty symbol.
        t_symbol *s = object_attr_getsym(on, gensym(name));
        return s ? s->s_name : "(none)";
    }

    t_database *db = nullptr;
};

// db_vquery takes a va_list, so tests reach it through this variadic wrapper.
t_kernel_err vquery(t_database *db, t_db_result **result, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    t_kernel_err err = db_vquery(db, result, format, args);
    va_end(args);
    return err;
}

TEST_F(DatabaseInterface, OpeningInMemoryFromAFileAndForReadingOnly)
{
    EXPECT_EQ(attribute(db, "db"), "test");
    EXPECT_EQ(attribute(db, "filename"), "") << "no path: only the name is given";
    // Stays 0 although this database was opened without a path.
    EXPECT_EQ(object_attr_getlong(db, gensym("rambased")), 0);

    TempHome home;
    const std::string file = home.path() + "/things.sqlite";
    t_database *on_disk = nullptr;
    ASSERT_EQ(db_open_ext(gensym("disk"), file.c_str(), &on_disk, 0), 0);
    EXPECT_EQ(attribute(on_disk, "filename"), file);
    EXPECT_EQ(object_attr_getlong(on_disk, gensym("readonly")), 0);
    // One call runs both statements. The database is closed before the file is read, so the saved
    // bytes are those of a finished file.
    ASSERT_EQ(db_query(on_disk, nullptr, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('kept')"), 0);
    db_close(&on_disk);
    EXPECT_EQ(on_disk, nullptr);
    const std::string before = file_contents(file);

    t_database *reading = nullptr;
    // The path carries a volume name before the slash form, and the file is still found.
    ASSERT_EQ(db_open_ext(gensym("reading"), ("Macintosh HD:" + file).c_str(), &reading, DB_OPEN_FLAGS_READONLY), 0);
    EXPECT_EQ(object_attr_getlong(reading, gensym("readonly")), 1);
    EXPECT_EQ(column(reading, "SELECT v FROM t"), std::vector<std::string>{"kept"});
    EXPECT_NE(db_query_silent(reading, nullptr, "INSERT INTO t VALUES ('new')"), 0);
    db_close(&reading);
    EXPECT_EQ(file_contents(file), before) << "the file unchanged";

    const std::string garbage = home.file("garbage.sqlite", "this is no database, only text of some length");
    // refused shares the fixture's database, because db_open frees whatever its slot holds, even
    // when opening then fails.
    t_database *refused = db;
    EXPECT_NE(db_open(gensym("garbage"), garbage.c_str(), &refused), 0);
    EXPECT_EQ(refused, nullptr) << "the slot's database was freed, no new one made";
    // An empty path is an error, whereas a null path opens a database in memory.
    EXPECT_NE(db_open(gensym("nowhere"), "", &refused), 0);
    // db still holds the address of the database freed through refused. It is cleared before
    // db_open gets the slot, which would free it a second time, and a new one is opened for
    // TearDown.
    db = nullptr;
    ASSERT_EQ(db_open(gensym("test"), nullptr, &db), 0);
}

TEST_F(DatabaseInterface, ATableIsNamedByItsThingsAndItsIdColumnByOneThing)
{
    const struct {
        const char *table, *id;
    } cases[] = {{"things", "thing_id"}, {"data", "data_id"}, {"sheep", "sheep_id"}, {"glass", "glas_id"}};
    // The id column drops one final "s" and adds "_id", with no regard to grammar: "glass" becomes
    // "glas_id", while "data" and "sheep" have none to drop.
    for (const auto &c : cases) {
        ASSERT_EQ(db_query_table_new(db, c.table), 0) << c.table;
        // The comparison is with a list of one name, so a new table must hold its id column and
        // nothing else.
        EXPECT_EQ(column(db, (std::string("SELECT name FROM pragma_table_info('") + c.table + "')").c_str()),
                  std::vector<std::string>{c.id});
    }
    EXPECT_EQ(db_query_table_addcolumn(db, "things", "label", "TEXT", nullptr), 0);
    EXPECT_EQ(db_query_table_addcolumn(db, "things", "size", "INTEGER", "DEFAULT 7"), 0);
    EXPECT_NE(db_query_table_addcolumn(db, "things", "size", "INTEGER", nullptr), 0) << "silently refused";
    ASSERT_EQ(db_query(db, nullptr, "INSERT INTO things (label) VALUES ('a')"), 0);
    long id = 0;
    EXPECT_EQ(db_query_getlastinsertid(db, &id), 0);
    EXPECT_EQ(id, 1);
    // The insert names no size, so the value comes from the DEFAULT clause passed as the last
    // argument.
    EXPECT_EQ(column(db, "SELECT size FROM things"), std::vector<std::string>{"7"});
}

TEST_F(DatabaseInterface, AFormattedQueryHoldsAtMost4095Bytes)
{
    ASSERT_EQ(db_query(db, nullptr, "CREATE TABLE t (v TEXT)"), 0);
    // "INSERT INTO t VALUES ('" + letters + "')" of an exact length.
    auto insert_of = [](size_t length) {
        const std::string head = "INSERT INTO t VALUES ('", tail = "')";
        // The head has 23 characters and the tail 2, so a length of 4095 leaves 4070 letters
        // between them.
        return head + std::string(length - head.size() - tail.size(), 'x') + tail;
    };
    const struct {
        const char *call;
        std::function<t_kernel_err(const std::string &)> run;
    } calls[] = {
        {"db_query", [&](const std::string &q) { return db_query(db, nullptr, "%s", q.c_str()); }},
        {"db_vquery", [&](const std::string &q) { return vquery(db, nullptr, "%s", q.c_str()); }},
        {"db_query_silent", [&](const std::string &q) { return db_query_silent(db, nullptr, "%s", q.c_str()); }},
    };
    for (const auto &c : calls) {
        // Empties the table, so the count of 1 below is the one row of this round's 4095-byte
        // insert.
        db_query(db, nullptr, "DELETE FROM t");
        LogCapture log;
        EXPECT_EQ(c.run(insert_of(4095)), 0) << c.call;
        EXPECT_FALSE(log.holds("DB: Query Overrun!")) << c.call;
        // One byte more is refused with -1 before anything runs. The count shows that no shortened
        // statement reached the engine.
        EXPECT_EQ(c.run(insert_of(4096)), -1) << c.call;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"DB: Query Overrun!\n"}) << c.call;
        EXPECT_EQ(column(db, "SELECT count(*) FROM t"), std::vector<std::string>{"1"}) << c.call << ": nothing cut";
    }
    EXPECT_EQ(db_query_direct(db, nullptr, insert_of(10000).c_str()), 0) << "a direct text has no limit";
}

TEST_F(DatabaseInterface, ANullDatabaseGivesFailureAndNoResult)
{
    // The fixture's own address, used merely as a value that is not null. A call that leaves its
    // slot alone is caught, since the slot must come back null; the pointer is never followed.
    t_db_result *placeholder = reinterpret_cast<t_db_result *>(this);
    t_db_view *view = reinterpret_cast<t_db_view *>(this);
    const struct {
        const char *call;
        std::function<t_kernel_err(t_db_result **)> run;
    } calls[] = {
        {"db_query", [](t_db_result **r) { return db_query(nullptr, r, "SELECT 1"); }},
        {"db_vquery", [](t_db_result **r) { return vquery(nullptr, r, "SELECT %d", 1); }},
        {"db_query_direct", [](t_db_result **r) { return db_query_direct(nullptr, r, "SELECT 1"); }},
        {"db_query_silent", [](t_db_result **r) { return db_query_silent(nullptr, r, "SELECT 1"); }},
        {"db_query_bound", [](t_db_result **r) { return db_query_bound(nullptr, r, "SELECT 1", 0, nullptr); }},
    };
    for (const auto &c : calls) {
        t_db_result *result = placeholder;
        EXPECT_EQ(c.run(&result), -1) << c.call;
        EXPECT_EQ(result, nullptr) << c.call;
    }
    EXPECT_EQ(db_transaction_start(nullptr), -1);
    EXPECT_EQ(db_view_create(nullptr, "SELECT 1", &view), -1);
    EXPECT_EQ(view, nullptr);
    // The readers accept a null result too, so a caller may use them after a failed query.
    EXPECT_EQ(db_result_numrecords(nullptr), 0);
    EXPECT_EQ(db_result_string(nullptr, 0, 0), nullptr);
    EXPECT_EQ(db_result_nextrecord(nullptr), nullptr);
}

TEST_F(DatabaseInterface, FieldsReadAsTextNumbersAndDates)
{
    // The second record holds NULL in each field. It reads as a null text, the number 0 and the
    // date 0, so only the text form tells NULL from a stored 0.
    ASSERT_EQ(
        db_query(db, nullptr,
                 "CREATE TABLE t (d TEXT, n INTEGER, f REAL); "
                 "INSERT INTO t VALUES ('2019-03-05 10:20:30', 42, 2.5); INSERT INTO t VALUES (NULL, NULL, NULL)"),
        0);
    t_db_result *result = nullptr;
    ASSERT_EQ(db_query(db, &result, "SELECT d, n, f FROM t"), 0);
    ASSERT_EQ(db_result_numrecords(result), 2);
    ASSERT_EQ(db_result_numfields(result), 3);
    EXPECT_STREQ(db_result_fieldname(result, 1), "n");
    t_datetime when = {2019, 3, 5, 10, 20, 30, 0};
    EXPECT_EQ(db_result_datetimeinseconds(result, 0, 0), systime_datetoseconds(&when));
    EXPECT_EQ(db_result_long(result, 0, 1), 42);
    EXPECT_FLOAT_EQ(db_result_float(result, 0, 2), 2.5f);
    EXPECT_EQ(db_result_string(result, 1, 0), nullptr);
    EXPECT_EQ(db_result_long(result, 1, 1), 0);
    EXPECT_EQ(db_result_datetimeinseconds(result, 1, 0), 0u);
    EXPECT_EQ(db_result_string(result, 2, 0), nullptr) << "past the last record";

    // The result keeps a position that each call moves on by one. After the second record the
    // answer is null, and db_result_reset goes back to the first.
    char **first = db_result_nextrecord(result);
    ASSERT_NE(first, nullptr);
    // A record is an array of texts in the order of the SELECT, so the number 42 arrives as
    // characters.
    EXPECT_STREQ(first[1], "42");
    ASSERT_NE(db_result_nextrecord(result), nullptr);
    EXPECT_EQ(db_result_nextrecord(result), nullptr);
    db_result_reset(result);
    EXPECT_STREQ(db_result_nextrecord(result)[0], "2019-03-05 10:20:30");
    // Clearing drops the records but not the object, which still has to be freed.
    db_result_clear(result);
    EXPECT_EQ(db_result_numrecords(result), 0);
    object_free(result);

    // Exactly enough for the 19 characters of the date and time and a NUL.
    char text[20];
    db_util_datetostring(systime_datetoseconds(&when), text);
    EXPECT_STREQ(text, "2019-03-05 10:20:30");
    uint32_t seconds = 0;
    db_util_stringtodate("2019-03-05", &seconds);
    t_datetime day = {2019, 3, 5, 0, 0, 0, 0};
    EXPECT_EQ(seconds, systime_datetoseconds(&day)) << "missing parts count as 0";
}

TEST_F(DatabaseInterface, AViewRunsItsQueryAgainForEachResult)
{
    t_db_view *view = nullptr;
    // An empty query makes no view, and the slot is set to null.
    EXPECT_EQ(db_view_create(db, "", &view), -1);
    EXPECT_EQ(view, nullptr);
    ASSERT_EQ(db_query(db, nullptr, "CREATE TABLE t (v INTEGER)"), 0);
    ASSERT_EQ(db_view_create(db, "SELECT count(*) FROM t", &view), 0);
    auto count = [&] {
        t_db_result *result = nullptr;
        EXPECT_EQ(db_view_getresult(view, &result), 0);
        // Read before the result is freed. Each call gets a result of its own from the view and
        // must release it.
        const long n = db_result_long(result, 0, 0);
        if (result)
            object_free(result);
        return n;
    };
    EXPECT_EQ(count(), 0);
    db_query(db, nullptr, "INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)");
    EXPECT_EQ(count(), 2) << "rows inserted after the view was made";
    // A writable array, not a literal. Of the rows 1 and 2 just the second passes v > 1, so the
    // same view now counts 1.
    char other[] = "SELECT count(*) FROM t WHERE v > 1";
    EXPECT_EQ(db_view_setquery(view, other), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(db_view_getresult(view, nullptr), -1);
    // Removing frees the view and clears the caller's slot.
    EXPECT_EQ(db_view_remove(db, &view), 0);
    EXPECT_EQ(view, nullptr);

    ASSERT_EQ(db_view_create(db, "SELECT 1", &view), 0);
    // Closes the database while a view on it exists. The view stays valid and reports success with
    // a null result, so a caller has to check the result and not only the error.
    db_close(&db);
    t_db_result *result = nullptr;
    EXPECT_EQ(db_view_getresult(view, &result), 0);
    EXPECT_EQ(result, nullptr) << "a view outliving its database answers no result";
    // With the database gone there is nothing to remove the view from, so it is freed directly.
    object_free(view);
}

TEST_F(DatabaseInterface, TransactionsNestAndAFlushCommits)
{
    TempHome home;
    const std::string file = home.path() + "/t.sqlite";
    // Two connections to one file: the reader sees committed rows only, so its count shows when
    // the writer's transaction really ends.
    t_database *writer = nullptr, *reader = nullptr;
    ASSERT_EQ(db_open(gensym("w"), file.c_str(), &writer), 0);
    ASSERT_EQ(db_query(writer, nullptr, "CREATE TABLE t (v INTEGER)"), 0);
    ASSERT_EQ(db_open(gensym("r"), file.c_str(), &reader), 0);
    ASSERT_EQ(db_transaction_start(writer), 0);
    ASSERT_EQ(db_transaction_start(writer), 0);
    db_query(writer, nullptr, "INSERT INTO t VALUES (1)");
    // Two starts and one end leave the outer transaction open, so the row is not yet committed.
    ASSERT_EQ(db_transaction_end(writer), 0);
    EXPECT_EQ(column(reader, "SELECT count(*) FROM t"), std::vector<std::string>{"0"}) << "the outer one is open";
    // Commits what was written so far and leaves a transaction open: the next insert belongs to
    // it, and the following end succeeds.
    ASSERT_EQ(db_transaction_flush(writer), 0);
    EXPECT_EQ(column(reader, "SELECT count(*) FROM t"), std::vector<std::string>{"1"});
    db_query(writer, nullptr, "INSERT INTO t VALUES (2)");
    ASSERT_EQ(db_transaction_end(writer), 0);
    EXPECT_EQ(column(reader, "SELECT count(*) FROM t"), std::vector<std::string>{"2"});
    EXPECT_NE(db_transaction_end(writer), 0) << "none open";
    db_close(&reader);
    db_close(&writer);
}

TEST_F(DatabaseInterface, AFailedQueryIsPostedUnlessSilent)
{
    // Emptied before each query, so the rows checked afterwards come from that query.
    vyl::console::clear();
    EXPECT_NE(db_query(db, nullptr, "SELECT v FROM nowhere"), 0);
    EXPECT_TRUE(console_has("no such table: nowhere")) << console_joined();
    vyl::console::clear();
    EXPECT_NE(db_query_silent(db, nullptr, "SELECT v FROM nowhere"), 0);
    EXPECT_FALSE(console_has("nowhere")) << console_joined();
    // The silent query must not leave logging switched off, or later failures on this database
    // would go unposted.
    EXPECT_EQ(object_attr_getlong(db, gensym("log")), 1) << "the setting is given back";
}

TEST_F(DatabaseInterface, BoundValuesAreStoredAsTheyAreAndNeverRunAsSql)
{
    ASSERT_EQ(db_query(db, nullptr, "CREATE TABLE t (v TEXT, n INTEGER)"), 0);
    // Pasted between quotes in a statement, this text would close the literal and drop the table.
    // Bound to a "?" it is just a value.
    const char *hostile = "x'); DROP TABLE t; --";
    t_atom values[2];
    atom_setsym(values, gensym(hostile));
    atom_setlong(values + 1, 5);
    ASSERT_EQ(db_query_bound(db, nullptr, "INSERT INTO t VALUES (?, ?)", 2, values), 0);
    atom_setsym(values, gensym("it's \"quoted\"\nacross lines"));
    // The count is 1 for two placeholders. values[1] still holds 5 from before, but it is not read
    // and n becomes NULL.
    ASSERT_EQ(db_query_bound(db, nullptr, "INSERT INTO t VALUES (?, ?)", 1, values), 0) << "missing values are NULL";
    // That the table can still be read shows the DROP did not run. Ordering by rowid gives the
    // rows in the order of their insertion.
    EXPECT_EQ(column(db, "SELECT v FROM t ORDER BY rowid"),
              (std::vector<std::string>{hostile, "it's \"quoted\"\nacross lines"}));
    EXPECT_EQ(column(db, "SELECT n FROM t ORDER BY rowid"), (std::vector<std::string>{"5", "(null)"}));
}

} // namespace
