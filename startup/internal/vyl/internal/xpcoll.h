/*
 * The internal side of vyl/xpcoll.h: the collective and entry records,
 * the writer and reader of the chunk format, the registry of mounted
 * volumes and what the file layer asks of a positive path id.
 */
#ifndef VYL_INTERNAL_XPCOLL_H
#define VYL_INTERNAL_XPCOLL_H

#include "vyl/xpcoll.h"
#include "vyl/clock.h"
#include "vyl/object.h"
#include "vyl/pathcache.h"

#ifdef __cplusplus
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

/* Entry flags. */
enum : uint64_t {
    XPCENTRY_LOAD = 0x1,
    XPCENTRY_HIDDEN = 0x2,
    XPCENTRY_FROMRESOURCE = 0x4,
    XPCENTRY_EXTRACT = 0x8,
    XPCENTRY_MAIN = 0x10,
    XPCENTRY_LOWPRIORITY = 0x20
};

enum { XPCOLL_MEMORY_PATH = 32767, XPCOLL_MAX_NAME = 511 };

/* What is done with an entry when a collective is merged with the disk. */
enum {
    XPCENTRY_ACTION_UNKNOWN = 0,
    XPCENTRY_ACTION_NONE = 1,          /* the disk file is the same, or the entry is left out */
    XPCENTRY_ACTION_USECOLLECTIVE = 2, /* written to disk */
    XPCENTRY_ACTION_USEDISK = 3        /* the disk file kept, the collective's version set aside */
};

typedef struct _xpcentry {
    t_xpcoll *e_collective;
    t_symbol *e_key; /* the name in ASCII lower case; lookups compare it */
    uint32_t e_offset;
    t_fourcc e_type;
    uint32_t e_size;
    t_fourcc e_restype;
    t_symbol *e_resname;
    short e_resid;
    uint64_t e_flags;
    uint32_t e_version;
    t_symbol *e_author;
    t_fourcc e_creator;
    uint32_t e_creatorversion;
    uint32_t e_compression;
    uint32_t e_checksum;
    t_symbol *e_name; /* as stored, case kept */
    uint32_t e_date;  /* seconds since 1904 */
    short e_diskpath;
    uint32_t e_diskdate;
    uint32_t e_disksize;
    long e_action;
} t_xpcentry;

/* The parts of a collective that need construction. */
struct t_xpcoll_contents {
    std::vector<std::unique_ptr<t_xpcentry>> entries;
    std::unordered_map<t_symbol *, std::vector<t_xpcentry *>> by_key; /* in list order */
    std::vector<t_atom> load_arguments;
    std::string temp_name; /* of the temporary folder in the collectives folder */
    t_pathcache_fast *temp_index = nullptr; /* of the temporary folder, owned */
    std::set<std::string> refused_externals; /* "collective\nexternal", told once */
};

struct _xpcoll {
    t_object c_ob;
    t_symbol *c_name;
    short c_volume;
    short c_path;
    t_filehandle c_file;
    short c_loading;
    int64_t c_references;
    t_object *c_client;
    method c_clientfn;
    long c_flags; /* XPCOLL_NOSEARCH */
    long c_conflicts;
    long c_unresolved;
    char c_stale;
    t_clock *c_closeclock;
    short c_tempfolder;
    long c_failed; /* a write failed: the file is not kept */
    t_xpcoll_contents *c_contents;
};

enum { XPCOLL_NOSEARCH = 1 };

/* A chunk read from the file (no parent: its data is owned) or the view of
   a sub-chunk inside its parent's data. */
struct t_xpcoll_chunk {
    t_xpcoll_chunk *parent;
    std::unique_ptr<unsigned char[]> owned;
    const unsigned char *data;
    uint32_t size; /* with the 8-byte header */
    t_fourcc type;
    uint64_t position;
    uint32_t cursor;
};

extern "C" {
#endif

/* Set-up and objects.  The start-up runs xpcoll_init once: the class, the
   volume ids from 10, the collectives folder and the files layer's hooks. */
void xpcoll_init(void);
void xpcoll_installhooks(void);
void xpcoll_setdebug(long on);
t_xpcoll *xpcoll_new(t_symbol *name, short path, t_filehandle file, short volume);
/* The next volume id, or 0 when they are used up. */
short xpcoll_nextvolume(void);
short xpcoll_gettemppath_forinstance(t_xpcoll *x);
void xpcoll_closefile(t_xpcoll *x);

/* Writing. */
long xpcoll_beginwrite(const char *name, short path, t_xpcoll **out);
long xpcoll_beginwritetofilehandle(const char *name, short path, t_filehandle file, t_xpcoll **out);
t_xpcentry *xpcoll_addhandle(t_xpcoll *x, t_handle data, const char *name, t_fourcc type, t_fourcc restype, short resid,
                             uint64_t flags, uint32_t date);
t_xpcentry *xpcoll_addfilehandle(t_xpcoll *x, const char *name, t_filehandle source, t_fourcc type, uint32_t date,
                                 uint64_t flags);
t_xpcentry *xpcoll_addentry(t_xpcoll *x, const char *name, t_fourcc type, t_filehandle file, uint32_t offset);
long xpcoll_endwrite(t_xpcoll *x);
/* The lookup key of a name: its ASCII letters in lower case. */
t_symbol *xpcoll_key(const char *name);
/* Gives the entry a name (NULL: none) and the key that goes with it. */
void xpcentry_setname(t_xpcentry *e, const char *name);

/* Reading. */
long xpcoll_loaddirectory(t_xpcoll *x);
const char *xpcoll_debugtypestring(t_fourcc code);

/* Lookups. */
/* The registry in creation order: the i-th collective, or NULL past the end. */
t_xpcoll *xpcoll_registry_at(size_t i);
t_xpcoll *xpcoll_fromvolid(short volume);
long xpcoll_voltoname(short volume, char *name);
t_xpcentry *xpcoll_getnamedentry(t_xpcoll *x, t_symbol *name);
t_xpcentry *xpcoll_gettypenamedentry(t_xpcoll *x, t_symbol *name, t_fourcc type);
t_xpcoll *xpcoll_fromname(t_symbol *name);
void xpcoll_getmatchingentries(t_xpcoll *x, t_symbol *pattern, t_xpcentry ***entries, long *count);
short xpcoll_filesearch(const char *name, short volume, short *path, t_fourcc *type, const t_fourcc *types, short count,
                        long *lowpriority);
short xpcoll_gettype(const char *name, short volume, const t_fourcc *types, short count, t_fourcc *type);
uint64_t xpcoll_getentryflags(t_xpcoll *x, t_symbol *name);
void xpcoll_setentryflags(t_xpcoll *x, t_symbol *name, uint64_t flags);
void xpcoll_renameentry(t_xpcoll *x, t_symbol *name, t_symbol *newname);
long xpcoll_haslowpriority(t_xpcoll *x);
long xpcoll_openentry(t_xpcoll *x, t_xpcentry *entry, t_filehandle *file);

/* Assets: what cannot be used from inside the collective made into files
   of its temporary folder, indexed for the lookups. */
short xpcoll_collectivesfolder(void);
void xpcoll_copyassets(t_xpcoll *x);
long xpcoll_extracttotempfolder(t_xpcoll *x, t_xpcentry *e);
/* Every "NAME/zipfolder" entry unpacked into the folder. */
void xpcoll_findassets_folders(t_xpcoll *x, short destination);
/* 1 when the "NAME/zipfolder" entry was unpacked into the folder. */
long xpcoll_unzipfolder(t_xpcoll *x, const char *folder, short destination);
long xpcoll_unzipmachoextern(t_xpcoll *x, const char *name, short destination);
void xpcoll_buildpathcache(t_xpcoll *x);
/* The temporary index alone: 0 with the real folder and type, or -1. */
short xpcoll_filesearch_tempfolder(t_xpcoll *x, const char *name, const t_fourcc *types, short count, short *path,
                                   t_fourcc *type);
/* Whether the entry is a part of a stored external. */
long xpcentry_ismachosubfile(t_xpcentry *e);
/* The external's bundle written into the folder from its zipped or split
   form; 0, or non-zero when nothing usable was written. */
long xpcoll_writemachoextern(t_xpcoll *x, t_xpcentry *e, const char *name, const char *destname, short destination,
                             long setdate);
/* The external loader's road for a file found in a collective volume:
   the loader's result, or -1 (also while externals from documents are
   not allowed). */
short xpcoll_extload(char *name, t_symbol **classname, short volume);

/* Merging with the disk and unfreezing a device.  The initial pass
   answers 1 when some entry is low priority, plus 2 when such an entry has
   no file on disk.  Merge flags: 1 includes the main entry; 2 keeps a disk
   location only inside the device folder. */
long xpcoll_initmerge(t_xpcoll *x, long flags);
long xpcoll_numconflicts(t_xpcoll *x);
long xpcoll_numunresolvedconflicts(t_xpcoll *x);
long xpcoll_nummergeaction(t_xpcoll *x, long action);
long xpcoll_merge(t_xpcoll *x, t_object *patcher, short parent, const char *folder, long flags);
long xpcentry_isconflict(t_xpcentry *e);
/* The index-th conflict (from 0) in entry order, or NULL. */
t_xpcentry *xpcoll_getconflict(t_xpcoll *x, long index);
long xpcentry_mergeaction(t_xpcentry *e);
void xpcentry_setmergeaction(t_xpcentry *e, long action);
/* The folder of the entry's disk file copied into the destination. */
long xpcoll_copymachoextern(t_object *ignored, t_xpcentry *e, short destination);
/* Writes the device's dependencies into the folder the device answers
   "getprojectpath" with; -1 when it has unresolved conflicts. */
long xpcoll_unfreezedevice(t_xpcoll *x, t_object *patcher, t_object *device);
void xpcoll_addmergemethods(t_class *c);

/* Loading. */
void xpcoll_loadpatchers(t_xpcoll *x, short argc, t_atom *argv);
/* The file layer asks this first when it locates a file by name. */
short event_locatefile_collectiveload(char *name, short *path, t_fourcc *type, const t_fourcc *types, short count);

#ifdef __cplusplus
}
#endif

#endif
