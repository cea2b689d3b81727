/*
 * The internal side of vyl/filekind.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_FILEKIND_H
#define VYL_INTERNAL_FILEKIND_H

#include "vyl/filekind.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* "definekind" name [@parent kind] [@showextension 0|1] [@folder name]. */
t_kernel_err filekind_define(t_object *receiver, t_symbol *selector, long argc, t_atom *argv);
long filekind_getname_fromfilename(const char *name, t_fourcc type, t_symbol **kind);
/* Every kind name, sorted, in a new block the caller frees. */
void filekind_getnames(long *count, t_symbol ***names);
t_symbol *filekind_geticonfileforname(t_symbol *kind);
void filekind_dump(void);
/* Gives the application object's class "definekind" and "dumpkinds". */
void filekind_vylclass(t_class *c);
/* Whether names of the kind are shown with their suffix (-1: no kind). */
long filekind_getshowextension(t_symbol *kind);

VYL_EXTERN_C_END

#endif
