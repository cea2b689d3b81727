// Shared pieces of the class and object-life tests: a fixture that starts
// the object system and clears the console, classes with fresh names, a
// journal of what free functions and methods did, and a stand-in attribute
// class (it answers "getname" and "object_clone", all the class calls ask of
// an attribute).
#ifndef VYL_TESTS_CLASS_FIXTURES_H
#define VYL_TESTS_CLASS_FIXTURES_H

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/vyl.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace classtest {

inline std::vector<std::string> &journal()
{
    static std::vector<std::string> j;
    return j;
}

// Free functions and methods may run on several threads at once.
inline void note(std::string what)
{
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    journal().push_back(std::move(what));
}

class ObjectSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::console::clear();
        journal().clear();
    }
};

// A class name no other test uses.
inline std::string fresh_name(const char *stem)
{
    static int counter = 0;
    return std::string("classtest_") + stem + "_" + std::to_string(++counter);
}

struct Probe {
    t_object ob;
    t_atom_long value;
    void *table;  // room for an extension table at a fixed offset
};

constexpr long kProbeTableOffset = offsetof(Probe, table);

inline t_class *probe_class(const char *stem, method free_function = nullptr, long size = sizeof(Probe))
{
    return class_new(fresh_name(stem).c_str(), nullptr, free_function, size, nullptr, 0);
}

inline std::vector<std::string> posted_texts(long kind = -1)
{
    std::vector<std::string> texts;
    for (const auto &row : vyl::console::rows())
        if (kind < 0 || row.kind == kind)
            texts.push_back(row.text);
    return texts;
}

// A stand-in attribute: its name, and a journal entry when it is freed.
struct FakeAttr {
    t_object ob;
    t_symbol *name;
};

inline void fakeattr_free(FakeAttr *x)
{
    note(std::string("free attr ") + x->name->s_name);
}

inline void *fakeattr_getname(FakeAttr *x)
{
    return x->name;
}

inline void *fakeattr_usercanget(FakeAttr *x)
{
    return reinterpret_cast<void *>(1);
}

t_object *fakeattr_new(const char *name);

inline void *fakeattr_clone(FakeAttr *x)
{
    return fakeattr_new(x->name->s_name);
}

inline t_class *fakeattr_class()
{
    static t_class *c = [] {
        t_class *made = class_new("classtest_fakeattr", nullptr, as_method(fakeattr_free), sizeof(FakeAttr),
                                  nullptr, 0);
        class_addmethod(made, as_method(fakeattr_getname), "getname", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(fakeattr_clone), "object_clone", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(fakeattr_usercanget), "usercanget", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    return c;
}

inline t_object *fakeattr_new(const char *name)
{
    auto *x = static_cast<FakeAttr *>(object_alloc(fakeattr_class()));
    x->name = gensym(name);
    return &x->ob;
}

// Binds a stand-in for the object creator "#N" for one test: an instance of
// the given class (its methods stand for the creator's legacy entries).
struct CreatorScope {
    t_object *saved = gensym("#N")->s_thing;
    t_class *made = nullptr;
    t_object *creator = nullptr;
    explicit CreatorScope(t_class *c = nullptr)
    {
        if (!c)
            c = made = probe_class("creator");
        creator = static_cast<t_object *>(object_alloc(c));
        gensym("#N")->s_thing = creator;
    }
    ~CreatorScope()
    {
        gensym("#N")->s_thing = saved;
        freeobject(creator);
        class_free(made);
    }
};

} // namespace classtest

#endif
