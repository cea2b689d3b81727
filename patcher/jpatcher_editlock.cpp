/*
 * The edit lock: "noedit" and "lockdown" close a patcher and every
 * subpatcher below it against editing, and only "allowedit" with the
 * unlock word opens the tree again.  An abstraction ("setclass" marks a
 * tree as one) reads as locked until "allowmod" marks it, and its
 * embedded subpatchers, as edited.
 *
 * The unlock word is the setting "unlockword" of the application's
 * preferences.  It is kept here and never posted: a wrong word only gets
 * -1.  It is not written to the preferences file either, but a word put
 * there is read.
 */
#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jpatcher.h"

namespace vyl::patcher {
namespace {

t_symbol *s_unlockword = nullptr;

/* Interned on first use: the setting's value before anyone set it. */
t_symbol *unlock_word()
{
    if (!s_unlockword)
        s_unlockword = gensym("grovek");
    return s_unlockword;
}

t_kernel_err unlockword_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    return answer_symbol(count, atoms, unlock_word());
}

t_kernel_err unlockword_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || atom_gettype(atoms) != ATOMTYPE_SYM || atom_getsym(atoms) == _sym_(nothing))
        return KERNEL_ERR_GENERIC;
    s_unlockword = atom_getsym(atoms);
    return KERNEL_ERR_NONE;
}

long set_noedit(t_object *patcher, void *on)
{
    if (t_jpatcher *x = as_patcher(patcher))
        x->p_noedit = on ? 1 : 0;
    return 0;
}

long set_abstraction(t_object *patcher, void *on)
{
    if (t_jpatcher *x = as_patcher(patcher))
        x->p_abstraction = on ? 1 : 0;
    return 0;
}

long mark_edited(t_object *patcher, void *)
{
    if (t_jpatcher *x = as_patcher(patcher))
        x->p_editedabstraction = 1;
    return 0;
}

void walk(t_jpatcher *x, t_jpatcher_traverse_fn fn, void *arg, long flags)
{
    long result = 0;
    jpatcher_traverse_flags(&x->p_ob, fn, arg, &result, flags);
}

t_kernel_err attr_get_noedit(t_jpatcher *x, t_object *, long *count, t_atom **atoms)
{
    bool locked = x->p_noedit || (x->p_abstraction && !x->p_editedabstraction);
    return answer_long(count, atoms, locked ? 1 : 0);
}

/* Only locking goes through the attribute. */
t_kernel_err attr_set_noedit(t_jpatcher *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || !atom_getlong(atoms))
        return KERNEL_ERR_GENERIC;
    walk(x, set_noedit, x, 0);
    return KERNEL_ERR_NONE;
}

void msg_noedit(t_jpatcher *x)
{
    walk(x, set_noedit, x, 0);
}

t_atom_long msg_allowedit(t_jpatcher *x, t_symbol *word)
{
    if (!word || word != unlock_word())
        return -1;
    walk(x, set_noedit, nullptr, 0);
    return 0;
}

/* The abstraction a patcher belongs to: the first patcher outwards that
   has a folder of its own. */
t_jpatcher *abstraction_of(t_jpatcher *x)
{
    for (int depth = 0; x && depth < 4096; ++depth) {
        if (x->p_path != 0)
            return x;
        x = as_patcher(jpatcher_getparentpatcher(&x->p_ob));
    }
    return nullptr;
}

void msg_allowmod(t_jpatcher *x)
{
    t_jpatcher *abstraction = abstraction_of(x);
    if (!abstraction)
        return;
    // The warning for a converted patcher not yet saved is a clue of the
    // documentation layer's table, which has none yet.
    walk(abstraction, mark_edited, nullptr, JPATCHER_TRAVERSE_SKIPFILES);
}

/* "setclass" and "clearclass": the tree read from one file, its
   abstractions left alone. */
void msg_setclass(t_jpatcher *x)
{
    walk(x, set_abstraction, x, JPATCHER_TRAVERSE_SKIPFILES);
}

void msg_clearclass(t_jpatcher *x)
{
    walk(x, set_abstraction, nullptr, JPATCHER_TRAVERSE_SKIPFILES);
}

} // namespace

void editlock_addmessages(t_class *c)
{
    add_computed(c, "noedit", "char", as_method(attr_get_noedit), as_method(attr_set_noedit), 0);
    class_addmethod(c, as_method(msg_noedit), "noedit", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_noedit), "lockdown", 0);
    class_addmethod(c, as_method(msg_allowedit), "allowedit", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_allowmod), "allowmod", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_setclass), "setclass", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(msg_clearclass), "clearclass", ATOMTYPE_CANT, 0);
}

void editlock_define_setting()
{
    preferences_define("unlockword", "symbol", "Unlock Word", nullptr, "Patching", 0, as_method(unlockword_get),
                       as_method(unlockword_set), PREFERENCES_FLAGS_INVISIBLE | PREFERENCES_FLAGS_DONTSAVE);
}

} // namespace vyl::patcher
