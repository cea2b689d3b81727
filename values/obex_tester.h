/*
 * The kernel's self-test classes "obex_tester" and "obex_tester_subclass":
 * one class with a method of every argument shape and an attribute of
 * every storage kind, and a subclass that calls back into it.  Nothing in
 * the system uses them; they exist so that the kernel can be exercised by
 * message.  obex_tester_init registers both in "nobox" at start-up.
 */
#ifndef VYL_KERNEL_OBEX_TESTER_H
#define VYL_KERNEL_OBEX_TESTER_H

#include <stddef.h>

#include "vyl/types.h"

struct obex_tester {
    t_object ob;
    void *obex;
    char attrchar;
    t_atom_long attrint;
    float attrfloat;
    t_symbol *attrsym;
    t_atom_long attrintarray[4];
    t_atom attratomarray[4];
};

struct obex_tester_subclass {
    obex_tester base;
    t_atom_long anotherattrint;
};

static_assert(offsetof(obex_tester, obex) == 32 && offsetof(obex_tester, attrchar) == 40, "tester layout");
static_assert(offsetof(obex_tester, attrint) == 48 && offsetof(obex_tester, attrfloat) == 56, "tester layout");
static_assert(offsetof(obex_tester, attrsym) == 64 && offsetof(obex_tester, attrintarray) == 72, "tester layout");
static_assert(offsetof(obex_tester, attratomarray) == 104 && sizeof(obex_tester) == 168, "tester layout");
static_assert(offsetof(obex_tester_subclass, anotherattrint) == 168 && sizeof(obex_tester_subclass) == 176,
              "subclass layout");

namespace vyl {
namespace tester {

/* Posts one line to the console and writes it, with a newline, to the
   system log. */
void report(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

/* The tester's "bang" and "int", which the subclass reuses. */
void tester_bang(obex_tester *x);
void tester_int(obex_tester *x, t_atom_long n);

/* Registers "obex_tester_subclass"; called once "obex_tester" exists. */
void subclass_init(t_class *superclass);

} // namespace tester
} // namespace vyl

/* Registers both self-test classes in "nobox". */
void obex_tester_init(void);

#endif
