/*
 * The internal side of vyl/post.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_POST_H
#define VYL_INTERNAL_POST_H

#include "vyl/post.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

extern char g_vyl_mirrortoconsole;

void warn(const char *fmt, ...) VYL_PRINTF(1, 2);
void bug(const char *fmt, ...) VYL_PRINTF(1, 2);

VYL_EXTERN_C_END

#endif
