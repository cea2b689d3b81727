/*
 * The file dialogs: open a file, save a file, choose a folder.  Each
 * answers 0 when the user confirmed and non-zero when cancelled.  A dialog
 * key set with dialog_setkey (vyl/dialogpaths.h) before a dialog makes it
 * start in the folder last chosen under that key and remember the new one.
 * Main thread only: the panels are modal.
 */
#ifndef VYL_DIALOGS_H
#define VYL_DIALOGS_H

#include "vyl/fileformat.h"
#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* numtypes 0 lets every file be chosen; name receives the file's name,
   path its folder, type its type (from its suffix). */
VYL_EXPORT short open_dialog(char *name, short *path, t_fourcc *type, const t_fourcc *typelist, short numtypes);
/* name holds the default name on entry and the chosen one on return. */
VYL_EXPORT short saveasdialog_extended(char *name, short *path, t_fourcc *type, const t_fourcc *typelist,
                                       short numtypes);
/* The legacy save dialog: 'TEXT' only, or with compact given, 'vylb' and
   'TEXT' (compact non-zero preselects 'vylb' and becomes 2 when it was
   chosen, else 0). */
VYL_EXPORT short saveas_dialog(char *name, short *path, short *compact);
/* Keyed 'fold': starts where the previous one ended. */
VYL_EXPORT short getfolder(short *path);

VYL_EXPORT void open_promptset(const char *text);
VYL_EXPORT void open_messageset(const char *text);
VYL_EXPORT void saveas_promptset(const char *text);
VYL_EXPORT void saveas_messageset(const char *text);
/* The next save dialog's folder: taken when forced, or when the option
   "setdlgtofilepath" is on (the default). */
VYL_EXPORT void saveasdialog_pathset(short path, short force);
VYL_EXPORT void saveas_autoextension(char flag);
VYL_EXPORT void saveas_setselectedtype(t_fourcc type);

#ifdef __cplusplus
}
#endif

#endif
