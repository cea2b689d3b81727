/*
 * The self-test class "obex_tester": a method of every argument shape, an
 * attribute of every storage kind with attribute-attributes and sticky
 * items, and method objects that carry attributes.  Every method reports
 * what reached it on the console and in the system log, so that a test or
 * a user can see the kernel's dispatch at work.
 */
#include "obex_tester.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/typedcall.h"
#include "vyl/internal/types.h"

namespace {

enum { TASK_STEPS = 100000000 };

t_class *s_tester_class = nullptr;

void *tester_new(t_symbol *, long ac, t_atom *av)
{
    if (ac < 1 || !av || !atomisdictionary(av))
        return nullptr;
    auto *x = static_cast<obex_tester *>(object_alloc(s_tester_class));
    if (!x)
        return nullptr;
    x->attrchar = 0;
    x->attrint = 0;
    x->attrfloat = 0;
    x->attrsym = _sym_(nothing);
    std::memset(x->attrintarray, 0, sizeof x->attrintarray);
    std::memset(x->attratomarray, 0, sizeof x->attratomarray);
    attr_dictionary_process(x, static_cast<struct dictionary *>(atom_getobj(av)));
    return x;
}

void tester_free(obex_tester *) {}

void tester_cant(obex_tester *)
{
    vyl::tester::report("obex tester CANT");
}

void tester_gimme(obex_tester *, t_symbol *, long ac, t_atom *)
{
    vyl::tester::report("obex tester gimme: ac %d", static_cast<int>(ac));
}

t_kernel_err tester_gimmeback(obex_tester *, t_symbol *, long ac, t_atom *av, t_atom *rv)
{
    t_atom_long square = -1;
    if (ac > 0 && av) {
        t_atom_long first = atom_getlong(av);
        vyl::tester::report("obex tester gimmeback av = %d", static_cast<int>(first));
        square = first * first;
    }
    if (rv)
        atom_setlong(rv, square);
    return KERNEL_ERR_NONE;
}

void tester_float(obex_tester *, double f)
{
    vyl::tester::report("obex tester float %f", f);
}

void tester_symbol(obex_tester *, t_symbol *s)
{
    vyl::tester::report("obex tester symbol %s", s ? s->s_name : "");
}

void tester_anything(obex_tester *, t_symbol *s, long, t_atom *)
{
    vyl::tester::report("obex tester anything: %s", s ? s->s_name : "");
}

/* A deliberately long computation, run by whoever sends "task" (usually a
   background task), with its result and duration reported. */
void tester_task(obex_tester *, t_symbol *, long, t_atom *)
{
    vyl::tester::report("obex tester starting backgroundtask");
    auto start = std::chrono::steady_clock::now();
    double result = 0;
    for (long i = 0; i < TASK_STEPS; ++i)
        result += std::sin(i * 0.001) * std::cos(i * 0.001);
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    vyl::tester::report("obex tester finished backgroundtask result=%f time=%f", result, elapsed.count());
}

void tester_complete(obex_tester *, t_symbol *, long, t_atom *)
{
    vyl::tester::report("obex tester backgroundtask COMPLETE");
}

/* The data word is shown as its low 32 bits, the width "%x" reads. */
void tester_notify(obex_tester *, t_symbol *sender_name, t_symbol *msg, void *sender, void *data)
{
    t_symbol *cls = sender ? object_classname(sender) : nullptr;
    vyl::tester::report("obex tester NOTIFY: sender=%s, msg=%s, class=%s, obj=%p, data=%x",
                        sender_name ? sender_name->s_name : "", msg ? msg->s_name : "", cls ? cls->s_name : "",
                        sender, static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
}

/* "attrchar" is read and written by these rather than by the offset
   attribute's defaults, so that a custom getter and setter are exercised. */
t_kernel_err attrchar_get(obex_tester *x, t_object *, long *ac, t_atom **av)
{
    char allocated = 0;
    if (atom_alloc(ac, av, &allocated) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*av, x->attrchar);
    *ac = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err attrchar_set(obex_tester *x, t_object *, long ac, t_atom *av)
{
    if (ac > 0 && av)
        x->attrchar = static_cast<char>(atom_getlong(av));
    return KERNEL_ERR_NONE;
}

/* While a method mark is set, every method object made gets it as a long
   attribute of 1. */
void mark_methods(t_class *c, std::initializer_list<const char *> marks)
{
    for (const char *mark : marks)
        class_sticky(c, _sym_(sticky_method), gensym(mark), attribute_new_parse(mark, _sym_(long), 0, "1"));
}

void unmark_methods(t_class *c)
{
    class_sticky_clear(c, _sym_(sticky_method), _sym_(all));
}

void add_methods(t_class *c)
{
    mark_methods(c, {"documentable"});
    class_addmethod(c, as_method(tester_cant), "cant", ATOMTYPE_CANT, 0);
    unmark_methods(c);
    class_addmethod(c, as_method(tester_gimme), "gimme", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(tester_gimmeback), "gimmeback", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(vyl::tester::tester_bang), "bang", 0);
    class_addmethod(c, as_method(vyl::tester::tester_int), "int", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(tester_float), "float", ATOMTYPE_DEFFLOAT, 0);
    class_addmethod(c, as_method(tester_symbol), "symbol", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(tester_anything), "anything", ATOMTYPE_GIMME, 0);
    mark_methods(c, {"undocumented", "obsolete"});
    class_addmethod(c, as_method(tester_anything), "myhiddenmess", ATOMTYPE_GIMME, 0);
    unmark_methods(c);
    class_addmethod(c, as_method(tester_task), "task", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(tester_complete), "complete", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(tester_notify), "notify", ATOMTYPE_CANT, 0);
}

/* A sticky attribute-attribute: every attribute added while it is set
   gets it. */
void stick(t_class *c, const char *key, const char *text)
{
    class_sticky(c, _sym_(sticky_attr), gensym(key), attribute_new_parse(key, _sym_(symbol), 0, text));
}

void add_attribute(t_class *c, t_object *attr)
{
    if (attr)
        class_addattr(c, attr);
}

t_object *offset_attr(const char *name, t_symbol *type, size_t offset)
{
    return attr_offset_new(name, type, 0, nullptr, nullptr, static_cast<long>(offset));
}

t_object *array_attr(const char *name, t_symbol *type, size_t offset)
{
    return attr_offset_array_new(name, type, 4, 0, nullptr, nullptr, 0, static_cast<long>(offset));
}

t_object *attrchar_attr()
{
    t_object *attr = offset_attr("attrchar", _sym_(char), offsetof(obex_tester, attrchar));
    if (attr) {
        object_method(attr, _sym_(setmethod), _sym_(get), as_method(attrchar_get));
        object_method(attr, _sym_(setmethod), _sym_(set), as_method(attrchar_set));
    }
    return attr;
}

void add_attributes(t_class *c)
{
    stick(c, "category", "group1");
    add_attribute(c, attrchar_attr());
    add_attribute(c, offset_attr("attrint", _sym_(long), offsetof(obex_tester, attrint)));
    stick(c, "anotherthing", "so damn sticky");
    add_attribute(c, offset_attr("attrfloat", _sym_(float32), offsetof(obex_tester, attrfloat)));
    class_sticky_clear(c, _sym_(sticky_attr), gensym("anotherthing"));
    stick(c, "category", "group2");
    add_attribute(c, offset_attr("attrsym", _sym_(symbol), offsetof(obex_tester, attrsym)));
    add_attribute(c, array_attr("attrintarray", _sym_(long), offsetof(obex_tester, attrintarray)));
    add_attribute(c, array_attr("attratomarray", _sym_(atom), offsetof(obex_tester, attratomarray)));
    class_sticky_clear(c, _sym_(sticky_attr), _sym_(all));

    class_attr_addattr_parse(c, "attrchar", "default", _sym_(char), 0, "5");
    class_attr_addattr_parse(c, "attrchar", "save", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, "attrint", "save", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, "attrfloat", "default", _sym_(float32), 0, "27.");
    class_attr_addattr_parse(c, "attratomarray", "default", _sym_(atom), 0, "wacky 2 39. stuff");
    class_attr_addattr_format(c, "attratomarray", "squigglestuff", _sym_(atom), 0, "lfs", 1, 2.5,
                              gensym("squiggle"));
}

} // namespace

namespace vyl {
namespace tester {

void report(const char *fmt, ...)
{
    char text[POST_TEXT_MAX];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    post("%s", text);
    cpost("%s\n", text);
}

void tester_bang(obex_tester *)
{
    report("obex tester bang");
}

void tester_int(obex_tester *, t_atom_long n)
{
    report("obex tester int %lld", static_cast<long long>(n));
}

} // namespace tester
} // namespace vyl

void obex_tester_init(void)
{
    if (s_tester_class)
        return;
    t_class *c = class_new("obex_tester", as_method(tester_new), as_method(tester_free), sizeof(obex_tester),
                           nullptr, ATOMTYPE_GIMME, 0);
    if (!c)
        return;
    class_obexoffset_set(c, offsetof(obex_tester, obex));
    add_methods(c);
    add_attributes(c);
    c->c_flags |= CLASS_FLAG_OWNER | CLASS_FLAG_NEWDICTIONARY;
    class_register(_sym_(nobox), c);
    s_tester_class = c;
    vyl::tester::subclass_init(c);
}
