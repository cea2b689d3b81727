/*
 * The internal side of vyl/loader.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LOADER_H
#define VYL_INTERNAL_LOADER_H

#include "vyl/loader.h"
#include "vyl/sysfile.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Suspends load bangs; the first suspension empties the load-bang queue.
   Suspensions nest. */
/* Non-zero while load bangs are suspended. */
long loadbang_suspended(void);

/* The next block of a device file from the file position, of the tag in
   *type (0: any); its tag, size and data (a new block, the caller's).  0,
   or -1 when the file ends first or the block is larger than the bytes
   left. */
long loader_loadavyd_nextblock_oftype(t_filehandle file, unsigned long *type, unsigned long *size, t_handle *data);

/* The in-load flag: set while the outermost low-level load runs. */
void loader_setinload(char on);
char loader_inload(void);

/* ---- Load state ---- */
/* Set while a file from a mounted collective or from memory loads. */
extern char g_vyl_no_unlock;
/* Patcher files being read and made now. */
extern int64_t g_jpatcher_loaddepth;

/* When no low-level load runs: empties the load-bang queue unless load
   bangs are suspended and sets the in-load flag.  Answers 1 when a load
   was running already (this one is nested), else 0. */
long loader_begin_outermost(void);
void loader_setprotected(char on);
/* The end of every low-level load: an outermost one sends the result's
   load bangs (unless suspended). */
void lowload_postload(t_object *result, long nested);

long loader_setdisablesetoldreadatom(long off);
long loader_getdisablesetoldreadatom(void);
void loader_startrecursecheck(void);
/* 1 when the name is being loaded already; else appends it, 0. */
long loader_checkrecurse(const char *name);
void loader_collapserecurse(void);
/* Loads running inside each other now. */
long loader_nesting(void);

/* ---- Low level and entry points ---- */
t_object *lowload_type(char *name, short path, long type, short argc, t_atom *argv, short editorfallback);

t_object *fileload_unique(char *name, short path, long type, long unique);
t_object *primload_type(char *name, short path, long type);
long startupfile(char *name, short path, long type);
t_object *intload_type(char *name, short path, long type, t_symbol *s, short argc, t_atom *argv,
                       short editorfallback);
void loader_setpatcherfilereader(t_patcherfile_reader reader);
t_object *stringload_unique(char *name, long unique);
/* 1 when the file was handled. */
long dropload(char *name, short path);
/* dropload, answering instead whether the file opened in what it opens
   in (a patcher window, a text window, an external's classes, a mounted
   collective, a project, a lesson): 1, or 0 when it failed or nothing
   opens it; also gives the document or object the file became (a
   collective: the mounted collective; NULL when it made none). */
long dropload_extended(char *name, short path, t_object **opened);
/* The Open command: the open dialog, then the chosen file is opened,
   shown and added to the recent files; a cancelled dialog does nothing. */
void menuload(void);
/* Records in the activity calendar that the user opened the file, of the
   kind "document", "helpfile", ... */
void loader_record_opened(const char *name, short path, t_fourcc type, const char *kind);
/* The patcher shown by a top-level window of the file, or NULL. */
t_object *loader_findtoplevelwindow(char *name, short path);
/* Opens the file unless a window shows it already, which then comes
   forward; the patcher, or null. */
t_object *onecopy_fileload(char *name, short path);

/* ---- The application object ---- */
/* Makes the application object "vyl" (the thing of the symbol "vyl"),
   which receives what the loaders and start-up files send it. */
void vylapp_initclass(void);
t_object *vylapp_get(void);

VYL_EXTERN_C_END

#endif
