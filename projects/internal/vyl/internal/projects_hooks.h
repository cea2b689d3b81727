/*
 * What the project library needs of the start-up above it, filled in at
 * start-up: loading a patcher file of an item, handing any other item to
 * the text editor, the file types that open as patchers (each left empty
 * opens nothing), the properties of an external's class file (empty:
 * none), and whether unpacked archives open.
 */
#ifndef VYL_INTERNAL_PROJECTS_HOOKS_H
#define VYL_INTERNAL_PROJECTS_HOOKS_H

#include <stdint.h>

#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct projects_hooks {
    /* Loads the file as a patcher of the type; the patcher or null. */
    t_object *(*fileload)(char *name, short path, uint32_t type);
    /* Opens the file in the text editor. */
    void (*open_in_editor)(const char *name, short path);
    /* The types that open as patchers, devices and snippets (room for
       16); the count in *count. */
    void (*patcher_types)(uint32_t *types, short *count);
    /* A property of an external's class file ("wuzfactoryexternal", ...);
       null when it has none. */
    t_symbol *(*external_property)(t_symbol *name, short path, t_symbol *key);
    /* Whether an unpacked archive's project opens (the application's
       "openvylzip"); empty: it does. */
    long (*opens_archives)(void);
    /* The open panel for several files, starting in the folder: each chosen
       file is given to take; 1 when cancelled.  Empty: always cancelled. */
    long (*choose_files)(short startfolder, void (*take)(void *context, const char *name, short path), void *context);
    /* Sets a menu command's check mark.  Empty: none shown. */
    void (*command_setstate)(t_symbol *name, long state);
    /* The collective writer: begin answers the collective being written
       into the file of the folder, or null; add copies one file into it
       (0 done); end writes and frees it (0 done).  Empty: none is built. */
    t_object *(*collective_begin)(const char *name, short folder);
    long (*collective_add)(t_object *collective, const char *name, short folder);
    long (*collective_end)(t_object *collective);
} t_projects_hooks;

extern t_projects_hooks g_projects_hooks;

#ifdef __cplusplus
}
#endif

#endif
