/*
 * The internal side of vyl/recent.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_RECENT_H
#define VYL_INTERNAL_RECENT_H

#include "vyl/recent.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void recent_init(void);
long recent_initializing(void);
void recent_save(void);
/* The entry of a menu command: 0 for an empty list. */
void *recent_fromcmd(long command);
void *recent_project_fromcmd(long command);

VYL_EXTERN_C_END

#endif
