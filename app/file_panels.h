/*
 * The file panels of the windowed application, installed as the files
 * layer's open, save and folder panels and as the shell's panel for
 * several items.
 */
#ifndef VYL_APP_FILE_PANELS_H
#define VYL_APP_FILE_PANELS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vyl/linklist.h"

namespace vyl::app {

void install_file_panels();

/* Every suffix of each type as a wildcard, "*.a,*.b"; empty without any. */
std::string cocoa_utils_typestopatterns(const uint32_t *types, short count);
/* The types a save panel offers: none for no types, a first type of 0 or
   plain text alone; otherwise all, the type of the default name's suffix
   first. */
std::vector<uint32_t> save_panel_types(const uint32_t *types, short count, const char *defaultname);
/* The type a save answers for the chosen name: the given first type when
   none was offered, else the name's own when offered, else the first. */
uint32_t saved_type(const char *name, const std::vector<uint32_t> &offered, const uint32_t *types, short count,
                    uint32_t preselected);

/* The open panel's filters: the types' wildcards split at ",", ":" and
   ";", trimmed, without empty ones. */
std::vector<std::string> open_panel_filters(const uint32_t *types, short count);
/* Whether the open panel lists the file or folder: any without filters;
   else one whose name matches a filter (ignoring case); a symbolic link
   by what it leads to (a folder, or a file matching a filter; hidden when
   it leads nowhere); a folder unless it is a package (a ".vyo" folder),
   and a package too when its contents are shown. */
bool open_panel_shows(const std::string &path, const std::vector<std::string> &filters, bool package_contents);
/* A new read-only list of one chosen-item record per path, freeing them
   with itself: a folder's has an empty name and the type 'fold'; a path
   whose folder has no path id is left out. */
t_linklist *chosen_items(const std::vector<std::string> &paths);

/* Bits of the open panel's flags. */
enum : long { k_panel_files = 1, k_panel_folders = 2, k_panel_several = 4 };
/* The open panel: the chosen paths, or nothing when cancelled. */
std::optional<std::vector<std::string>> cocoa_utils_do_openfiledialog(const char *title, short folder,
                                                                      const uint32_t *types, short count, long flags);
long cocoa_utils_openmultiplefiledialog(const char *title, short folder, t_linklist **list, const uint32_t *types,
                                        short count, long flags);

} // namespace vyl::app

#endif
