/*
 * The internal side of vyl/external.h: loading external object bundles
 * and reading the properties they describe themselves with.  Main thread
 * only.
 */
#ifndef VYL_INTERNAL_EXTERNAL_H
#define VYL_INTERNAL_EXTERNAL_H

#include "vyl/external.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Refuses old code-fragment externals, with a message while set (1 at
   start; the application object's "disablecfmobjects"). */
extern char g_vyl_nocfmload;

/* Loads the external file (a ".vyo" bundle or shared library) and runs its
   entry function, which registers its classes; 0 when loaded, else -1
   after posting why (once per file in a main-thread pass). */
short external_load(char *filename, short path, t_symbol **classname);
/* The same, once the file is known to be a bundle; `memory` images are
   not supported. */
short external_bundleload(void *memory, char *filename, char *classname, short path);
/* Whether the file failed in the current main-thread pass; marking one,
   which queues the clearing on the main thread; the clearing. */
short external_loadfailcheck(short path, char *filename);
void external_loadfailset(short path, char *filename);
void external_loadfailclear(void);

/* ---- Bundle properties ("WuzObjectProperties" of the property list) ---- */
/* The value of the key for the bundle file (found by name when path is 0),
   or null; read once per file name and kept. */
t_symbol *classfilename_getproperty_forfile(t_symbol *filename, short path, t_symbol *key);
t_symbol *classfilename_getproperty(t_symbol *filename, t_symbol *key);
/* Posts "<file>: non-factory external" for each external bundle in the
   folder and its subfolders that is not marked "wuzfactoryexternal" "yes". */
void externals_report_nonfactory(short folder);
/* Fills the table (key symbol -> value symbol): 0, or -1 when the file is
   not found, the path is 0 (for the second), or it has no property list. */
long classfilename_readproperties(t_symbol *filename, short path, struct hashtab *table);
long classfilename_doreadproperties(t_symbol *filename, short path, struct hashtab *table);
/* A factory external ("wuzfactoryexternal" "yes") of another version than
   the application's: 1 newer, -1 older (posting two lines with `report`);
   0 when it is not one, cannot be read, or has the application's. */
long classfilename_verify_version(const char *filename, short path, const char *displayname, long report);

/* The application's version, "8.1.11", and packed as 0x81B. */
const char *vyl_versionstring(void);
long vyl_versionpacked(void);

VYL_EXTERN_C_END

#endif
