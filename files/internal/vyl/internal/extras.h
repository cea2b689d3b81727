/*
 * The Extras menu's list of the packages' "extras" folders.  The menu
 * itself comes with the application's menus; the list is kept here so that
 * it follows the installed packages.
 */
#ifndef VYL_INTERNAL_EXTRAS_H
#define VYL_INTERNAL_EXTRAS_H

#include "vyl/linklist.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Replaces the list after the installed packages changed (main thread). */
void extras_update(void);
/* The current list of path ids (made on first use); the list stays owned
   here and is valid until the next update. */
t_linklist *extras_packagefolders(void);

VYL_EXTERN_C_END

#endif
