// Shared pieces of the attribute tests: an owner class whose instances hold
// one field of every value type and an array with a count field, reading and
// writing values through an attribute's own "get" and "set" methods, and a
// fixture that clears the console.
#ifndef VYL_TESTS_ATTRIBUTE_FIXTURES_H
#define VYL_TESTS_ATTRIBUTE_FIXTURES_H

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "vyl/internal/attribute.h"
#include "vyl/internal/console.h"
#include "vyl/vyl.h"

namespace attrtest {

struct Owner {
    t_object ob;
    t_atom_long number;
    double real;
    alignas(16) char slot[sizeof(t_atom)]; // one value of any type
    t_atom_long list[4];
    t_atom_long listcount;
    void *table; // extension table, for instance attributes
};

constexpr long kSlot = offsetof(Owner, slot);
constexpr long kList = offsetof(Owner, list);
constexpr long kListCount = offsetof(Owner, listcount);

inline t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("attrtest_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_obexoffset_set(made, offsetof(Owner, table));
        class_addattr(made, attr_offset_new("number", gensym("long"), 0, nullptr, nullptr, offsetof(Owner, number)));
        class_addattr(made, attr_offset_new("real", gensym("float64"), 0, nullptr, nullptr, offsetof(Owner, real)));
        class_addattr(made, attr_offset_array_new("list", gensym("long"), 4, 0, nullptr, nullptr, kListCount, kList));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline Owner *new_owner()
{
    return static_cast<Owner *>(object_alloc(owner_class()));
}

// Frees an object at the end of a scope.
struct Freed {
    void *x;
    ~Freed()
    {
        if (x)
            object_free(x);
    }
};

// The value an attribute yields, read through its "get" method into a new array.
struct Read {
    t_kernel_err err = 0;
    std::vector<t_atom> atoms;
    bool null_array = false;
};

inline Read read_value(t_object *attr, void *owner)
{
    Read r;
    long count = 0;
    t_atom *atoms = nullptr;
    r.err = static_cast<t_kernel_err>(
        reinterpret_cast<intptr_t>(object_method(attr, gensym("get"), owner, &count, &atoms)));
    r.null_array = atoms == nullptr;
    if (atoms) {
        r.atoms.assign(atoms, atoms + count);
        sysmem_freeptr(atoms);
    }
    return r;
}

inline t_kernel_err write_value(t_object *attr, void *owner, std::vector<t_atom> atoms)
{
    return static_cast<t_kernel_err>(reinterpret_cast<intptr_t>(object_method(
        attr, gensym("set"), owner, reinterpret_cast<void *>(static_cast<long>(atoms.size())), atoms.data())));
}

inline std::vector<t_atom> longs(std::vector<t_atom_long> values)
{
    std::vector<t_atom> atoms(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        atom_setlong(&atoms[i], values[i]);
    return atoms;
}

inline std::vector<t_atom_long> as_longs(const std::vector<t_atom> &atoms)
{
    std::vector<t_atom_long> values;
    for (const t_atom &a : atoms)
        values.push_back(atom_getlong(&a));
    return values;
}

// What the attribute's "getmethod" hands out for "get" or "set".
inline method accessor(t_object *attr, const char *which)
{
    return reinterpret_cast<method>(object_method(attr, gensym("getmethod"), gensym(which)));
}

// The answer of a direct-call method that returns a number.
inline long answer(t_object *attr, const char *selector, void *arg = nullptr)
{
    return static_cast<long>(reinterpret_cast<intptr_t>(object_method(attr, gensym(selector), arg)));
}

class AttributeObjects : public ::testing::Test {
protected:
    void SetUp() override { vyl::console::clear(); }

    static std::vector<std::string> errors()
    {
        std::vector<std::string> texts;
        for (const auto &row : vyl::console::rows())
            if (row.kind == POST_KIND_ERROR)
                texts.push_back(row.text);
        return texts;
    }
};

} // namespace attrtest

#endif
