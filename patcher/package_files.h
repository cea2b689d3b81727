/*
 * What the readers of package material (templates, object prototypes)
 * share: the file types that hold a patcher and a file's name without
 * its suffix.
 */
#ifndef VYL_PATCHER_PACKAGE_FILES_H
#define VYL_PATCHER_PACKAGE_FILES_H

#include <string>

#include "vyl/internal/fileformat.h"

namespace vyl::patcher {

/* A patcher document ('JSON'), a binary patcher ('vylb') or old-form text
   ('TEXT'). */
inline bool is_patcher_file_type(t_fourcc type)
{
    return type == 0x4A534F4E || type == 0x766C6262 || type == 0x54455854;
}

/* The name before its last "." (a name that begins with its only "."
   is kept whole). */
inline std::string file_stem(const char *file)
{
    std::string name = file;
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace vyl::patcher

#endif
