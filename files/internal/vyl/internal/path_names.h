/*
 * The internal side of vyl/path_names.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PATH_NAMES_H
#define VYL_INTERNAL_PATH_NAMES_H

#include "vyl/path_names.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

short pathname_fromfsref(t_pathid *path, char *name, const FSRef *ref);

/* The hook that the package layer fills at start-up: the folder of a
   package by name (no regard to case; 0 when none). */
void path_setpackagelookup(t_package_lookup lookup);
/* The folder of an installed package through that hook; 0 when none. */
t_pathid path_packagefolder(t_symbol *name);

void path_normalize(char *name, char separator);
long path_lastname(const char *name, char *out);
void path_namefrompathname(const char *name, char *out);
void path_finalseparator(char *name, long style);
void path_concat(char *dst, const char *folder, const char *name, char separator);
void path_sanitizeplugname(const char *in, char *out);
void path_desanitizeplugname(const char *in, char *out);
short path_tourl(const char *name, char *url);
/* The POSIX form of a file's name in UTF-16, newly allocated, and back. */
short path_topotentialunicodename(t_pathid path, const char *name, unsigned short **text, long *length);
short path_fromunicodepathname(const unsigned short *text, t_pathid *path, char *name, long mustexist);
long FSRefMakePathFormC(const FSRef *ref, char *buffer, long size);
void locatefile_conformname(char *name);

VYL_EXTERN_C_END

#endif
