/*
 * The start-up's side of the plug-in host: registering "jpluginwrapper" and
 * "jpluginwrapper_editorview".  The plug-in formats are made when a wrapper
 * first needs them.
 */
#ifndef VYL_INTERNAL_JPLUGINWRAPPER_H
#define VYL_INTERNAL_JPLUGINWRAPPER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void jpluginwrapper_initclass(void);

VYL_EXTERN_C_END

#endif
