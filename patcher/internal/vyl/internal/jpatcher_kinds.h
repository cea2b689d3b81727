/*
 * What the patcher view asks a patcher about its kind and its lists before
 * it shows toolbars, closes or names a file: the toolbar items it adds or
 * leaves out, whether it belongs to a code-generation or an export
 * patcher or runs inside a device of the outside host, whether closing is
 * refused, and whether it still is unsaved old text.
 */
#ifndef VYL_INTERNAL_JPATCHER_KINDS_H
#define VYL_INTERNAL_JPATCHER_KINDS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* 1 when the patcher's toolbar items list (included: its additions, else
   its exclusions) names the item. */
long jpatcher_lists_toolbaritem(t_object *patcher, long included, t_symbol *item);
/* Held by a code-generation patcher ("zyv.patcher"), by an export patcher
   ("quoppatcher"); running inside a device of the outside host. */
long jpatcher_is_zyv_patcher(t_object *patcher);
long jpatcher_is_quop_patcher(t_object *patcher);
long jpatcher_is_in_sorn(t_object *patcher);
/* Non-zero refuses closing the patcher's last view. */
long jpatcher_forbidclose(t_object *patcher);
/* 1 when the patcher was read from old text whose file name ends in the
   suffix and has not been saved since. */
long jpatcher_is_unsaved_oldtext(t_object *patcher, const char *suffix);

VYL_EXTERN_C_END

#endif
