/*
 * The dialogs that are the editor's own windows: the box editor, and the
 * windows it gives the shell's dialogs (vyl/internal/jdialog.h).
 */
#ifndef VYL_INTERNAL_EDITOR_DIALOGS_H
#define VYL_INTERNAL_EDITOR_DIALOGS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Edits text in a window over the box (view null: the patcher's first
   view); single line with flag bit 0.  0 with the edited text in *result
   (a new block, when result is given) on OK; -1 on Cancel, without a view
   or component, or while dialogs are suppressed. */
long jdialog_boxeditorwindow(t_object *box, t_object *view, const char *text, const char *label, long flags,
                             char **result);

/* Gives the shell's dialogs their windows and the files layer its text
   question. */
void editor_install_dialogs(void);

VYL_EXTERN_C_END

#endif
