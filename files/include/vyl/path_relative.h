/*
 * Relative path strings: a folder or file named from a base folder, as
 * "." (the base), ".." (its parent), "./" followed by a path below the
 * base, or "../" repeated and followed by a path ("../shared/lib").  A
 * text whose first separator is "\" uses "\" throughout.  Projects store
 * the folders of their items this way, beside the absolute name, and the
 * patcher's dependency cache writes them relative to the folder it is
 * saved to.  Texts hold at most 2,047 bytes; out buffers are 2,048 bytes.
 */
#ifndef VYL_PATH_RELATIVE_H
#define VYL_PATH_RELATIVE_H

#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The target path name relative to the base folder: 0 with the text in
   out; -1 with out empty, or with out holding the target unchanged when
   the two lie on different volumes. */
VYL_EXPORT short path_torelativepath(t_pathid base, const char *target, char *out);
/* Resolves a relative text against the base folder into a folder and a
   file name (empty when the text names a folder): 0 when it exists.  The
   components are taken in order ("a/../b" is the base's "b"), and "../"
   never climbs above the top folder.  With create set, a text that does
   not resolve has its components made as nested folders, starting in the
   folder its "../" lead to, and is resolved again. */
VYL_EXPORT short path_fromrelativepath(t_pathid base, const char *text, char *filename, t_pathid *folder, long create);
/* 1 when the text is relative (a bare name such as "media" counts), else 0. */
VYL_EXPORT short path_isrelativepath(const char *text);

VYL_EXTERN_C_END

#endif
