// What the class factory tests share: the patcher classes started as the
// application does, a test class "tfoo" in "box" whose constructor
// refuses when its first argument is -1, a recorder of posted rows with
// the object each is credited to, a folder of files, and a stand-in for
// the patcher-file loader that makes a patcher from the file's dictionary
// (and leaves "#P" bound to it, as a real load of an abstraction does).
#ifndef VYL_TESTS_FACTORY_FIXTURES_H
#define VYL_TESTS_FACTORY_FIXTURES_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/classfactory.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/path.h"
#include "vyl/vyl.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/types.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/sched.h"

namespace factorytest {

struct Tfoo {
    t_object ob;
    long argc;
    t_atom_long first;
};

inline void *tfoo_new(t_symbol *, long argc, t_atom *argv)
{
    if (argc > 0 && atom_getlong(argv) == -1)
        return nullptr;
    auto *x = static_cast<Tfoo *>(object_alloc(class_findbyname(gensym("box"), gensym("tfoo"))));
    if (x) {
        x->argc = argc;
        x->first = argc > 0 ? atom_getlong(argv) : 0;
    }
    return x;
}

inline t_class *tfoo_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tfoo", as_method(tfoo_new), nullptr, sizeof(Tfoo), nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

struct Row {
    t_object *credited;
    long kind;
    std::string text;
};

inline std::vector<Row> &rows()
{
    static std::vector<Row> r;
    return r;
}

// Records every posted row while alive.
class PostRecorder {
public:
    PostRecorder() : saved_(g_kernel_hooks.post)
    {
        rows().clear();
        g_kernel_hooks.post = [](t_object *x, long kind, long, const char *text) {
            rows().push_back({x, kind, text});
        };
    }
    ~PostRecorder() { g_kernel_hooks.post = saved_; }
    PostRecorder(const PostRecorder &) = delete;
    PostRecorder &operator=(const PostRecorder &) = delete;

private:
    void (*saved_)(t_object *, long, long, const char *);
};

struct Read {
    std::string name;
    short path;
    t_fourcc type;
    long argc;
};

inline std::vector<Read> &reads()
{
    static std::vector<Read> r;
    return r;
}

// The patcher-file loader's stand-in: the file's dictionary becomes a
// patcher; "#P" is left bound to it.
inline void *read_patcher_file(const char *name, short path, t_fourcc type, short argc, t_atom *)
{
    reads().push_back({name, path, type, argc});
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *made = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    object_free(d);
    _sym_(pound_P)->s_thing = made;
    return made;
}

class FactoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scheduler_init();
        sched_init();
        defer_init();
        fileformat_init();
        jpatcher_api_init();
        classfactory_init();
        tfoo_class();
    }
    void SetUp() override
    {
        reads().clear();
        loader_setpatcherfilereader(read_patcher_file);
        folder = home.path() + "/files";
        std::filesystem::create_directories(folder);
        box = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        _sym_(pound_B)->s_thing = box;
    }
    void TearDown() override
    {
        _sym_(pound_B)->s_thing = nullptr;
        for (t_object *x : made)
            object_free(x);
        object_free(box);
        loader_setpatcherfilereader(nullptr);
    }

    std::string write(const std::string &name, const std::string &text)
    {
        std::string file = folder + "/" + name;
        std::ofstream(file) << text;
        return file;
    }
    // What the creator "#N" makes of the name and arguments.
    t_object *create(const char *name, std::vector<t_atom> args = {})
    {
        g_vyl_newest = nullptr;
        typedmess(_sym_(pound_N)->s_thing, gensym(name), short(args.size()), args.data());
        auto *x = static_cast<t_object *>(g_vyl_newest);
        if (x)
            made.push_back(x);
        return x;
    }
    static std::vector<t_atom> longs(std::initializer_list<t_atom_long> values)
    {
        std::vector<t_atom> out;
        for (t_atom_long v : values) {
            t_atom a;
            atom_setlong(&a, v);
            out.push_back(a);
        }
        return out;
    }
    static long rows_saying(const std::string &text)
    {
        long n = 0;
        for (const Row &r : rows())
            n += r.text.find(text) != std::string::npos;
        return n;
    }

    TempHome home;
    std::string folder;
    t_object *box = nullptr; // stands for the box being built
    std::vector<t_object *> made;
};

} // namespace factorytest

#endif
