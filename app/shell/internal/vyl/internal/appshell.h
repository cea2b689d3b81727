/*
 * The internal side of vyl/appshell.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_APPSHELL_H
#define VYL_INTERNAL_APPSHELL_H

#include "vyl/appshell.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Set while the application is quitting. */
extern char g_vyl_quit;

/* Releases the overdrive lock that switching tracing on took. */
void vyl_unlockoverdrive(void);
/* 1 while tracing holds the overdrive lock. */
long vyl_overdrivelocked(void);

VYL_EXTERN_C_END

#endif
