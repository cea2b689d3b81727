// What the project tests share: the classes and file types started as the
// start-up starts them, a temporary home holding project folders, project
// files written from JSON text, projects made and freed per test, the
// messages the window and the search-path window send, a lookup run on a
// project's behalf, and what the console was told.
#ifndef VYL_TESTS_PROJECT_FIXTURES_H
#define VYL_TESTS_PROJECT_FIXTURES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "console_rows.h"
#include "project_record.h"
#include "temp_home.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/console.h"
#include "vyl/defer.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/project.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/symbol.h"
#include "vyl/scheduler.h"

namespace projecttest {

constexpr t_fourcc kJson = 0x4A534F4E; // 'JSON'
constexpr t_fourcc kText = 0x54455854; // 'TEXT'

inline void *arg(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

inline t_ptr_int answer(void *value)
{
    return reinterpret_cast<t_ptr_int>(value);
}

class ProjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scheduler_init();
        sched_init();
        defer_init();
        fileformat_init();
        jpatcher_api_init();
        project_init();
    }
    static void TearDownTestSuite()
    {
        project_shutdown(); /* as the application quits: the category table goes */
    }
    void SetUp() override
    {
        vyl::console::clear();
    }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            object_free(*it);
        made.clear();
        sched_dequeue(); /* deferred frees and writes of this test */
        locatefile_setcompletesearching(0);
        for (long kind : {PATHLIST_SEARCH, PATHLIST_DEFAULT})
            while (t_pathlink *first = *path_listhead(kind))
                path_remove(path_listhead(kind), first->path, 0);
        path_freeunlinked();
    }

    t_pathid folder(const std::string &relative) const
    {
        t_pathid path = 0;
        char name[MAX_PATH_CHARS];
        const std::string posix = relative.empty() ? home.path() : home.folder(relative);
        EXPECT_EQ(path_frompathname(posix.c_str(), &path, name), 0) << posix;
        return path;
    }
    /* The file of a project named like its folder, from JSON text. */
    void write_project(const std::string &folder_name, const std::string &json) const
    {
        const size_t slash = folder_name.rfind('/');
        const std::string name = slash == std::string::npos ? folder_name : folder_name.substr(slash + 1);
        home.file(folder_name + "/" + name + ".vylproj", json);
    }
    std::string project_file(const std::string &folder_name) const
    {
        const size_t slash = folder_name.rfind('/');
        const std::string name = slash == std::string::npos ? folder_name : folder_name.substr(slash + 1);
        return file_contents(home.path() + "/" + folder_name + "/" + name + ".vylproj");
    }
    /* A project of the folder, kept until the test ends. */
    t_object *open(const std::string &folder_name, const char *name = nullptr)
    {
        const size_t slash = folder_name.rfind('/');
        const std::string own = slash == std::string::npos ? folder_name : folder_name.substr(slash + 1);
        t_object *x = project_new(gensym(name ? name : own.c_str()), folder(folder_name),
                                  PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
        if (x)
            made.push_back(x);
        return x;
    }
    void close(t_object *x)
    {
        made.erase(std::remove(made.begin(), made.end(), x), made.end());
        object_free(x);
    }

    /* How many rows of the console hold the text. */
    static long rows_holding(const std::string &text)
    {
        long n = 0;
        for (const std::string &row : console_texts())
            n += row.find(text) != std::string::npos;
        return n;
    }
    /* The item names of a category, in display order. */
    static std::vector<std::string> items(t_object *x, const char *category)
    {
        std::vector<std::string> names;
        void *cat = category_named(x, category);
        long count = 0;
        t_atom *atoms = nullptr;
        if (answer(object_method(x, gensym("getitemsforcategory"), cat, &count, &atoms)) != 0)
            return names;
        for (long i = 0; i < count; ++i)
            names.emplace_back(atom_getsym(atoms + i)->s_name);
        sysmem_freeptr(atoms);
        return names;
    }
    static void *category_named(t_object *x, const char *name)
    {
        const t_ptr_int n = answer(object_method(x, gensym("getnumcategories")));
        for (t_ptr_int i = 0; i < n; ++i) {
            void *cat = object_method(x, gensym("getcategoryreference"), arg(i));
            t_symbol *header = nullptr;
            object_method(x, gensym("getcategoryheadername"), cat, &header);
            std::string lower = header ? header->s_name : "";
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == name)
                return cat;
        }
        return nullptr;
    }
    /* The flags word of an item ("missing" when the category has none). */
    static long flags_of(t_object *x, const char *category, const char *name)
    {
        char found[MAX_PATH_CHARS], kind[MAX_PATH_CHARS];
        long flags = 0;
        if (!object_method(x, gensym("getitemincategory"), category_named(x, category), gensym(name), found, kind,
                           &flags))
            return -1;
        return flags;
    }

    /* What a lookup made on the project's behalf (or on nobody's, without
       one) finds: the folder of the file relative to the home, a slash and
       the name; "miss: " and the name buffer otherwise. */
    std::string lookup(t_object *x, const std::string &asked, std::vector<t_fourcc> types = {}) const
    {
        char name[MAX_PATH_CHARS];
        std::strcpy(name, asked.c_str());
        t_pathid path = 0;
        t_fourcc type = 0;
        if (x)
            eventcontext_begin(EVENTCONTEXT_CLASS_UI, 0, 0, x);
        const short found = locatefile_extended(name, &path, &type, types.empty() ? nullptr : types.data(),
                                                static_cast<short>(types.size()));
        if (x)
            eventcontext_end();
        if (found != 0)
            return std::string("miss: ") + name;
        return where(path) + "/" + name;
    }
    std::string where(t_pathid path) const
    {
        char text[MAX_PATH_CHARS];
        if (path_topathname(path, "", text) != 0)
            return "?";
        std::string folder = text;
        const size_t cut = folder.find(home.path());
        return cut == std::string::npos ? folder : folder.substr(cut + home.path().size() + 1);
    }
    /* The application's search path holds the folder, searched in full. */
    void on_search_path(const std::string &relative) const
    {
        path_build(path_listhead(PATHLIST_SEARCH), folder(relative), 1);
        locatefile_setcompletesearching(1);
    }

    TempHome home;
    std::vector<t_object *> made;
};

} // namespace projecttest

#endif
