/*
 * The File Preferences window: a table of numbered search-path slots (of
 * the system's own table, or of a client object answering the slot
 * messages) with the commands that add, remove and list them.
 */
#ifndef VYL_INTERNAL_FILEPREFERENCES_H
#define VYL_INTERNAL_FILEPREFERENCES_H

#include <vector>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers "filepreferences" and "fpviewer". */
void filepreferences_initclass(void);
/* Shows the window of a "filepreferences" object, building it on first
   use; rows and commands are refreshed. */
void filepreferences_doshow(t_object *fp);
/* Makes the table's rows match the client's row count. */
void filepreferences_updatepaths(t_object *fp);
/* The window's table box, or null before it is shown. */
t_object *filepreferences_viewer(t_object *fp);

VYL_EXTERN_C_END

/* Removes the slots (the "removepath" command on the selected rows). */
void filepreferences_removeslots(t_object *fp, const std::vector<long> &slots);

#endif
