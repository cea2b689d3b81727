/*
 * What the values layer asks of the layers above it: the JSON text that
 * dictionaries and atom arrays are stored and restored as, and whole files
 * of the path table.  The start-up (startup/startup_hooks.cpp) fills the
 * table with the data and files layers' calls; an empty entry fails
 * (KERNEL_ERR_GENERIC) and leaves everything as it was.
 */
#ifndef VYL_VALUES_HOOKS_H
#define VYL_VALUES_HOOKS_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _values_hooks {
    /* Parses JSON text; *result gets the value (an object the caller owns).
       On failure, when error is not NULL, a description goes into it. */
    t_kernel_err (*json_parse)(const char *text, t_atom *result, char *error, long errorsize);
    /* Frees what json_parse made of a value. */
    void (*json_freeatoms)(long argc, t_atom *argv);
    /* The JSON text of a dictionary or atom array, in a handle the caller owns. */
    t_kernel_err (*json_write)(t_object *value, t_handle *text);
    /* A whole file of a folder of the path table, its bytes in a handle. */
    t_kernel_err (*file_read)(const char *filename, short path, t_handle *bytes);
    /* Makes (or replaces) a text file of the given type; posts the error
       when it cannot be made. */
    t_kernel_err (*file_write_text)(const char *filename, short path, uint32_t type, t_handle text);
    /* The atoms of a message-text buffer, in order (0 while there is one). */
    long (*binbuf_countatoms)(void *binbuf);
    short (*binbuf_getatom)(void *binbuf, long *typeindex, long *valueoffset, t_atom *out);
} t_values_hooks;

VYL_EXTERN_C_END

#endif
