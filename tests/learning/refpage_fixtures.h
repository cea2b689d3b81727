// Reference pages on a temporary search path: a folder of the temporary
// home joins the search path, pages are written into it, and the cache is
// emptied around each test.
#ifndef VYL_TESTS_REFPAGE_FIXTURES_H
#define VYL_TESTS_REFPAGE_FIXTURES_H

#include <gtest/gtest.h>

#include <string>

#include "temp_home.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/startup.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/refpage.h"
#include "vyl/vyl.h"

class RefpageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startup_application(); }

    void SetUp() override
    {
        pages = home.folder("pages");
        char name[MAX_PATH_CHARS];
        t_pathid path = 0;
        ASSERT_EQ(path_frompathname(pages.c_str(), &path, name), 0);
        path_build(path_listhead(PATHLIST_SEARCH), path, 1);
        object_refpage_invalidate_cache();
    }

    void TearDown() override
    {
        object_refpage_invalidate_cache();
        path_freecache();
        while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
            path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
        path_freeunlinked();
    }

    /* A page for the class; the search path learns of it. */
    void page(const std::string &classname, const std::string &xml)
    {
        home.file("pages/" + classname + ".vylref.xml", xml);
        path_freecache();
        path_buildcache();
    }

    TempHome home;
    std::string pages;
};

#endif
