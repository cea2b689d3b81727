/*
 * Collections of the file browser: named lists of files, stored searches
 * and containers of both, kept one per ".vylcoll" file in the user's
 * "collections" folder, in packages and in the built-in list; and the
 * searches that complete a search field's word and find snippets.
 */
#ifndef VYL_COLLECTION_H
#define VYL_COLLECTION_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;
struct _atomarray;

/* Where collections are looked for (bits): the user's folder, the
   built-in list, the packages' folders; searched in that order. */
enum { COLLECTION_SCOPE_USER = 1, COLLECTION_SCOPE_FACTORY = 2, COLLECTION_SCOPE_PACKAGES = 4 };

/* Deletes the user's collection of that name: 0, or -1 when there is no
   such file (or the name is no collection name). */
VYL_EXPORT long collection_deletenamed(t_symbol *name);
/* Renames one of the user's collections: 0, or -1 changing nothing when
   it is missing, either name is no collection name or the new one is
   taken. */
VYL_EXPORT long collection_renamenamed(t_symbol *oldname, t_symbol *newname);
/* Writes each file list and query of a list dictionary ({"collections":
   [...]}) into the user's folder: 0, or -1 when it holds no usable list. */
VYL_EXPORT long collection_updatefromdictionary(struct dictionary *d);
/* Reads a list file of the folder into a new collection list: 0, or -1. */
VYL_EXPORT long collectionlist_read(const char *filename, short path, t_object **list);
/* A new array of the names of every collection in the scopes asked for:
   0, or -1 and no array when there is none. */
VYL_EXPORT long collection_getallnames(struct _atomarray **names, long scope);

/* Completion of the search field's last word (after the last ","): mode 0
   file names, 1 tags, 2 collection names, under "sqlresult".  0 (mode 2:
   1) when answered, -1 otherwise. */
VYL_EXPORT t_kernel_err unibrowser_search_autocomplete_dosearch(long mode, const char *text, struct dictionary *d);
/* The snippets named so, referring to such objects, or of that row id,
   keyed by file name with their descriptions: 0, or -1 when none. */
VYL_EXPORT t_kernel_err unibrowser_search_snippets_dosearch(t_atom_long id, const char *text, struct dictionary *d,
                                                           long exact);
/* The description of one snippet file, or NULL (also when the file has no
   row in the file database); the caller frees it. */
VYL_EXPORT struct dictionary *unibrowser_search_getsnippetdictionary(const char *filename);

VYL_EXTERN_C_END

#endif
