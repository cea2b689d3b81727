/*
 * What the data layer asks of the layers above it: the loader of old
 * table files, which belongs to the built-in objects, and the alerts of
 * the shell, which the dictionary editor asks with.  The start-up
 * (startup/startup_hooks.cpp) fills it; while it is empty, a table file
 * loads as no object.
 */
#ifndef VYL_INTERNAL_DATA_HOOKS_H
#define VYL_INTERNAL_DATA_HOOKS_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _data_hooks {
    /* The object an old table file's values make (NULL: none). */
    void *(*table_fromhandle)(t_handle values, long count);
    /* An alert on the window (or on its own) with up to three buttons:
       1 for the first, 3 for the second, 2 for the third; NULL: none. */
    short (*advise_explain)(t_object *window, const char *message, const char *explanation, const char *button1,
                            const char *button2, const char *button3);
} t_data_hooks;


/* The one table; entries are set at start-up, before other threads run. */
extern t_data_hooks g_data_hooks;

/* Loads an old table file's values through the hook. */
void *data_table_fromhandle(t_handle values, long count);

VYL_EXTERN_C_END

#endif
