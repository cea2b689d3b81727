// Classes and objects for the dispatch tests: test classes made with the
// class calls, a log of the calls their methods receive, a stand-in
// attribute class that answers what the lookup asks of attributes, and the
// texts that reached the console.
#ifndef VYL_TESTS_METHOD_FIXTURES_H
#define VYL_TESTS_METHOD_FIXTURES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "vyl/internal/native_call.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"

namespace fixtures {


// One test instance: the header and a few words methods may use.
struct probe {
    t_object ob;
    t_object *referent; // what "decorator" answers, when the class has it
    t_atom_long value;
};

// Calls received by the methods below, oldest first.
struct Call {
    std::string what;
    void *receiver;
    std::vector<t_atom> atoms;
    std::vector<void *> words;
};

inline std::vector<Call> &calls()
{
    static std::vector<Call> log;
    return log;
}

inline void record(const char *what, void *x, std::vector<t_atom> atoms = {}, std::vector<void *> words = {})
{
    calls().push_back({what, x, std::move(atoms), std::move(words)});
}

inline void *const ANSWER = reinterpret_cast<void *>(0x4242);

inline void *bang_method(t_object *x)
{
    record("bang", x);
    return ANSWER;
}

inline void *other_bang_method(t_object *x)
{
    record("other bang", x);
    return ANSWER;
}

inline void *gimme_method(t_object *x, t_symbol *s, long ac, t_atom *av)
{
    std::vector<t_atom> atoms(av, av + std::max(ac, 0L));
    record(s ? s->s_name : "(null)", x, atoms);
    return ANSWER;
}

inline void *words_method(t_object *x, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6, void *a7, void *a8)
{
    record("words", x, {}, {a1, a2, a3, a4, a5, a6, a7, a8});
    return ANSWER;
}

inline void *decorator_method(t_object *x, t_symbol *)
{
    return reinterpret_cast<probe *>(x)->referent;
}

inline t_atom_long value_method(t_object *x)
{
    return reinterpret_cast<probe *>(x)->value;
}

inline void *probe_new()
{
    return nullptr;
}

// Makes the object system once per program.
inline void start_kernel()
{
    if (!obex_initialized())
        obex_init();
}

// A registered class with a unique name and the given methods.
struct MethodSpec {
    method fn;
    const char *name;
    int type;
};

inline t_class *make_class(const std::string &stem, std::initializer_list<MethodSpec> methods,
                           long size = sizeof(probe))
{
    static std::atomic<int> serial{0};
    std::string name = stem + "_" + std::to_string(serial++);
    t_class *c = class_new(name.c_str(), as_method(&probe_new), nullptr, size, nullptr, 0);
    for (const MethodSpec &m : methods)
        class_addmethod(c, m.fn, m.name, m.type, 0);
    class_register(gensym("nobox"), c);
    return c;
}

inline probe *make_probe(t_class *c)
{
    return static_cast<probe *>(object_alloc(c));
}

// The stand-in attribute: answers "getname", "getmethod", "usercanget",
// "usercanset", "getflags" and "setflags" the way attribute objects do.
struct fake_attr {
    t_object ob;
    t_symbol *name;
    method getter;
    method setter;
    t_atom_long flags;
    long usercanget;
    long usercanset;
};

inline void *fake_attr_getname(fake_attr *a)
{
    return a->name;
}
inline void *fake_attr_getmethod(fake_attr *a, t_symbol *which)
{
    if (which == gensym("get"))
        return reinterpret_cast<void *>(a->getter);
    if (which == gensym("set"))
        return reinterpret_cast<void *>(a->setter);
    return nullptr;
}
inline long fake_attr_usercanget(fake_attr *a)
{
    return a->usercanget;
}
inline long fake_attr_usercanset(fake_attr *a)
{
    return a->usercanset;
}
inline t_atom_long fake_attr_getflags(fake_attr *a)
{
    return a->flags;
}
inline void fake_attr_setflags(fake_attr *a, t_atom_long flags)
{
    a->flags = flags;
}

// Stores one long in the owner's value word.
inline t_kernel_err value_getter(probe *x, fake_attr *, long *ac, t_atom **av)
{
    record("get value", x);
    if (!*ac || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    }
    *ac = 1;
    atom_setlong(*av, x->value);
    return KERNEL_ERR_NONE;
}

inline t_kernel_err value_setter(probe *x, fake_attr *, long ac, t_atom *av)
{
    record("set value", x, std::vector<t_atom>(av, av + ac));
    if (ac > 0)
        x->value = atom_getlong(av);
    return KERNEL_ERR_NONE;
}

inline t_class *fake_attr_class()
{
    static t_class *c = [] {
        t_class *made = class_new("test_fake_attribute", as_method(&probe_new), nullptr, sizeof(fake_attr), nullptr, 0);
        class_addmethod(made, as_method(&fake_attr_getname), "getname", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(&fake_attr_getmethod), "getmethod", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(&fake_attr_usercanget), "usercanget", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(&fake_attr_usercanset), "usercanset", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(&fake_attr_getflags), "getflags", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(&fake_attr_setflags), "setflags", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline fake_attr *make_value_attr(const char *name, long usercanget = 1, long usercanset = 1)
{
    auto *a = static_cast<fake_attr *>(object_alloc(fake_attr_class()));
    a->name = gensym(name);
    a->getter = as_method(&value_getter);
    a->setter = as_method(&value_setter);
    a->flags = 0;
    a->usercanget = usercanget;
    a->usercanset = usercanset;
    return a;
}

// The texts posted since the last clear.
inline std::vector<std::string> posted()
{
    std::vector<std::string> texts;
    for (const auto &row : vyl::console::rows())
        texts.push_back(row.text);
    return texts;
}

inline long count_posted(const std::string &text)
{
    auto texts = posted();
    return std::count(texts.begin(), texts.end(), text);
}

// Every dispatch test starts with an empty call log and console.
class DispatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_kernel(); }
    void SetUp() override
    {
        calls().clear();
        vyl::console::clear();
    }
};

} // namespace fixtures

#endif
