/*
 * What the application shell asks of the layers above it, which the
 * start-up (startup/startup_hooks.cpp) fills: the reply outlet of the
 * "thispatcher" object whose message is being handled on the calling
 * thread, out of which a window object answers the old "window" queries,
 * and the opening of a file as if dropped on the application, which views
 * that take file drops use.  While an entry is empty those queries answer
 * nothing and drops open nothing.
 */
#ifndef VYL_INTERNAL_APPSHELL_HOOKS_H
#define VYL_INTERNAL_APPSHELL_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _appshell_hooks {
    /* The outlet, or NULL outside a forwarded message. */
    void *(*thispatcher_outlet)(void);
    /* Opens a file of a folder as if dropped on the application. */
    long (*dropload)(char *name, short path);
} t_appshell_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_appshell_hooks g_appshell_hooks;

VYL_EXTERN_C_END

#endif
