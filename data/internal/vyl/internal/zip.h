/*
 * The zip archive class "vylzlib": a nobox object made by name whose raw
 * methods callers reach through object_method_imp.  Path names may be
 * in any form the path layer reads ("Macintosh HD:/home/x", POSIX, ...).
 *
 *   "getfilelist" (vylzlib, const char *archive) -> a new atom array (the
 *       caller's) of string objects, one per entry in archive order, folder
 *       entries ending in "/"; null when the archive cannot be read
 *   "getfiledata" (vylzlib, const char *archive, const char *entry,
 *       char **data, t_ptr_size *size) -> 0 with a new memory block (freed
 *       with sysmem_freeptr) holding the entry's bytes; non-zero on failure
 *   "unzip" (vylzlib, const char *archive, const char *folder) -> 0 when
 *       every entry was extracted into the existing folder, keeping the
 *       archive's folders
 *   "zipext" (vylzlib, const char *folder, const char *archive,
 *       const char *suffix) -> 0 when the folder, with its own name as the
 *       top folder, was written as the archive named archive + suffix
 *   "vylzip" (vylzlib, const char *folder, const char *archive) -> "zipext"
 *       without a suffix: a project folder as a project archive
 *   "unvylzip" (vylzlib, const char *archive, const char *folder,
 *       char *project, short *path) -> 0 when the archive's one top folder
 *       was unpacked into the existing folder, under its own name or the
 *       next free "NAME 2", "NAME 3" ...; project (room for MAX_PATH_CHARS)
 *       gets the name of the ".vylproj" file in it ("" when none) and path
 *       the unpacked folder.  A failure leaves nothing behind
 *   "zip" (vylzlib, const char *file, const char *archive) -> 0 when the
 *       one file was written as the archive
 *
 * Archives come from outside: "unzip" and "unvylzip" check every entry before it writes
 * anything (zip_checkarchive) and refuses the whole archive when one names
 * a place outside the folder ("..", an absolute name), is a symbolic link,
 * or would be written through a link or over something of another kind.
 */
#ifndef VYL_INTERNAL_ZIP_H
#define VYL_INTERNAL_ZIP_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Registers the class in "nobox"; later calls do nothing. */
void zip_initclass(void);

/* The check "unzip" makes first: 0 when every entry of the archive may be
   extracted into the folder, -1 when the archive cannot be read or an entry
   is refused.  Nothing is written. */
long zip_checkarchive(const char *archive, const char *folder);

VYL_EXTERN_C_END

#endif
