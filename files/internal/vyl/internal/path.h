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

#endif
