/*
 * Folders by path id.  Every folder the system names gets a path id: a
 * negative id is a slot of the path table, which keeps one path object per
 * folder for the whole run; 0 is the current default folder; a positive id
 * is a mounted collective, which the path table never serves.  A file is
 * named by a path id and a file name.
 */
#ifndef VYL_PATHOBJECT_H
#define VYL_PATHOBJECT_H

#include "vyl/fileformat.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef short t_pathid;

enum { MAX_PATH_CHARS = 2048 };

/* The file system's identity of a file or folder: it survives renames.
   Copied as a whole; its bytes are private to the file layer. */
typedef struct fsref {
    unsigned char hidden[80];
} FSRef;

/* One folder.  A record with path id 0 is a probe not yet in the table. */
typedef struct pathobject {
    t_pathid po_path;
    FSRef po_ref;
    char po_name[MAX_PATH_CHARS]; /* full POSIX path in form NFC; empty until needed */
    t_symbol *po_key;             /* the name lower-cased and reversed; null while the name is empty */
} t_pathobject;

/* A file or folder on disk, with what has been learnt about it. */
enum { FILEREF_FOLDER = 1, FILEREF_FORCEPACKAGE = 2, FILEREF_TYPEKNOWN = 4 };

typedef struct fileref {
    long fr_flags;
    t_pathid fr_path;   /* parent folder, 0 until learnt */
    FSRef fr_ref;
    t_symbol *fr_name;  /* last component, filled on demand */
    t_fourcc fr_type;
    t_fourcc fr_creator;
    char fr_package;    /* 0 not asked, 1 a package, 2 not a package */
    uint64_t fr_created; /* seconds since 1 January 1904, UTC; 0: nothing cached */
    uint64_t fr_modified;
    uint64_t fr_accessed;
    uint64_t fr_size;
} t_fileref;

/* Path ids. */
VYL_EXPORT short path_frompathname(const char *name, t_pathid *path, char *filename);
VYL_EXPORT short path_frompotentialpathname(const char *name, t_pathid *path, char *filename);
VYL_EXPORT short path_topotentialname(t_pathid path, const char *filename, char *out, short check);
VYL_EXPORT short path_topathname(t_pathid path, const char *filename, char *out);
VYL_EXPORT short path_getname(t_pathid path, char *name, t_pathid *parent);
VYL_EXPORT short path_getpath(t_pathid path, const char *name, t_pathid *out);
VYL_EXPORT t_pathid path_fromfsref(const FSRef *ref);
VYL_EXPORT short path_tofsref(t_pathid path, const char *filename, FSRef *ref);

/* File references. */
VYL_EXPORT long fileref_fromstring(t_fileref *ref, const char *text);
VYL_EXPORT long fileref_fromstring_no_alias_resolution(t_fileref *ref, const char *text);
VYL_EXPORT long fileref_getname(t_fileref *ref, char *out);
VYL_EXPORT long fileref_isfolder(t_fileref *ref);

VYL_EXTERN_C_END

#endif
