/*
 * The "bpatcher" box: a box that shows a patcher inside its rectangle,
 * loaded from a patcher file found by name or embedded in the enclosing
 * patcher's file.  Files are loaded by the start-up's loader, reached
 * through hooks it fills.
 */
#ifndef VYL_INTERNAL_JBPATCHER_H
#define VYL_INTERNAL_JBPATCHER_H

#include "vyl/fileformat.h"
#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct dictionary;

typedef struct jbpatcher_hooks {
    /* Loads a patcher file with arguments already padded; null on failure. */
    t_object *(*load)(char *name, short path, long type, short argc, t_atom *argv);
    /* The patcher-like file types (a list of TYPELIST_MAX entries). */
    void (*patcher_types)(t_fourcc *types, short *count);
    void (*loadbang_suspend)(void);
    void (*loadbang_resume)(void);
    /* Opens a patcher file as a document of its own; null on failure. */
    t_object *(*open)(char *name, short path);
} t_jbpatcher_hooks;
void jbpatcher_set_hooks(const t_jbpatcher_hooks *hooks);

void jbpatcher_initclass(void);
void jbpatcher_setpatcher(t_object *x, t_object *patcher);
void jbpatcher_doreplace(t_object *x, t_symbol *name, long saveundo);
void jbpatcher_fromdictionary(t_object *x, struct dictionary *d);
/* In extract mode: the inner patcher of the loaded file's first embedded
   bpatcher (the loaded patcher is kept as its wrapper), else the loaded
   patcher itself. */
t_object *jbpatcher_extract(t_object *x, t_object *loaded);

#ifdef __cplusplus
}
#endif

#endif
