/*
 * What the project library needs of the start-up above it, filled in at
 * start-up: loading a patcher file of an item, handing any other item to
 * the text editor, the file types that open as patchers (each left empty
 * opens nothing), the properties of an external's class file (empty:
 * none), whether unpacked archives open, and the conflicts of a frozen
 * device's collective that its conflict window shows.
 */
#ifndef VYL_INTERNAL_PROJECTS_HOOKS_H
#define VYL_INTERNAL_PROJECTS_HOOKS_H

#include <stdint.h>

#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One conflict of a collective: an entry whose file on disk differs. */
typedef struct project_conflict {
    t_symbol *name;
    uint32_t type;
    uint32_t date, size;         /* of the device's version (seconds since 1904) */
    short diskfolder;            /* where the disk's version lies */
    uint32_t diskdate, disksize; /* of the disk's version */
    long action;                 /* PROJECT_CONFLICT_* */
} t_project_conflict;

/* What the collective's merge does with a conflicting file. */
enum { PROJECT_CONFLICT_UNDECIDED = 0, PROJECT_CONFLICT_USEDEVICE = 2, PROJECT_CONFLICT_USEDISK = 3 };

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
    /* A collective's conflicts in its entry order: their number, the
       index-th (from 0) into *out (0, or -1 past the end), setting its
       merge action, and opening a file as a document once (the window
       already open from it, else a new one; folder 0: the collective's
       own volume).  Empty: no conflicts. */
    long (*collective_numconflicts)(t_object *collective);
    long (*collective_conflict)(t_object *collective, long index, t_project_conflict *out);
    void (*collective_setmergeaction)(t_object *collective, long index, long action);
    t_object *(*collective_open)(t_object *collective, const char *name, short folder, uint32_t type);
} t_projects_hooks;

extern t_projects_hooks g_projects_hooks;

#ifdef __cplusplus
}
#endif

#endif
