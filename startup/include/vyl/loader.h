/*
 * The file loaders: the load state (whether the outermost load is running,
 * the suspension of load bangs, the recursion list and the nesting depth,
 * the protected-load flag), the low-level load of a file of a known type,
 * the entry points that find a file, decide its type and open it, and the
 * patcher files in JSON with their cache of parsed documents.  While load
 * bangs are suspended, patchers made wait in the load-bang queue; the last
 * resume outside a load sends their load bangs.  Main thread only.
 */
#ifndef VYL_LOADER_H
#define VYL_LOADER_H

#include "vyl/fileformat.h"
#include "vyl/types.h"

struct dictionary;

VYL_EXTERN_C_BEGIN

/* Suspends load bangs; the first suspension empties the load-bang queue.
   Suspensions nest. */
VYL_EXPORT void loadbang_suspend(void);
/* Ends one suspension; the last one, outside a load, runs the queued load
   bangs.  A resume without a suspension posts "loadbang_resume: not
   suspended" and changes nothing. */
VYL_EXPORT void loadbang_resume(void);
/* Non-zero while load bangs are suspended. */
long loadbang_suspended(void);

/* The in-load flag: set while the outermost low-level load runs. */
void loader_setinload(char on);
char loader_inload(void);

/* ---- Load state ---- */

/* Loads nest at most this deep (abstractions in abstractions ...); a
   deeper load is refused with an error of its own.  It stays below the
   patchers' own bound on nested documents, which counts the subpatchers of
   every file being read, so a deep chain of files meets this one first. */
enum { LOADER_MAX_DEPTH = 48 };

/* Load kinds passed to a loaded object's "filename" method. */
enum { LOADER_KIND_JSON = 0, LOADER_KIND_BINARYTEXT = 1, LOADER_KIND_FASTLOAD = 2, LOADER_KIND_TEXT = 0 };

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

/* Ten atoms "#0" ... "#9": the arguments of a file opened without any. */
void crosshatch(t_atom *av);

/* ---- Low level and entry points ---- */

t_object *lowload_type(char *name, short path, long type, short argc, t_atom *argv, short editorfallback);

VYL_EXPORT t_object *fileload(char *name, short path);
VYL_EXPORT t_object *fileload_type(char *name, short path, long type);
t_object *fileload_unique(char *name, short path, long type, long unique);
t_object *fileload_extended(char *name, short path, long type, short argc, t_atom *argv, short *out);
t_object *primload(char *name, short path);
t_object *primload_type(char *name, short path, long type);
long startupfile(char *name, short path, long type);
VYL_EXPORT t_object *intload(char *name, short path, t_symbol *s, short argc, t_atom *argv, short editorfallback);
t_object *intload_type(char *name, short path, long type, t_symbol *s, short argc, t_atom *argv,
                       short editorfallback);
/* A reader that stands in for the patcher-file loaders of intload_type
   (null: the loaders); tests make whole patchers through it. */
typedef void *(*t_patcherfile_reader)(const char *name, short path, t_fourcc type, short argc, t_atom *argv);
void loader_setpatcherfilereader(t_patcherfile_reader reader);
VYL_EXPORT t_object *nameload(char *name, short argc, t_atom *argv, short show);
VYL_EXPORT t_object *nameload_unique(char *name, short argc, t_atom *argv, short show, long unique);
VYL_EXPORT t_object *stringload(char *name);
t_object *stringload_unique(char *name, long unique);
/* 1 when the file was handled. */
long dropload(char *name, short path);
/* dropload, also giving the document or object the file became (NULL
   when it made none). */
long dropload_extended(char *name, short path, t_object **opened);
/* The patcher shown by a top-level window of the file, or NULL. */
t_object *loader_findtoplevelwindow(char *name, short path);

/* ---- Patcher files in JSON ---- */

/* True when the file opens and its first 256 bytes hold "\"patcher\"". */
VYL_EXPORT long jpatcher_dictionaryfile_isjpatcher(char *name, short path);
VYL_EXPORT t_object *jpatcher_load(char *name, short path, short argc, t_atom *argv);
VYL_EXPORT t_object *jpatcher_load_namespace(char *name, short path, short argc, t_atom *argv, t_symbol *ns);
VYL_EXPORT t_object *jpatcher_load_frombuffer(char *name, short path, char *buffer, long length, short argc,
                                              t_atom *argv);
VYL_EXPORT t_object *jpatcher_load_frombuffer_namespace(char *name, short path, char *buffer, long length, short argc,
                                                        t_atom *argv, t_symbol *ns);
VYL_EXPORT t_object *jpatcher_load_fromdictionary(char *name, short path, struct dictionary *d, short argc,
                                                  t_atom *argv);
VYL_EXPORT t_object *jpatcher_load_fromdictionary_namespace(char *name, short path, struct dictionary *d, short argc,
                                                            t_atom *argv, t_symbol *ns);
VYL_EXPORT t_object *lowload_jpatcher_frombuffer(char *buffer, long length);
VYL_EXPORT void jpatcher_bulk_load_begin(void);
VYL_EXPORT void jpatcher_bulk_load_end(void);

/* ---- The application object ---- */

/* Makes the application object "vyl" (the thing of the symbol "vyl"),
   which receives what the loaders and start-up files send it. */
void vylapp_initclass(void);
t_object *vylapp_get(void);

VYL_EXTERN_C_END

#endif
