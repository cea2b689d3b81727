/*
 * The internal side of vyl/path.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_PATH_H
#define VYL_INTERNAL_PATH_H

#include "vyl/path.h"
#include "vyl/types.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/sysdateformat.h"

#ifdef __cplusplus
#include <string>
namespace vyl::files {
/* The file-system path of a name in a folder; false when the path id is
   unknown (the thread's last error is then set). */
bool resolve(short path, const char *name, std::string &out);
/* Records a failed operation's code as the thread's last error; returns it. */
short fail(short code);
} // namespace vyl::files
#endif

VYL_EXTERN_C_BEGIN

/* Copies the source file's contents over the target in the same folder. */
short path_overwritefile(const char *source, short path, const char *target, t_fourcc type);
/* The existing file the next created file takes the place of (null, 0 to
   clear). */
void path_setexistingfile(const char *name, short path);
/* The error code of the calling thread's last failed file operation. */
short path_lasterror(void);
/* Gives back the id of a folder the caller made and has taken away again,
   with the ids of the folders that were inside it: later folders may get
   them.  Nothing for an id that names no folder of the table. */
void path_forgetfolder(t_pathid path);

VYL_EXTERN_C_END

#endif
