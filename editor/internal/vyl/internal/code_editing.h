/*
 * The editor's text windows and code boxes: installs the text window's
 * frame and the services it names (see vyl/internal/jed_hooks.h) before
 * the classes are made.  Main thread, once, before other threads run.
 */
#ifndef VYL_INTERNAL_CODE_EDITING_H
#define VYL_INTERNAL_CODE_EDITING_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void code_editing_install(void);

VYL_EXTERN_C_END

#endif
