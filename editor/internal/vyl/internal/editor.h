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

VYL_EXTERN_C_END

#endif
