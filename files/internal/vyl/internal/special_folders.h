/*
 * The internal side of vyl/special_folders.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SPECIAL_FOLDERS_H
#define VYL_INTERNAL_SPECIAL_FOLDERS_H

#include "vyl/special_folders.h"
#include "vyl/types.h"
#include "vyl/internal/path.h"
#include "vyl/internal/sysdateformat.h"

#ifdef __cplusplus
#include <string>
namespace vyl::files {
/* "temp64-" and the last dot-separated part of a bundle identifier (cut to
   19 characters when it has 21 or more). */
std::string temporary_folder_name(const std::string &bundle_identifier);
/* Starts a new run of the special folders: the temporary folder's next use
   empties it and the shared product folder is looked up again (a process
   starts that way; tests call this). */
void special_folders_new_run();
} // namespace vyl::files
#endif

#endif
