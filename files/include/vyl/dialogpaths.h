/*
 * Remembered dialog folders: the folder last chosen under each
 * four-character dialog key, kept for the run and across runs in the text
 * preference file "vyldialogpaths.txt" (lines "vyl setdialogpath key path;").
 */
#ifndef VYL_DIALOGPATHS_H
#define VYL_DIALOGPATHS_H

#include "vyl/fileformat.h"
#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Main start-up: reads "vyldialogpaths.txt". */
VYL_EXPORT void fileutils_savedialogpath(t_fourcc key, short path, char cancelled);
/* 0 with the folder remembered under the key, -1 when it has none. */
VYL_EXPORT short fileutils_getdialogpath(t_fourcc key, short *path);
/* The key of the next dialog (0 for none); the dialogs clear it after use. */
VYL_EXPORT void dialog_setkey(t_fourcc key);

#ifdef __cplusplus
}
#endif

#endif
