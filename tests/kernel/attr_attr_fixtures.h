// Objects with real attribute objects for the tests of attributes of
// attributes: a class per test with attributes that hold their own values,
// and a listener attached to the object that journals its notifications.
#ifndef VYL_TESTS_ATTR_ATTR_FIXTURES_H
#define VYL_TESTS_ATTR_ATTR_FIXTURES_H

#include <string>
#include <vector>

#include "method_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

namespace attrattrtest {

struct Heard {
    std::string word;
    void *data;
};

inline std::vector<Heard> &heard()
{
    static std::vector<Heard> log;
    return log;
}

inline void *listener_notify(t_object *, t_symbol *, t_symbol *word, void *, void *data)
{
    heard().push_back({word->s_name, data});
    return nullptr;
}

inline t_class *listener_class()
{
    static t_class *c = fixtures::make_class(
        "attrattr_listener", {{as_method(&listener_notify), "notify", ATOMTYPE_CANT}});
    return c;
}

// The words heard, in order.
inline std::vector<std::string> words()
{
    std::vector<std::string> out;
    for (const Heard &h : heard())
        out.push_back(h.word);
    return out;
}

class AttrAttrTest : public fixtures::DispatchTest {
protected:
    t_class *cls = nullptr;
    t_object *x = nullptr;
    t_object *y = nullptr;
    t_object *listener = nullptr;

    void SetUp() override
    {
        DispatchTest::SetUp();
        heard().clear();
        cls = fixtures::make_class("attrattr", {});
        x = new_object();
        y = new_object();
    }

    void TearDown() override
    {
        if (listener)
            object_free(listener);
        object_free(x);
        object_free(y);
    }

    t_object *new_object() { return &fixtures::make_probe(cls)->ob; }

    // A class attribute holding its own value.
    t_object *add_class_attr(const char *name, t_symbol *type)
    {
        t_object *attr = attribute_new(name, type, 0, nullptr, nullptr);
        class_addattr(cls, attr);
        return attr;
    }

    void listen_to_x()
    {
        listener = &fixtures::make_probe(listener_class())->ob;
        object_attach_byptr_register(listener, x, gensym("attrattr_test"));
        heard().clear();
    }

    static std::vector<t_atom_long> longs(t_object *o, t_symbol *name)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<t_atom_long> out;
        if (object_attr_getvalueof(o, name, &count, &atoms) == KERNEL_ERR_NONE)
            for (long i = 0; i < count; ++i)
                out.push_back(atom_getlong(&atoms[i]));
        sysmem_freeptr(atoms);
        return out;
    }
};

} // namespace attrattrtest

#endif
