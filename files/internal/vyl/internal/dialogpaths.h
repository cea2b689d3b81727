/*
 * The internal side of vyl/dialogpaths.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_DIALOGPATHS_H
#define VYL_INTERNAL_DIALOGPATHS_H

#include "vyl/dialogpaths.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Main start-up: reads "vyldialogpaths.txt". */
void fileutils_init(void);
/* The "setdialogpath" message: remembers the folder when the name resolves to one. */
void fileutils_setdialogpath(t_symbol **key, t_symbol **pathname);
/* Main shutdown: writes every remembered, not cancelled folder that still has a name. */
void fileutils_saveprefs(void);
t_fourcc dialog_getkey(void);

VYL_EXTERN_C_END

#endif
