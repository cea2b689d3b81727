/*
 * The icons of file kinds, read from the "fileicons" folder of the
 * application's "interfaces" folder and kept for the run.
 */
#ifndef VYL_INTERNAL_FILEKIND_ICONS_H
#define VYL_INTERNAL_FILEKIND_ICONS_H

#include "vyl/jgraphics_types.h"

VYL_EXTERN_C_BEGIN

/* The kind's icon with one reference for the caller: the kind's own icon
   file (cached), else "<kind>_icon.png", else "bogus_icon.png" for no
   name; null when none loads. */
t_jsurface *filekind_nametoicon(t_symbol *kind);

VYL_EXTERN_C_END

#endif
