/*
 * The templates menu: the patcher files of the "templates" folder of
 * every package, each name listed once (the first folder's file wins),
 * each folder watched so the menu follows its changes.
 */
#ifndef VYL_INTERNAL_TEMPLATES_MENU_H
#define VYL_INTERNAL_TEMPLATES_MENU_H

#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"

VYL_EXTERN_C_BEGIN

/* Fills the menu of the command with the templates. */
void templates_enumerate(t_jmenu *menu, t_jcommand *command);
/* The file behind a menu id of the last filling; non-zero when none. */
t_kernel_err templates_menufile(long id, char *name, short *path);
/* The command that filled the menu last watches the folder too (the
   user's "Templates" folder once it is made). */
void templates_menu_watchfolder(short folder);

VYL_EXTERN_C_END

#endif
