/*
 * Snapshots: named records of an object's state.  A snapshot dictionary
 * ("filetype" "WuzSnapshot", "version" 2, "name", "origin", "type",
 * "subtype", "embed", the payload under "snapshot", a list under
 * "snapshotlist", and "fileref" when its payload is kept in a ".vylsnap"
 * file) is built by a snapshot writer and checked by a snapshot reader;
 * the snapshot_ calls read its fields and find its file.  A client object
 * keeps its snapshots in a snapshot list, made by snapshotlist_setup.
 *
 * Writers, readers and lists are kernel objects freed with object_free;
 * every dictionary a call hands out belongs to the caller.
 */
#ifndef VYL_SNAPSHOT_H
#define VYL_SNAPSHOT_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* ---- The writer ---- */
/* Null when the type or subtype text is missing. */
VYL_EXPORT t_object *snapshotwriter_new(t_symbol *name, t_symbol *origin, const char *type, const char *subtype,
                                        char embed);
/* A writer of what the dictionary holds, its payload and list read from
   its file when the dictionary has none. */
VYL_EXPORT t_object *snapshotwriter_fromsnapshot(struct dictionary *d);
VYL_EXPORT void snapshotwriter_addpayload(t_object *writer, struct dictionary *payload);
VYL_EXPORT void snapshotwriter_addlist(t_object *writer, struct dictionary *list);
/* ".vylsnap" is appended to a file name without any ".". */
VYL_EXPORT void snapshotwriter_addfileref(t_object *writer, t_symbol *filename, t_symbol *folder,
                                          t_atom_long position);
VYL_EXPORT void snapshotwriter_setembed(t_object *writer, char embed);
VYL_EXPORT void snapshotwriter_setorigin(t_object *writer, t_symbol *origin);
VYL_EXPORT void snapshotwriter_resetfilename(t_object *writer);
/* The dictionary with "fileref" (when the writer has a file name). */
VYL_EXPORT t_kernel_err snapshotwriter_buildtodictionary(t_object *writer, struct dictionary **out);
/* The JSON text of the dictionary without "fileref" in a new handle. */
VYL_EXPORT t_kernel_err snapshotwriter_buildtohandle(t_object *writer, t_handle *out);
/* Replaces the file with the JSON text: 0 or the file layer's error. */
VYL_EXPORT t_kernel_err snapshotwriter_saveto(t_object *writer, const char *filename, short path);
/* Gives the writer a free file name in the snapshot folder when it has
   none and writes the file: 0, -1 when the name does not resolve to a
   folder, else the error of the write. */
VYL_EXPORT t_kernel_err snapshotwriter_writefilesnapshot(t_object *writer);

/* ---- The reader ---- */
VYL_EXPORT t_object *snapshotreader_from_filename(const char *filename, short path);
VYL_EXPORT t_object *snapshotreader_from_dictionary(struct dictionary *d);
/* The file the name designates on the search path (".vylsnap" tried for a
   name without "."), or the one the user chooses when there is no name;
   its dictionary gets a "fileref".  The flag has no effect. */
VYL_EXPORT t_object *snapshotreader_from_userpath(t_symbol *name, long flag);
VYL_EXPORT t_object *snapshotreader_from_fileref(t_object *reader);
VYL_EXPORT t_kernel_err snapshotreader_parse(t_object *reader, struct dictionary *d);
/* 1 when the snapshot may be applied to an object that accepts the types
   (with the list flag, a list whose valid entries all have one of them). */
VYL_EXPORT long snapshotreader_fitstype(t_object *reader, long count, t_symbol **types, long listflag);
VYL_EXPORT t_kernel_err snapshotreader_getsnapshot(t_object *reader, struct dictionary **out);
VYL_EXPORT t_kernel_err snapshotreader_getpayload(t_object *reader, struct dictionary **out);
VYL_EXPORT t_kernel_err snapshotreader_getlist(t_object *reader, struct dictionary **out);
VYL_EXPORT t_symbol *snapshotreader_getname(t_object *reader);
VYL_EXPORT t_symbol *snapshotreader_getorigin(t_object *reader);
VYL_EXPORT long snapshotreader_haspayload(t_object *reader);
VYL_EXPORT long snapshotreader_haslist(t_object *reader);
VYL_EXPORT t_symbol *snapshotreader_getfileid(t_object *reader);

/* ---- Snapshot dictionaries ---- */
VYL_EXPORT t_symbol *snapshot_getname(struct dictionary *d);
VYL_EXPORT t_symbol *snapshot_getorigin(struct dictionary *d);
VYL_EXPORT t_symbol *snapshot_gettype(struct dictionary *d);
VYL_EXPORT t_symbol *snapshot_getsubtype(struct dictionary *d);
VYL_EXPORT void snapshot_setname(struct dictionary *d, t_symbol *name);
VYL_EXPORT char snapshot_getembed(struct dictionary *d);
VYL_EXPORT t_symbol *snapshot_getfileid(struct dictionary *d);
VYL_EXPORT void snapshot_getfilepathandname(struct dictionary *d, t_symbol **folder, t_symbol **filename);
/* 0 when the file was found, -1 when the dictionary names none, else the
   path layer's error (and the empty symbol as the name). */
VYL_EXPORT long snapshot_getfilenameandvol(struct dictionary *d, t_symbol **filename, short *path);
VYL_EXPORT long snapshot_fileexists(struct dictionary *d);
VYL_EXPORT void snapshot_deletefile(struct dictionary *d);
VYL_EXPORT void snapshot_append_fileref(struct dictionary *d, t_symbol *name, t_symbol *filename, t_symbol *folder,
                                        t_symbol *origin, t_atom_long position);
/* 32 lower-case hexadecimal digits: the MD5 of the file's path name, the
   origin and the position. */
VYL_EXPORT t_symbol *snapshot_createfileid(const char *filename, short path, t_symbol *origin,
                                           t_atom_long position);
/* The folder for new snapshot files (the project's, "Snapshots" in the
   user's folder, the Desktop); the empty symbol when there is none. */
VYL_EXPORT t_symbol *snapshot_snapshotfolder(void);
/* A file name free in the writer's folder (or the snapshot folder). */
VYL_EXPORT t_symbol *snapshot_newname(t_object *writer);
/* The given path resolved, or one the user chooses; 0 when a name and a
   folder were had.  filename holds 512 bytes. */
VYL_EXPORT long snapshot_userpathtofilename(t_symbol *path, t_symbol *defaultname, char *filename, short *pathid);

/* ---- The snapshot list of a client ---- */
VYL_EXPORT t_object *snapshotlist_setup(t_object *client, t_symbol *name, t_symbol *classname, long count,
                                        t_symbol **types, struct dictionary *d, long autosave);
VYL_EXPORT void snapshotlist_applysnapshot(t_object *client, struct dictionary *d);
VYL_EXPORT long snapshotlist_momentary_snapshot(t_object *list, struct dictionary **out);
VYL_EXPORT t_kernel_err snapshotlist_getvalueof(t_object *list, long *count, t_atom **atoms);
VYL_EXPORT t_kernel_err snapshotlist_setvalueof(t_object *list, long count, t_atom *atoms);
VYL_EXPORT void snapshotlist_devalidate_snapshot(t_object *list);
VYL_EXPORT long snapshotlist_will_restore(t_object *list);
VYL_EXPORT long snapshotlist_hassnapshot(t_object *list);
VYL_EXPORT void snapshotlist_forceupdatefilesnapshots(t_object *list);
VYL_EXPORT void snapshotlist_readfrom_dictionary(t_object *list, struct dictionary *d);
VYL_EXPORT void snapshotlist_appendtodictionary(t_object *list, struct dictionary *d);
VYL_EXPORT long snapshotlist_buildtodictionary(t_object *list, struct dictionary **out, struct dictionary *momentary);
VYL_EXPORT t_object *snapshotlist_create_listsnapshot(t_object *list, struct dictionary *momentary);
VYL_EXPORT long snapshotlist_initial_restore(t_object *list);
VYL_EXPORT void snapshotlist_rewriteorigin(t_object *list, t_symbol *origin);
VYL_EXPORT void snapshotlist_fileusage(t_object *list, void *usage);
VYL_EXPORT void snapshotlist_deleteallsnapshots(t_object *list);
VYL_EXPORT void snapshotlist_updatefilesnapshots_def(t_object *list);

VYL_EXTERN_C_END

#endif
