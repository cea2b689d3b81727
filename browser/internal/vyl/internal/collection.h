/*
 * The internal side of vyl/collection.h: the collection objects, their
 * dictionaries and files, the places they are found in, and the manager
 * that tells when one was written or deleted.
 */
#ifndef VYL_INTERNAL_COLLECTION_H
#define VYL_INTERNAL_COLLECTION_H

#include <cstdint>
#include <string>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/collection.h"
#include "vyl/dictionary.h"

enum { COLLECTION_CONTAINER = 1, COLLECTION_FILELIST = 2, COLLECTION_QUERY = 4 };

/* A named collection; its contents are read-only once made. */
typedef struct collection {
    t_object ob;
    t_symbol *name;
    std::vector<t_atom> *contents; /* null when made without contents */
    uint32_t type;
} t_collection;

/* A list of collections; it owns them. */
typedef struct collectionlist {
    t_object ob;
    std::vector<t_collection *> *items;
} t_collectionlist;

/* Registers "collection", "collectionlist" and "collectionmanager", and
   makes the manager (the thing of "##collectionmanager##"). */
void collection_initclass(void);

/* No name gives no collection.  Atoms are copied (string objects as
   copies, dictionaries as nested collections of a container). */
t_collection *collection_new(t_symbol *name, uint32_t type, long count, const t_atom *atoms);
t_collection *collection_clone(const t_collection *x);
/* "container", "filelist", "query", else "unknown"; and back (0 unknown). */
t_symbol *collection_typename(uint32_t type);
uint32_t collection_typefromname(t_symbol *name);
/* A new array of the contents (nested collections as dictionaries). */
t_atomarray *collection_getcontents(const t_collection *x);
t_dictionary *collection_todictionary(const t_collection *x);
/* Null when "name" or "contents" is missing or of the wrong kind. */
t_collection *collection_fromdictionary(t_dictionary *d);
/* Writes "<name>.vylcoll" into the folder (file lists and queries only,
   others skipped): 0, or -1 for a bad name or a failed write. */
long collection_write(t_collection *x, short path);
/* True for a name that makes one file name of the folder. */
bool collection_name_isvalid(const char *name);

/* False when a "container/member" path below it is longer than a path
   may be (2,047 bytes). */
bool collection_paths_fit(const t_collection *x);

void collectionlist_initclass(void);
t_collectionlist *collectionlist_new(void);
/* A new list of a list dictionary's collections (the file named in the
   lines about bad entries): 0, or -1 when it holds none. */
long collectionlist_fromdictionary(t_dictionary *d, const char *filename, t_object **list);
t_atom_long collectionlist_getsize(t_collectionlist *x);
t_collection *collectionlist_getindex(t_collectionlist *x, t_atom_long index);
/* Container members are found and named by "container/member" paths. */
t_collection *collectionlist_getnamed(t_collectionlist *x, t_symbol *name);
std::vector<t_symbol *> collectionlist_getnames(t_collectionlist *x);
t_dictionary *collectionlist_todictionary(t_collectionlist *x);
long collectionlist_write(t_collectionlist *x, const char *filename, short path);

/* The user's "collections" folder (made when asked), 0 when there is none. */
short collection_userfolder(bool make);
/* The folder of "factory_content.json", and the packages' "collections"
   folders with their packages' names. */
short collection_factoryfolder(void);
extern const char *const COLLECTION_FACTORY_FILE;
struct t_collection_packagefolder {
    std::string package;
    short path;
};
std::vector<t_collection_packagefolder> collection_packagefolders(void);

/* A copy of the collection named so (a file list or query), from a list
   file of the folder or the folder's "<name>.vylcoll"; path 0 the user's. */
t_collection *collection_getnamedinvol(const char *listfile, short path, t_symbol *name);
long collection_getnamesinvol(const char *listfile, short path, std::vector<t_symbol *> &names);
/* Dictionaries of every collection in the scopes; always 0. */
long collection_getall(t_atomarray **collections, long scope);
t_collection *collection_findnamed(t_symbol *name, long scope);

#endif
