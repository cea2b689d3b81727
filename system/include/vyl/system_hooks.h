/*
 * What the system layer asks of the layers above it: where it reports a
 * caller's mistake.  The start-up (startup/startup_hooks.cpp) points it at
 * the kernel's error posting; while it is empty, reports go to the system
 * log.
 */
#ifndef VYL_SYSTEM_HOOKS_H
#define VYL_SYSTEM_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _system_hooks {
    /* Reports a caller's mistake, one line of text. */
    void (*error)(const char *text);
} t_system_hooks;

VYL_EXTERN_C_END

#endif
