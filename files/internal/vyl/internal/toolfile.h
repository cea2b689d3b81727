/*
 * The internal side of vyl/toolfile.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_TOOLFILE_H
#define VYL_INTERNAL_TOOLFILE_H

#include "vyl/toolfile.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class "toolfile"; made once, also on first use. */
void toolfile_initclass(void);

VYL_EXTERN_C_END

#endif
