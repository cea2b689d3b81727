/*
 * Helpers that the dispatch files share: reading an object's header the way
 * the lookup needs it, the per-object tables, the delegate step and the
 * posted texts of the dispatch code.
 */
#ifndef VYL_KERNEL_DISPATCH_INTERNAL_H
#define VYL_KERNEL_DISPATCH_INTERNAL_H

#include <cstring>

#include "method_index.h"
#include "symtab_static.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/types.h"

namespace vyl {
namespace dispatch {

/* Class flags may be set from any thread (a per-object method marks its
   class), so they are read and written atomically. */
inline uint64_t class_flags(const t_class *c)
{
    return __atomic_load_n(&c->c_flags, __ATOMIC_RELAXED);
}

inline void class_flags_set(t_class *c, uint64_t bits)
{
    __atomic_fetch_or(&c->c_flags, bits, __ATOMIC_RELAXED);
}

inline bool has_object_methods(const t_class *c)
{
    return class_flags(c) & CLASS_FLAG_OBJECTMETHOD;
}

/* The text of a symbol for messages; a null selector prints as "(null)". */
inline const char *name_of(const t_symbol *s)
{
    return s && s->s_name ? s->s_name : "(null)";
}

/* The first byte is compared before any string call: most selectors
   differ from a prefix right there, and typed messages ask on every send. */
inline bool starts_with(const t_symbol *s, const char *prefix)
{
    if (!s || !s->s_name || (prefix[0] && s->s_name[0] != prefix[0]))
        return false;
    return !std::strncmp(s->s_name, prefix, std::strlen(prefix));
}

/* The tag word of entry 0 of the object's method list; the object has a
   non-null method-list pointer. */
inline int64_t list_tag(const t_object *x)
{
    int64_t tag;
    std::memcpy(&tag, (x->o_messlist - 1)->m_type, sizeof tag);
    return tag;
}

/* The class of a kernel object, read through the header as object_class
   does, but inline: this is the first step of every message. */
inline t_class *kernel_class(const t_object *x)
{
    if (!x || !x->o_messlist || list_tag(x) != VYL_TAG_OBEX)
        return nullptr;
    return reinterpret_cast<t_class *>((x->o_messlist - 1)->m_sym);
}

/* The object's own method object for the selector ("methods" item). */
t_method_object *object_own_method(t_object *x, t_symbol *s);

/* class_fastmess, inline. */
inline t_messlist *class_entry(t_class *c, t_symbol *s)
{
    return c && s && c->c_messlist ? method_index::find(c, s) : nullptr;
}

/* class_fastmess for a kernel object of the class: the probe starts from
   the object's header, without waiting for the class record; a selector
   the class is known not to have is answered by that one probe too, and
   so is then the class's "anything" entry (*fallback; null when unknown
   or none).  When
   it finds no current answer, the index's slow path decides at once rather
   than probing again from the class record. */
inline t_messlist *class_entry_of(const t_object *x, t_class *c, t_symbol *s, t_messlist **fallback)
{
    if (!c || !s || !c->c_messlist)
        return nullptr;
    t_messlist *entry = nullptr;
    if (method_index::find_known(x->o_messlist - 1, c, s, &entry, fallback))
        return entry;
    return method_index::detail::find_slow(c, s);
}

/* The same, where the class's "anything" entry does not matter. */
inline t_messlist *class_entry_of(const t_object *x, t_class *c, t_symbol *s)
{
    t_messlist *fallback = nullptr;
    return class_entry_of(x, c, s, &fallback);
}

/* object_mess for a kernel object whose class is known. */
inline t_messlist *entry_for(t_object *x, t_class *c, t_symbol *s)
{
    if (!c || !c->c_messlist)
        return &g_mess_nonmethod;
    /* "free" always frees, even where an object added a method of that name. */
    if (s == _sym_(free))
        return &g_mess_free;
    if (has_object_methods(c))
        if (t_method_object *mo = object_own_method(x, s))
            return &mo->mo_entry;
    return class_entry_of(x, c, s);
}

/* The first type code of a method entry. */
inline int first_type(const t_messlist *entry)
{
    return static_cast<unsigned char>(entry->m_type[0]);
}

/* The gimme-like first type codes of the video extension library. */
inline bool is_library_gimme(int type)
{
    return type >= 65 && type <= 68;
}

/* The object's table of instance attributes, made on request. */
t_hashtab *instance_attributes(t_object *x, bool make);

/* What the object's "decorator" method answers for the selector; sets
   *has_decorator to whether the object has one. */
t_object *delegate_of(t_object *x, t_symbol *s, bool *has_decorator);

/* Whether x is the class factory bound to "#N": the static record of "#N"
   is read where it lies, not through the common-symbol table. */
inline bool is_class_factory(const void *x)
{
    return x && vyl::symtab::static_symbols[vyl::symtab::STATIC_SLOT_POUND_N].s_thing == x;
}

/* The typed calls most messages make, one argument already of the one
   declared type, straight to the method: the conversion would only copy
   the atom.  False, without calling, for every other shape.  Numbers
   mostly travel as "int" and "float" through their own sends, so a
   one-atom message of any selector is most often a symbol: its case is
   tested first. */
__attribute__((always_inline)) inline bool call_one_typed(t_object *x, const t_messlist *entry, short ac, const t_atom *av, void **result)
{
    if (ac != 1 || !av || entry->m_type[1] != ATOMTYPE_NOTHING)
        return false;
    const int declared = first_type(entry);
    switch (__builtin_expect(av[0].a_type, ATOMTYPE_SYM)) {
    case ATOMTYPE_SYM:
        if (declared != ATOMTYPE_SYM && declared != ATOMTYPE_DEFSYM)
            return false;
        *result = native::call_as<void *>(entry->m_fun, static_cast<void *>(x), av[0].a_w.w_sym);
        return true;
    case ATOMTYPE_LONG:
        if (declared != ATOMTYPE_LONG && declared != ATOMTYPE_DEFLONG)
            return false;
        *result = native::call_as<void *>(entry->m_fun, static_cast<void *>(x), av[0].a_w.w_long);
        return true;
    case ATOMTYPE_FLOAT:
        if (declared != ATOMTYPE_FLOAT && declared != ATOMTYPE_DEFFLOAT)
            return false;
        *result = native::call_as<void *>(entry->m_fun, static_cast<void *>(x), av[0].a_w.w_float);
        return true;
    default:
        return false;
    }
}

/* The typed call of an entry when it needs no conversion: an atom-list
   method (unless a lone "obj:..." selector is to be rewritten into an
   argument), or one atom of the one declared type.  Never for the class
   factory, whose methods make objects.  False, without calling, when the
   call needs the whole of typedmess_fun; sends ask this first. */
__attribute__((always_inline)) inline bool call_plainly(t_object *x, const t_messlist *entry, t_symbol *s, short ac, t_atom *av, void **result)
{
    if (is_class_factory(x))
        return false;
    if (first_type(entry) != ATOMTYPE_GIMME)
        return call_one_typed(x, entry, ac, av, result);
    if (ac < 0 || (ac == 0 && starts_with(s, "obj:")))
        return false;
    *result = native::call_gimme(entry->m_fun, x, s, ac, av);
    return true;
}

/* An attribute's getter ("get") or setter ("set"), or null. */
method attribute_accessor(t_object *attr, t_symbol *which);

/* A class of the dispatch code: constructor of argument type cant, made and
   registered in "nobox"; null when either fails. */
inline t_class *make_nobox_class(const char *name, method mnew, method mfree, long size)
{
    t_class *c = class_new(name, mnew, mfree, size, nullptr, ATOMTYPE_CANT, 0);
    return c && class_register(_sym_(nobox), c) == KERNEL_ERR_NONE ? c : nullptr;
}

/* Typed calls take a 64-bit count, the conversion behind them a 16-bit
   one: a longer list is cut with an error; a negative count stays
   negative, which the conversion refuses. */
short typed_count(t_object *x, t_symbol *s, long ac);

/* The warnings of the direct calls. */
void warn_null_selector();
void warn_invalid_object(const t_symbol *s);

} // namespace dispatch
} // namespace vyl

#endif
