/*
 * What the application shell asks of the layers above it, which the
 * start-up (startup/startup_hooks.cpp) fills: the reply outlet of the
 * "thispatcher" object whose message is being handled on the calling
 * thread, out of which a window object answers the old "window" queries,
 * the opening of a file as if dropped on the application, which views
 * that take file drops use, and the type lists of file-type groups that
 * folder menus list, which the object classes keep.  While an entry is
 * empty those queries answer nothing, drops open nothing and a listing by
 * type lists nothing.
 */
#ifndef VYL_INTERNAL_APPSHELL_HOOKS_H
#define VYL_INTERNAL_APPSHELL_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { APPSHELL_TYPELIST_MAX = 15 };

typedef struct _appshell_hooks {
    /* The outlet, or NULL outside a forwarded message. */
    void *(*thispatcher_outlet)(void);
    /* Opens a file of a folder as if dropped on the application. */
    long (*dropload)(char *name, short path);
    /* The four-character types of the groups in mask, at most
       APPSHELL_TYPELIST_MAX, and their count. */
    void (*typelist_make)(uint32_t *types, long mask, short *count);
} t_appshell_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_appshell_hooks g_appshell_hooks;

VYL_EXTERN_C_END

#endif
