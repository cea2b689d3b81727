/*
 * The internal side of vyl/linklist.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LINKLIST_H
#define VYL_INTERNAL_LINKLIST_H

#include "vyl/linklist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_linklist *linklist_new_locktype(t_atom_long kind);
t_linklist *linklist_new_readonly(t_atom_long readonly);
void linklist_free(t_linklist *x);

t_atom_long linklist_makeatomarray(t_linklist *x, t_atom_long limit, t_atom *atoms);
t_atom_long linklist_isiterating(t_linklist *x);
t_atom_long linklist_getobjptrflags(t_linklist *x, void *item);

void linklist_append_unique(t_linklist *x, void *item);

t_atom_long linklist_issorted(t_linklist *x, t_cmpfn cmp);

t_atom_long linklist_objptrflags(t_linklist *x, void *item, t_atom_long flags);

/* Makes the class "linklist"; called once by the kernel's start-up, which
   then registers the class it hands out. */
void linklist_initclass(void);
t_class *linklist_getclass(void);

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <vector>

namespace vyl {

/* The items of a list in list order, as a copy: one walk of the list
   (reading index k of a linked list walks k elements, so a loop over the
   indexes of a long list costs the square of its length). */
template <class T = void>
std::vector<T *> linklist_items(t_linklist *list)
{
    std::vector<T *> items;
    t_atom_long size = list ? linklist_getsize(list) : 0;
    if (size <= 0)
        return items;
    items.resize(static_cast<size_t>(size));
    t_atom_long made = linklist_makearray(list, reinterpret_cast<void **>(items.data()), size);
    items.resize(static_cast<size_t>(made < 0 ? 0 : made));
    return items;
}

} // namespace vyl
#endif

#endif
