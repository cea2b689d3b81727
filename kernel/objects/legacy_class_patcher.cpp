/*
 * The small patcher functions of the old plug-in interface (class tests,
 * the scripting name of a box, walking the subpatchers of an object and of
 * every patcher shown in a window) and the text-editor calls that remain
 * only as stubs reporting that they are gone.
 */
#include <initializer_list>

#include "legacy_class_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

using vyl::native::call_as;

namespace {

/* What patcher_eachdo hands through the window class to each owner. */
struct EachContext {
    method fn;
    void *arg;
    t_hashtab *visited;
};

long classname_is(t_object *x, const char *name)
{
    return x && object_classname(x) == gensym(name) ? 1 : 0;
}

/* A patcher inside a box or inside another patcher is reached from its
   parent's walk; only top patchers start a walk of their own. */
bool is_nested(t_object *patcher)
{
    for (const char *query : {"getvnewobj", "getparent"})
        if (call_as<void *>(getfn(patcher, gensym(query)), patcher))
            return true;
    return false;
}

long traverse(t_object *patcher, EachContext *context)
{
    long stop = 0;
    object_method(patcher, gensym("traverseunique"), context->fn, context->arg, context->visited, &stop);
    return stop;
}

} // namespace

namespace vyl::legacy {

bool attribute_atom(t_object *x, t_symbol *name, t_atom *out)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x, name, &count, &atoms) != KERNEL_ERR_NONE)
        return false;
    bool got = count > 0 && atoms;
    if (got)
        *out = atoms[0];
    sysmem_freeptr(atoms);
    return got;
}

t_object *attribute_object(t_object *x, t_symbol *name)
{
    t_atom a;
    return attribute_atom(x, name, &a) ? static_cast<t_object *>(atom_getobj(&a)) : nullptr;
}

} // namespace vyl::legacy

using vyl::legacy::attribute_atom;
using vyl::legacy::attribute_object;

void *ed_new(t_object *)
{
    error("ed_new: no longer supported");
    return nullptr;
}

void ed_settext(void *, t_handle, long)
{
    error("ed_settext: no longer supported");
}

void ed_vis(void *)
{
    error("ed_vis: no longer supported");
}

short patcher_boxname(t_object *, t_object *box, t_symbol **name)
{
    if (!box || !name)
        return -1;
    t_atom a;
    *name = attribute_atom(box, gensym("varname"), &a) ? atom_getsym(&a) : ps_;
    return 0;
}

long ispatcher(t_object *x)
{
    return classname_is(x, "jpatcher");
}

long isnewex(t_object *x)
{
    return classname_is(x, "newobj");
}

long isbpatcher(t_object *x)
{
    return classname_is(x, "bpatcher");
}

long newex_knows(t_object *box, t_symbol *s)
{
    if (!isnewex(box))
        return 0;
    t_atom selector;
    t_atom answer;
    atom_setsym(&selector, s);
    atom_setlong(&answer, 0);
    if (object_method_typed(box, gensym("understands"), 1, &selector, &answer) != KERNEL_ERR_NONE)
        return 0;
    return atom_getlong(&answer) ? -1 : 0;
}

t_object *object_subpatcher(t_object *x, long *index, void *arg)
{
    // Asked of every box by each walk through a patcher.
    static t_symbol *const subpatcher = gensym("subpatcher");
    t_messlist *entry = x && index ? getml(x, subpatcher) : nullptr;
    if (!entry)
        return nullptr;
    t_object *found = nullptr;
    if (static_cast<unsigned char>(entry->m_type[0]) == ATOMTYPE_GIMMEBACK) {
        t_atom position;
        t_atom result;
        atom_setlong(&position, *index);
        atom_setobj(&result, nullptr);
        call_as<t_kernel_err>(entry->m_fun, static_cast<void *>(x), subpatcher, 1L, &position, &result);
        found = static_cast<t_object *>(atom_getobj(&result));
    } else {
        found = call_as<t_object *>(entry->m_fun, static_cast<void *>(x), *index, arg);
    }
    ++*index;
    return found;
}

void patcher_eachdo(method fn, void *arg)
{
    t_class *windows = class_findbyname(_sym_(nobox), gensym("jwind"));
    method iterate = windows ? class_method(windows, gensym("iterate")) : nullptr;
    if (!iterate || iterate == as_method(method_false))
        return;
    EachContext context{fn, arg, hashtab_new(0)};
    if (!context.visited)
        return;
    hashtab_flags(context.visited, OBJ_FLAG_REF);
    call_as<void *>(iterate, as_method(patcher_doeachdo), static_cast<void *>(&context));
    freeobject(context.visited);
}

long patcher_doeachdo(t_object *windowowner, void *context)
{
    auto *each = static_cast<EachContext *>(context);
    long index = 0;
    t_object *current = windowowner;
    t_object *next = object_subpatcher(current, &index, each->arg);
    while (next) {
        if (next != current)
            current = attribute_object(current, _sym_(patcher));
        bool skip = next == current && is_nested(next);
        if (!skip && traverse(next, each))
            return 1;
        next = current ? object_subpatcher(current, &index, each->arg) : nullptr;
    }
    return 0;
}
