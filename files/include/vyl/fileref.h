/*
 * More of the file references: filling one from a folder and name or from
 * a platform reference (with catalog information already read, when the
 * caller has it), packages, types, the parent folder, and the dates and
 * size cached in the record.
 */
#ifndef VYL_FILEREF_H
#define VYL_FILEREF_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* What the platform's catalog says of an item (dates in file-system
   seconds since 1 January 1904). */
typedef struct fileref_catinfo {
    long isfolder;
    t_fourcc type;
    t_fourcc creator;
    uint64_t created;
    uint64_t modified;
    uint64_t accessed;
    uint64_t size;
} t_fileref_catinfo;

VYL_EXPORT long fileref_frompath(t_fileref *ref, t_pathid path, const char *name);
VYL_EXPORT long fileref_fromfsref(t_fileref *ref, const FSRef *fsref);
VYL_EXPORT long fileref_fromfsref_no_alias_resolution(t_fileref *ref, const FSRef *fsref);
/* info and po may be null; name is stored when given. */
VYL_EXPORT long fileref_fromfsref_catinfo(t_fileref *ref, const FSRef *fsref, const t_fileref_catinfo *info,
                                          const char *name, t_pathobject *po);
VYL_EXPORT long fileref_fromfsref_catinfo_no_alias_resolution(t_fileref *ref, const FSRef *fsref,
                                                              const t_fileref_catinfo *info, const char *name,
                                                              t_pathobject *po);
VYL_EXPORT long fileref_tofsref(const t_fileref *ref, FSRef *out);
VYL_EXPORT long fileref_ispackage(t_fileref *ref);
VYL_EXPORT void fileref_forcepackage(t_fileref *ref, long on);
VYL_EXPORT t_fourcc fileref_getfiletype(t_fileref *ref, long sniff);
VYL_EXPORT t_pathid fileref_getparentpath(t_fileref *ref);
VYL_EXPORT long fileref_getparent(t_fileref *ref, t_pathobject *out);
/* Outputs may be null; every given one is cleared first. */
VYL_EXPORT long fileref_getdatesandsize(t_fileref *ref, uint64_t *modified, uint64_t *accessed, uint64_t *created,
                                        uint64_t *size);
VYL_EXPORT long fileref_getdates(t_fileref *ref, uint64_t *modified, uint64_t *accessed, uint64_t *created);
VYL_EXPORT long fileref_getsize(t_fileref *ref, uint64_t *size);
/* Sets the modification date when given, and the access date when given;
   this platform keeps no settable creation date. */
VYL_EXPORT long fileref_setdates(t_fileref *ref, const uint64_t *modified, const uint64_t *accessed,
                                 const uint64_t *created);

VYL_EXTERN_C_END

#endif
