/*
 * Collectives: one ".vyf" file (or a block of memory) holding the
 * patchers, text files, externals, folders and other files a program
 * needs.  An opened collective is mounted as a volume: its positive path
 * id finds, types and opens the files inside it like those of a folder.
 * Main thread only.
 */
#ifndef VYL_XPCOLL_H
#define VYL_XPCOLL_H

#include "vyl/atom.h"
#include "vyl/fileformat.h"
#include "vyl/sysfile.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct _xpcoll t_xpcoll;

/* Opens the collective file of the folder and mounts it; with load set its
   patchers are loaded.  NULL after posting why not. */
VYL_EXPORT t_xpcoll *xpcoll_open(const char *name, short path, t_fourcc type, long load, short argc, t_atom *argv);
/* Mounts collective data already open as a memory file, which the
   collective then owns (it stays the caller's when NULL is answered). */
VYL_EXPORT t_xpcoll *xpcoll_opensysfile(const char *name, t_fourcc type, t_filehandle file, long load, short argc,
                                        t_atom *argv);
/* The collective of an open collective holding the name, else (with data
   and a non-zero flag) a new collective in memory holding the data as its
   one entry, closed a minute after its last reference goes. */
VYL_EXPORT t_xpcoll *xpcoll_fromnameddata(t_handle data, long flag, t_symbol *name);
/* Prepares the collective's assets and loads its patchers. */
VYL_EXPORT void xpcoll_load(t_xpcoll *x, short argc, t_atom *argv);
/* Opens the named file (NULL: the main entry) of the volume, or, with no
   collective mounted there, the file of that name on the search path. */
VYL_EXPORT short xpcoll_openfile(const char *name, short volume, t_filehandle *file, short permission);
VYL_EXPORT short xpcoll_getvol(t_xpcoll *x);
VYL_EXPORT void xpcoll_reference(t_xpcoll *x);
VYL_EXPORT void xpcoll_dereference(t_xpcoll *x);
/* Each loaded entry goes to fn(client, collective, loaded) instead of being
   shown. */
VYL_EXPORT void xpcoll_setclientcallback(t_xpcoll *x, t_object *client, method fn);

VYL_EXTERN_C_END

#endif
