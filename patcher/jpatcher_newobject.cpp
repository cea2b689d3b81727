/*
 * "newobject": a box made from a box dictionary (the class named by
 * "vylclass", found ignoring case in the patcher's class namespace) or,
 * when that fails, a placeholder box that keeps the asked place, size and
 * id; and the shorter roads built on it (a dictionary, "@key value" text,
 * box text).  While a box is made "#P" is the patcher and load bangs wait.
 */
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/prototype.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/jpatcher.h"

using vyl::patcher::as_patcher;

namespace {

constexpr size_t k_sprintf_max = 4096;

/* Binds "#P" to the patcher and holds the load bangs for one creation. */
class Creating {
public:
    explicit Creating(t_jpatcher *x) : m_previous(_sym_(pound_P)->s_thing)
    {
        _sym_(pound_P)->s_thing = &x->p_ob;
        vyl::patcher::loadbang_suspend();
    }
    ~Creating()
    {
        vyl::patcher::loadbang_resume();
        _sym_(pound_P)->s_thing = m_previous;
    }
    Creating(const Creating &) = delete;
    Creating &operator=(const Creating &) = delete;

private:
    t_object *m_previous;
};

t_symbol *sym_replaced_args()
{
    static t_symbol *const s = gensym("replaced_args");
    return s;
}

t_symbol *sym_vylclass()
{
    static t_symbol *const s = gensym("vylclass");
    return s;
}

t_dictionary *box_dictionary(t_dictionary *d)
{
    t_object *inner = nullptr;
    if (dictionary_getdictionary(d, _sym_(box), &inner) == KERNEL_ERR_NONE && inner)
        return reinterpret_cast<t_dictionary *>(inner);
    return d;
}

bool plain_atoms(long count, const t_atom *atoms)
{
    for (long k = 0; k < count; ++k)
        if (atoms[k].a_type == ATOMTYPE_OBJ)
            return false;
    return true;
}

/* Puts the values a constructor set aside under "replaced_args" back
   under their own keys.  One dictionary's lock is held at a time.  Only
   atoms were set aside: an object there came from a file, and copying its
   pointer out of the dictionary that frees it would leave it dangling, so
   it is named and stays under "replaced_args", which the box then carries
   back to the file as it was read. */
void put_back_replaced_args(t_jpatcher *x, t_dictionary *d)
{
    t_object *found = nullptr;
    if (dictionary_getdictionary(d, sym_replaced_args(), &found) != KERNEL_ERR_NONE || !found)
        return;
    auto *replaced = reinterpret_cast<t_dictionary *>(found);
    long nkeys = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(replaced, &nkeys, &keys);
    for (long k = 0; k < nkeys; ++k) {
        long count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_copyatoms(replaced, keys[k], &count, &atoms) == KERNEL_ERR_NONE) {
            if (plain_atoms(count, atoms)) {
                dictionary_appendatoms(d, keys[k], count, atoms);
                dictionary_deleteentry(replaced, keys[k]);
            } else {
                t_symbol *id = nullptr;
                dictionary_getsym(d, _sym_(id), &id);
                object_error(&x->p_ob, "box %s: replaced_args %s: %s", id ? id->s_name : "", keys[k]->s_name,
                             "saved entry is not a list of atoms; ignored");
            }
        }
        sysmem_freeptr(atoms);
    }
    if (keys)
        dictionary_freekeys(replaced, nkeys, keys);
    if (dictionary_getentrycount(replaced) == 0)
        dictionary_deleteentry(d, sym_replaced_args());
}

/* The class's defaults that the making adds to the box dictionary serve
   the constructor only: they go again afterwards, so that a document
   being read holds no copy of them for each of its boxes while the rest
   of it is built. */
class DefaultsAdded {
public:
    DefaultsAdded(t_dictionary *d, t_class *c) : m_d(d) { m_count = dictionary_add_missing_defaults(d, c, &m_keys); }
    ~DefaultsAdded()
    {
        dictionary_forget_added_defaults(m_d);
        for (long k = 0; k < m_count; ++k)
            dictionary_deleteentry(m_d, m_keys[k]);
        sysmem_freeptr(m_keys);
    }
    DefaultsAdded(const DefaultsAdded &) = delete;
    DefaultsAdded &operator=(const DefaultsAdded &) = delete;

private:
    t_dictionary *m_d;
    t_symbol **m_keys = nullptr;
    long m_count = 0;
};

/* The class found for the box is the one made: looking it up again by its
   own name could only find it again, or a class the document never named. */
t_object *make_real(t_jpatcher *x, t_class *c, t_dictionary *d)
{
    t_atom args[2];
    if (c->c_flags & CLASS_FLAG_NEWDICTIONARY) {
        DefaultsAdded defaults(d, c);
        dictionary_appendobject_flags(d, _sym_(pound_P), &x->p_ob, OBJ_FLAG_REF);
        atom_setobj(args, d);
        auto *made = static_cast<t_object *>(object_new_typed_class(c, 1, args, 0));
        dictionary_chuckentry(d, _sym_(pound_P));
        put_back_replaced_args(x, d);
        return made;
    }
    // Boxes of other classes set values aside too; the caller's dictionary
    // ends as it began either way.
    atom_setobj(args, &x->p_ob);
    atom_setobj(args + 1, d);
    auto *made = static_cast<t_object *>(object_new_typed_class(c, 2, args, 0));
    put_back_replaced_args(x, d);
    return made;
}

t_object *box_from_box_dictionary(t_jpatcher *x, t_dictionary *d)
{
    t_symbol *classname = nullptr;
    if (dictionary_getsym(d, sym_vylclass(), &classname) != KERNEL_ERR_NONE || !classname)
        return nullptr;
    t_class *c = class_findbyname_casefree(x->p_classnamespace, classname);
    t_object *box = nullptr;
    if (c) {
        vyl::patcher::WrongEntries wrong(x, d, vyl::patcher::WrongEntries::Owner::BOX);
        box = vyl::patcher::keep_if_box(x, make_real(x, c, d));
    }
    if (box)
        vyl::patcher::carry_box_entries(box, d);
    else
        box = vyl::patcher::make_placeholder(x, classname, d); // keeps the whole dictionary itself
    if (box)
        jpatcher_offsetobject(&x->p_ob, box);
    return box;
}

/* An old-format creation message: the patcher's own method of that name,
   whose answer is the box. */
t_object *box_from_message(t_jpatcher *x, t_symbol *selector, long argc, t_atom *argv)
{
    if (argc > SHRT_MAX || !zgetfn(&x->p_ob, selector))
        return nullptr;
    auto *box = static_cast<t_object *>(typedmess(&x->p_ob, selector, static_cast<short>(argc), argv));
    return box && x->p_boxes->contains(box) ? box : nullptr;
}

void complete(t_jpatcher *x, t_object *box, t_atom *rv)
{
    if (!box || !rv)
        return;
    atom_setobj(rv, box);
    x->p_lastbox = box;
    jpatcher_appendnewobject(&x->p_ob, box);
    if (x->p_hidenext)
        object_attr_setchar(box, _sym_(hidden), 1);
}

} // namespace

namespace vyl::patcher {

t_object *make_placeholder(t_jpatcher *x, t_symbol *classname, t_dictionary *d)
{
    return jpatcher_makejuibogus(&x->p_ob, classname, d);
}

} // namespace vyl::patcher

/* The placeholder starts from a copy: the caller's dictionary stays as it
   was. */
t_object *jpatcher_makejuibogus(t_object *patcher, t_symbol *classname, t_dictionary *d)
{
    if (!vyl::patcher::as_patcher(patcher) || !classname)
        return nullptr;
    t_dictionary *copy = d ? dictionary_clone(d) : dictionary_new();
    if (!copy)
        return nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    if (!dictionary_hasentry(copy, _sym_(patching_rect)) &&
        dictionary_getatoms(copy, _sym_(patching_position), &count, &atoms) == KERNEL_ERR_NONE && count >= 2) {
        t_atom rect[4];
        atom_setfloat(rect, atom_getfloat(atoms));
        atom_setfloat(rect + 1, atom_getfloat(atoms + 1));
        atom_setfloat(rect + 2, 100);
        atom_setfloat(rect + 3, 20);
        dictionary_appendatoms(copy, _sym_(patching_rect), 4, rect);
    }
    dictionary_appendobject_flags(copy, _sym_(pound_P), patcher, OBJ_FLAG_REF);
    dictionary_appendsym(copy, gensym("realclass"), classname);
    dictionary_readonly(copy, 1);
    t_atom arg;
    atom_setobj(&arg, copy);
    auto *box = static_cast<t_object *>(object_new_typed(_sym_(box), gensym("juibogus"), 1, &arg));
    object_free(copy);
    if (box) { // the placeholder marks itself as one
        char text[512];
        snprintf_tr(text, sizeof text, "%s: no such object", classname->s_name);
        object_error(box, "%s", text);
    }
    return box;
}

namespace vyl::patcher {

/* A class of the namespace whose objects are not boxes (a plain object
   named as a box class) makes something that never joins the patcher: it
   would be offset and carried as a box it is not, and never freed.  It
   gives way to a placeholder, like a class that could not be made. */
t_object *keep_if_box(t_jpatcher *x, t_object *made)
{
    if (made && !x->p_boxes->contains(made)) {
        object_free(made);
        return nullptr;
    }
    return made;
}

} // namespace vyl::patcher

t_atom_long jpatcher_newobject(t_object *patcher, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || argc < 1 || !argv)
        return -1;
    t_object *box = nullptr;
    {
        Creating creating(x);
        if (atomisdictionary(argv))
            box = box_from_box_dictionary(x, box_dictionary(static_cast<t_dictionary *>(atom_getobj(argv))));
        else if (argv->a_type == ATOMTYPE_SYM)
            box = box_from_message(x, atom_getsym(argv), argc - 1, argv + 1);
        complete(x, box, rv);
    }
    return box ? 0 : -1;
}

namespace vyl::patcher {

t_object *newobject_frombox(t_jpatcher *x, t_dictionary *box)
{
    Creating creating(x);
    t_object *made = box_from_box_dictionary(x, box);
    t_atom result;
    complete(x, made, &result);
    return made;
}

} // namespace vyl::patcher

t_object *newobject_fromdictionary(t_object *patcher, t_dictionary *d)
{
    if (!d)
        return nullptr;
    t_atom arg, result;
    atom_setobj(&arg, d);
    atom_setobj(&result, nullptr);
    static t_symbol *const newobject = gensym("newobject");
    if (jpatcher_newobject(patcher, newobject, 1, &arg, &result) != 0)
        return nullptr;
    return static_cast<t_object *>(atom_getobj(&result));
}

t_object *newobject_sprintf(t_object *patcher, const char *format, ...)
{
    if (!as_patcher(patcher) || !format)
        return nullptr;
    char text[k_sprintf_max];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0 || static_cast<size_t>(length) >= sizeof text) {
        object_error(patcher, "newobject_sprintf: text longer than %zu bytes, nothing made", sizeof text - 1);
        return nullptr;
    }
    t_dictionary *d = dictionary_sprintf("%s", text);
    if (!d)
        return nullptr;
    t_dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, _sym_(box), reinterpret_cast<t_object *>(d));
    t_object *box = newobject_fromdictionary(patcher, wrapper);
    object_free(wrapper);
    return box;
}

t_object *newobject_fromboxtext(t_object *patcher, const char *text)
{
    if (!as_patcher(patcher) || !text)
        return nullptr;
    t_dictionary *d = dictionary_fromboxtext(text);
    t_object *box = newobject_fromdictionary(patcher, d);
    if (d)
        object_free(d);
    return box;
}

t_object *jpatcher_boxfromatom(t_object *patcher, t_atom *a)
{
    if (!a)
        return nullptr;
    if (a->a_type == ATOMTYPE_SYM)
        return jpatcher_getboxfromid(patcher, atom_getsym(a));
    if (a->a_type == ATOMTYPE_OBJ) {
        // A moniker names its box by id; a box atom is the box itself.
        auto *o = static_cast<t_object *>(atom_getobj(a));
        t_symbol *id = nullptr;
        if (atomisdictionary(a) && dictionary_getsym(static_cast<t_dictionary *>(atom_getobj(a)), _sym_(id), &id) ==
                                       KERNEL_ERR_NONE)
            return jpatcher_getboxfromid(patcher, id);
        return patcher && jbox_get_patcher(o) == patcher ? o : nullptr;
    }
    return nullptr;
}
