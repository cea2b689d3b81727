// What the package tests share: an application in a temporary home whose
// Wuz root ("app/resources") holds the factory package root, a Documents
// folder for the user's package root, a fresh registry for each test, and
// readers of what the registry holds.
#ifndef VYL_TESTS_PACKAGES_FIXTURES_H
#define VYL_TESTS_PACKAGES_FIXTURES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "path_internal.h"
#include "temp_home.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/packages.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace packagestest {

/* A test-only object that counts the messages it gets. */
struct t_counter {
    // The object header has to stay first: s_thing holds the address of ob, and the methods below
    // receive that same address as a t_counter.
    t_object ob;
    long count;
};

inline t_class *counter_class()
{
    // The static local makes and registers the class on the first call; later calls return the
    // same pointer, so the name is registered once per process.
    static t_class *c = [] {
        t_class *made = class_new("pkgtest_counter", nullptr, nullptr, sizeof(t_counter), nullptr, 0);
        // The lambda captures nothing, so the unary plus can turn it into the plain function
        // pointer that as_method() is given. Both messages share it and add to one total.
        auto count = [](t_counter *x) { ++x->count; };
        class_addmethod(made, as_method(+count), "package_changed", 0);
        class_addmethod(made, as_method(+count), "hello", 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    return c;
}

/* Binds a fresh counter to a name for the length of a test. */
class BoundCounter {
public:
    explicit BoundCounter(const char *name) : name_(gensym(name))
    {
        x_ = static_cast<t_counter *>(object_alloc(counter_class()));
        name_->s_thing = &x_->ob;
    }
    ~BoundCounter()
    {
        // The name is unbound before the object goes, so that no message sent to it can reach
        // freed memory.
        name_->s_thing = nullptr;
        object_free(x_);
    }
    long count() const
    {
        return x_->count;
    }

private:
    t_symbol *name_;
    t_counter *x_;
};

} // namespace packagestest

class PackagesTest : public ::testing::Test {
protected:
    // The files come before set_application_file() and path_init(), which work from them. The
    // registry is left unbuilt: a test lays out its package folders first and then calls
    // packages_path_build().
    void SetUp() override
    {
        startup_application();
        vyl::console::clear();
        vyl::files::special_folders_new_run();
        home.file("app/vyl");
        home.folder("app/resources/packages");
        home.folder("Documents");
        vyl::files::set_application_file(home.path() + "/app/vyl");
        path_init();
        packages_new_run();
    }
    void TearDown() override
    {
        packages_new_run();
        gensym("##tessaline_pman##")->s_thing = nullptr;
        vyl::files::set_application_file("");
        // The head is read anew in each pass because path_remove() takes out the link it belongs
        // to; the loop ends when the list is empty.
        for (long kind : {PATHLIST_SEARCH, PATHLIST_DEFAULT, PATHLIST_HELP})
            while (t_pathlink *first = *path_listhead(kind))
                path_remove(path_listhead(kind), first->path, 0);
        path_freeunlinked();
    }

    /* Paths below the factory root, the user root and the home. */
    std::string factory(const std::string &relative) const
    {
        return home.path() + "/app/resources/packages/" + relative;
    }
    std::string user(const std::string &relative) const
    {
        return home.path() + "/Documents/vyl/Packages/" + relative;
    }
    std::string prefs(const std::string &relative) const
    {
        return home.path() + "/.config/Tolvarn/vyl/Settings/" + relative;
    }
    // The folder must be an absolute path inside the home, since its start is cut off by length.
    // With a home of "/tmp/h", "/tmp/h/app/x" becomes "app/x/package-info.json".
    void package(const std::string &folder, const std::string &info) const
    {
        home.file(folder.substr(home.path().size() + 1) + "/package-info.json", info);
    }

    // Answers 0 unless the whole path resolves to a folder; a name left over in the buffer also
    // counts as a failure.
    static t_pathid id(const std::string &posix)
    {
        t_pathid path = 0;
        char name[MAX_PATH_CHARS];
        return path_frompathname(posix.c_str(), &path, name) == 0 && !name[0] ? path : 0;
    }
    static t_dictionary *info(const char *name)
    {
        return packages_getinfo(gensym(name));
    }
    // The result stays -99 when the package or the key is missing, so an expected 0 cannot be met
    // by an absent entry.
    static long value(const char *name, const char *key)
    {
        t_atom_long v = -99;
        if (t_dictionary *d = info(name))
            dictionary_getlong(d, gensym(key), &v);
        return static_cast<long>(v);
    }
    // The list carries folder ids in its pointer slots, hence the cast back through an integer.
    // The caller owns the list, so it is freed here once the ids are copied.
    static std::vector<t_pathid> folders(const char *subname, long extra)
    {
        std::vector<t_pathid> ids;
        t_linklist *list = packages_createsubpathlist(subname, extra);
        for (t_atom_long i = 0; i < linklist_getsize(list); ++i)
            ids.push_back(static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(linklist_getindex(list, i))));
        object_free(list);
        return ids;
    }
    static bool in_search_path(t_pathid path)
    {
        for (t_pathlink *n = *path_listhead(PATHLIST_SEARCH); n; n = n->next)
            if (n->path == path)
                return true;
        return false;
    }
    static bool console_has(const std::string &text)
    {
        for (const vyl::console::Row &row : vyl::console::rows())
            if (row.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    // As a member it is new for each test and outlives TearDown(), which still runs with the
    // folders in place.
    TempHome home;
};

#endif
