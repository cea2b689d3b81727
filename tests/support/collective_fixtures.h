// What tests of collectives merged with the disk share: a home whose
// "search" folder is on the search path, a file written there with its
// modification date, and a collective of files written and mounted for
// the test (dereferenced at its end).
#ifndef VYL_TESTS_COLLECTIVE_FIXTURES_H
#define VYL_TESTS_COLLECTIVE_FIXTURES_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console_rows.h"
#include "temp_home.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/xpcoll.h"

class CollectiveOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::console::clear();
        folder = id_of(home.path());
        search = id_of(home.folder("search"));
        path_addpath(search, 0, 0);
        locatefile_setcompletesearching(1);
    }
    void TearDown() override
    {
        for (t_xpcoll *x : mounted)
            xpcoll_dereference(x);
        locatefile_setcompletesearching(0);
        path_removepath(search);
    }
    short id_of(const std::string &where)
    {
        t_pathid id = 0;
        char name[MAX_PATH_CHARS];
        EXPECT_EQ(path_frompathname((where + "/").c_str(), &id, name), 0);
        return short(id);
    }
    /* A file on the search path; its modification date (seconds since 1904). */
    uint32_t on_disk(const std::string &name, const std::string &bytes)
    {
        home.file("search/" + name, bytes);
        uint64_t created = 0, modified = 0, accessed = 0, size = 0;
        path_getfiledatesandsize(name.c_str(), search, &created, &modified, &accessed, &size);
        return uint32_t(modified);
    }
    struct Item {
        std::string name;
        uint64_t flags;
        std::string data;
        uint32_t date;
    };
    /* The items written as "m.vyf" in the home, of the type, and mounted. */
    t_xpcoll *mount(const std::vector<Item> &items, t_fourcc type)
    {
        t_xpcoll *w = nullptr;
        EXPECT_EQ(xpcoll_beginwrite("m.vyf", folder, &w), 0);
        for (const auto &item : items) {
            t_handle h = sysmem_newhandle(t_ptr_int(item.data.size()));
            std::memcpy(*h, item.data.data(), item.data.size());
            EXPECT_NE(xpcoll_addhandle(w, h, item.name.c_str(), type, 0, 0, item.flags, item.date), nullptr);
            sysmem_freehandle(h);
        }
        EXPECT_EQ(xpcoll_endwrite(w), 0);
        object_free(&w->c_ob);
        t_xpcoll *x = xpcoll_open("m.vyf", folder, vyl_fourcc("vy@c"), 0, 0, nullptr);
        if (x) {
            xpcoll_reference(x);
            mounted.push_back(x);
        }
        return x;
    }

    TempHome home;
    short folder = 0, search = 0;
    std::vector<t_xpcoll *> mounted;
};

#endif
