/*
 * Questions put to the user in modal dialogs: a line of text, and the
 * record each chosen item gets from the dialogs that choose several files
 * and folders at once.  Main thread only.
 */
#ifndef VYL_JDIALOG_H
#define VYL_JDIALOG_H

#include <stddef.h>

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* One chosen item: its folder's path id, its file name (empty for a
   folder) and its type ('fold' for a folder). */
typedef struct _jdialog_multi_selection {
    int16_t path;
    char name[514];
    uint32_t type;
} t_jdialog_multi_selection;

#ifdef __cplusplus
static_assert(offsetof(t_jdialog_multi_selection, name) == 2, "the name follows the path id");
static_assert(offsetof(t_jdialog_multi_selection, type) == 516, "the type follows the name");
static_assert(sizeof(t_jdialog_multi_selection) == 520, "records are 520 bytes");
#endif

/* Asks message with text as the answer's start: 1 for the default button
   (the typed text in *result, a new block for sysmem_freeptr), 2 for "No",
   0 otherwise; 0 at once while dialogs are suppressed. */
VYL_EXPORT long jdialog_showtext(const char *message, const char *text, long flags, char **result);

VYL_EXTERN_C_END

#endif
