// Reference pages on a temporary search path: a folder of the temporary
// home joins the search path, pages are written into it, and the cache is
// emptied around each test (TempPages serves fixtures of other kinds).
#ifndef VYL_TESTS_REFPAGE_FIXTURES_H
#define VYL_TESTS_REFPAGE_FIXTURES_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/startup.h"
#include "vyl/pathlist.h"
#include "vyl/pathobject.h"
#include "vyl/refpage.h"
#include "vyl/vyl.h"

/* A patcher (current form) that prints its tag when it loads, so the log
   says which file opened. */
inline std::string printing_patcher(const std::string &tag)
{
    return R"({"patcher": {"rect": [0, 0, 300, 200], "boxes": [
 {"box": {"id": "obj-1", "vylclass": "newobj", "text": "loadbang", "patching_rect": [20, 20, 70, 22]}},
 {"box": {"id": "obj-2", "vylclass": "newobj", "text": "t )" +
           tag + R"(", "patching_rect": [20, 60, 110, 22]}},
 {"box": {"id": "obj-3", "vylclass": "newobj", "text": "print", "patching_rect": [20, 100, 60, 22]}}],
 "lines": [{"patchline": {"source": ["obj-1", 0], "destination": ["obj-2", 0]}},
           {"patchline": {"source": ["obj-2", 0], "destination": ["obj-3", 0]}}]}})";
}

/* The tags printed: the log's lines that start with the prefix, each up to
   its end of line. */
inline std::vector<std::string> tags_printed(const LogCapture &log, const std::string &prefix)
{
    std::vector<std::string> tags;
    for (std::string line : log.lines())
        if (line.rfind(prefix, 0) == 0)
            tags.push_back(line.substr(0, line.find_first_of("\r\n")));
    return tags;
}

/* Pages in a folder of the temporary home that joins the search path
   while the object lives; the cache is emptied around it. */
class TempPages {
public:
    explicit TempPages(TempHome &home) : home(home), folder(home.folder("pages"))
    {
        char name[MAX_PATH_CHARS];
        t_pathid path = 0;
        EXPECT_EQ(path_frompathname(folder.c_str(), &path, name), 0);
        path_build(path_listhead(PATHLIST_SEARCH), path, 1);
        object_refpage_invalidate_cache();
    }

    ~TempPages()
    {
        object_refpage_invalidate_cache();
        path_freecache();
        while (t_pathlink *first = *path_listhead(PATHLIST_SEARCH))
            path_remove(path_listhead(PATHLIST_SEARCH), first->path, 0);
        path_freeunlinked();
    }

    /* A file of the folder (a page is CLASS.vylref.xml); the search path
       learns of it. */
    void file(const std::string &name, const std::string &contents)
    {
        home.file("pages/" + name, contents);
        path_freecache();
        path_buildcache();
    }

    void page(const std::string &classname, const std::string &xml) { file(classname + ".vylref.xml", xml); }

    TempHome &home;
    const std::string folder;
};

class RefpageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startup_application(); }

    void SetUp() override { temp = std::make_unique<TempPages>(home); pages = temp->folder; }

    void TearDown() override { temp.reset(); }

    /* A page for the class; the search path learns of it. */
    void page(const std::string &classname, const std::string &xml) { temp->page(classname, xml); }

    TempHome home;
    std::string pages;
    std::unique_ptr<TempPages> temp;
};

#endif
