/*
 * The file panels of the windowed application, installed as the files
 * layer's open, save and folder panels.
 */
#ifndef VYL_APP_FILE_PANELS_H
#define VYL_APP_FILE_PANELS_H

#include <cstdint>
#include <string>
#include <vector>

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

} // namespace vyl::app

#endif
