// What the file database tests share: a temporary home with a search-path
// folder under it, the database opened over it and closed again, the main
// thread's queues run until the worker is idle, and the rows of a query as
// text.
#ifndef VYL_TESTS_FILE_DATABASE_FIXTURES_H
#define VYL_TESTS_FILE_DATABASE_FIXTURES_H

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "temp_home.h"
#include "watch_fixtures.h"
#include "vyl/internal/db.h"
#include "vyl/internal/filedb.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/vyldb.h"
#include "vyl/vyl.h"

namespace filedbtest {

using Rows = std::vector<std::vector<std::string>>;

/* Every record of a query on the file database; NULL reads "(null)". */
inline Rows rows(const std::string &sql)
{
    Rows all;
    t_object *result = nullptr;
    if (vyldb_query_direct(&result, sql.c_str()) != 0)
        return {{"(failed)"}};
    for (long r = 0; r < db_result_numrecords(result); ++r) {
        std::vector<std::string> row;
        for (long f = 0; f < db_result_numfields(result); ++f) {
            const char *text = db_result_string(result, r, f);
            row.emplace_back(text ? text : "(null)");
        }
        all.push_back(row);
    }
    object_free(result);
    return all;
}

inline t_pathid folder_id(const std::string &posix)
{
    t_pathid path = 0;
    char name[MAX_PATH_CHARS];
    return path_frompathname(posix.c_str(), &path, name) == 0 ? path : 0;
}

/* Runs the main thread's clocks and queues until the database is idle and
   what it told the main thread last has been served. */
inline bool settle(std::chrono::milliseconds bound = std::chrono::seconds(60))
{
    watchtest::pump([] { return vyldb_getstate() == 0; }, bound);
    sched_poll(1);
    sched_dequeue();
    return vyldb_getstate() == 0;
}

class FileDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startup_application();
    }

    void SetUp() override
    {
        search = home.folder("search");
    }

    void TearDown() override
    {
        filedb_shutdown();
        path_freecache();
        while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
            path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
        path_freeunlinked();
    }

    /* The search folder joins the search path, then the database opens
       and reads it. */
    void open()
    {
        if (!path_insearchpath(folder_id(search)))
            path_build(path_listhead(PATHLIST_SEARCH), folder_id(search), 1);
        if (!path_getcache())
            path_buildcache();
        vyldb_new();
        ASSERT_TRUE(settle());
    }

    void reopen()
    {
        filedb_shutdown();
        vyldb_new();
        ASSERT_TRUE(settle());
    }

    std::string file(const std::string &name, const std::string &contents = "")
    {
        return home.file("search/" + name, contents);
    }

    TempHome home;
    std::string search;
};

} // namespace filedbtest

#endif
