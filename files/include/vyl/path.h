/*
 * Opening, creating and replacing files named by path id and name.  A
 * negative id is a folder of the path table; with id 0 (the default folder,
 * which comes with the search path) a name is read as a path name of its
 * own, relative to the working folder unless absolute.
 */
#ifndef VYL_PATH_H
#define VYL_PATH_H

#include "vyl/fileformat.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct sysfile *t_filehandle;

enum { PATH_READ_PERM = 1 };

/* Error codes of the file layer besides the system's own errno values. */
enum { PATH_ERR_NO_FOLDER = -120 };

VYL_EXPORT short path_opensysfile(const char *name, short path, t_filehandle *file, short permission);
VYL_EXPORT short path_createsysfile(const char *name, short path, t_fourcc type, t_filehandle *file);
VYL_EXPORT short path_deletefile(const char *name, short path);
/* Copies the source file's contents over the target in the same folder. */
VYL_EXPORT short path_overwritefile(const char *source, short path, const char *target, t_fourcc type);
/* The existing file the next created file takes the place of (null, 0 to
   clear). */
VYL_EXPORT void path_setexistingfile(const char *name, short path);
/* The error code of the calling thread's last failed file operation. */
VYL_EXPORT short path_lasterror(void);

VYL_EXTERN_C_END

#endif
