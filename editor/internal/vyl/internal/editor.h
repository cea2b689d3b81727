/*
 * The editor's start-up: the patcher editor draws what the document model
 * below it only records, so it gives the box classes of those layers their
 * look.
 */
#ifndef VYL_INTERNAL_EDITOR_H
#define VYL_INTERNAL_EDITOR_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Gives the placeholder box "juibogus" its "paint" method, once; the box
   classes must be made first (startup_kernel). */
void editor_init(void);
/* Gives the text field the drawing interface's fonts and text layouts
   (editor_init does it too). */
void editor_install_text_drawing(void);

VYL_EXTERN_C_END

#endif
