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
#include "vyl/memory.h"
#include "vyl/types.h"

struct dictionary;
struct hashtab;

VYL_EXTERN_C_BEGIN

/* Suspends load bangs; the first suspension empties the load-bang queue.
   Suspensions nest. */
VYL_EXPORT void loadbang_suspend(void);
/* Ends one suspension; the last one, outside a load, runs the queued load
   bangs.  A resume without a suspension posts "loadbang_resume: not
   suspended" and changes nothing. */
VYL_EXPORT void loadbang_resume(void);

/* ---- Load state ---- */

/* Loads nest at most this deep (abstractions in abstractions ...); a
   deeper load is refused with an error of its own.  It stays below the
   patchers' own bound on nested documents, which counts the subpatchers of
   every file being read, so a deep chain of files meets this one first. */
enum { LOADER_MAX_DEPTH = 48 };

/* Load kinds passed to a loaded object's "filename" method. */
enum { LOADER_KIND_JSON = 0, LOADER_KIND_BINARYTEXT = 1, LOADER_KIND_FASTLOAD = 2, LOADER_KIND_TEXT = 0 };

/* Ten atoms "#0" ... "#9": the arguments of a file opened without any. */
VYL_EXPORT void crosshatch(t_atom *av);

/* ---- Low level and entry points ---- */

VYL_EXPORT t_object *fileload(char *name, short path);
VYL_EXPORT t_object *fileload_type(char *name, short path, long type);
VYL_EXPORT t_object *fileload_extended(char *name, short path, long type, short argc, t_atom *argv, short *out);
VYL_EXPORT t_object *intload(char *name, short path, t_symbol *s, short argc, t_atom *argv, short editorfallback);
/* A reader that stands in for the patcher-file loaders of intload_type
   (null: the loaders); tests make whole patchers through it. */
typedef void *(*t_patcherfile_reader)(const char *name, short path, t_fourcc type, short argc, t_atom *argv);
VYL_EXPORT t_object *nameload(char *name, short argc, t_atom *argv, short show);
VYL_EXPORT t_object *nameload_unique(char *name, short argc, t_atom *argv, short show, long unique);
VYL_EXPORT t_object *stringload(char *name);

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

/* Device files. */
/* The kind of the device file (recorded as "avydtype" inside a device
   load) and its patcher block in *patcherdata (the caller's); 0, or -1
   when the file does not open or has no patcher block after its kind. */
VYL_EXPORT long loader_loadavyd_tohandle(char *name, short path, t_handle *patcherdata);
/* The patcher of a device's patcher block: JSON text, or a frozen device
   whose collective holds it; the prototype (NULL: a new one) starts the
   patcher's extension record.  NULL when refused or broken. */
VYL_EXPORT t_object *lowload_jpatcher_fromavyd_data(t_symbol *name, char *data, long size,
                                                    struct hashtab *prototype);

VYL_EXTERN_C_END

#endif
