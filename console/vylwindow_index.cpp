/*
 * The store's indexes of classes, patchers and objects that rows came
 * from; the console's search rows offer them as filter choices.  Only rows
 * whose object still lives are indexed.  Patchers and objects leave the
 * indexes of every store when any store hears that they are freed, or
 * when the kernel purges them.
 */
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/console.h"
#include "vylwindow_internal.h"

namespace {

t_object *live_referent(const Postrow *row)
{
    return row->classname ? vylwindow_getlivereference(row->referent, 0) : nullptr;
}

bool has_name(t_object *patcher)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(patcher, gensym("name"), &count, &atoms) != KERNEL_ERR_NONE)
        return false;
    bool named = count > 0 && atoms[0].a_type == ATOMTYPE_SYM && atoms[0].a_w.w_sym != ps_;
    sysmem_freeptr(atoms);
    return named;
}

void index_patcher(t_vylwindow *store, t_object *referent)
{
    t_object *patcher = object_patcher(referent);
    if (!patcher || store->patcher_index.count(patcher) || !has_name(patcher))
        return;
    object_attach_byptr_register(store, patcher, _sym_(nobox));
    store->patcher_index.insert(patcher);
}

} // namespace

namespace vyl::console {

void index_row(t_vylwindow *store, const Postrow *row)
{
    t_object *referent = live_referent(row);
    if (!referent)
        return;
    store->class_index[row->classname]++;
    index_patcher(store, referent);
    store->object_index.insert(referent);
}

void unindex_row(t_vylwindow *store, const Postrow *row)
{
    t_object *referent = live_referent(row);
    if (!referent)
        return;
    auto found = store->class_index.find(row->classname);
    if (found != store->class_index.end() && --found->second <= 0)
        store->class_index.erase(found);
    store->object_index.erase(referent);
}

void forget_in(t_vylwindow *store, t_object *x)
{
    store->patcher_index.erase(x);
    store->object_index.erase(x);
}

} // namespace vyl::console
