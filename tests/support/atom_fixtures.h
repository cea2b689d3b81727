// Small makers of atoms and a stand-in instance for tests that need an
// object atom before real classes are involved.
#ifndef VYL_TESTS_ATOM_FIXTURES_H
#define VYL_TESTS_ATOM_FIXTURES_H

#include <cstring>

#include "vyl/vyl.h"

inline t_atom long_atom(t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

inline t_atom float_atom(double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    return a;
}

inline t_atom sym_atom(const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    return a;
}

inline t_atom obj_atom(void *o)
{
    t_atom a;
    atom_setobj(&a, o);
    return a;
}

inline t_atom typed_atom(short type, t_atom_long value = 0)
{
    t_atom a;
    a.a_type = type;
    a.a_w.w_long = value;
    return a;
}

inline t_atom dollsym_atom(const char *stored)
{
    t_atom a;
    a.a_type = ATOMTYPE_DOLLSYM;
    a.a_w.w_sym = gensym(stored);
    return a;
}

/* An instance of a kernel class as the header sees it: entry 0 of the
   method list holds the class and the 'obex' tag, the header points at
   entry 1. */
struct FakeObject {
    t_class cls{};
    t_messlist list[2]{};
    t_object header{};

    explicit FakeObject(const char *classname)
    {
        cls.c_sym = gensym(classname);
        list[0].m_sym = reinterpret_cast<t_symbol *>(&cls);
        const int64_t tag = VYL_TAG_OBEX;
        std::memcpy(list[0].m_type, &tag, sizeof tag);
        header.o_messlist = &list[1];
        header.o_magic = OB_MAGIC;
    }
};

#endif
