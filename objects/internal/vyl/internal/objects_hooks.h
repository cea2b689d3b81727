/*
 * What the built-in objects ask of the start-up's class factory, which
 * links them: the loader of a name the creator "#N" has no constructor
 * for.  The start-up (startup/startup_hooks.cpp) fills the table; while it
 * is empty, such a name gets an error and no object.
 */
#ifndef VYL_INTERNAL_OBJECTS_HOOKS_H
#define VYL_INTERNAL_OBJECTS_HOOKS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _objects_hooks {
    /* Loads the class or abstraction of that name and makes an object of
       it with the arguments; NULL when there is none. */
    void *(*newload)(t_symbol *s, long argc, t_atom *argv);
} t_objects_hooks;

/* The one table; entries are set at start-up, before other threads run. */
extern t_objects_hooks g_objects_hooks;

VYL_EXTERN_C_END

#endif
