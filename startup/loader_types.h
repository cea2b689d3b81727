/*
 * The four-character file types the loaders tell apart.
 */
#ifndef VYL_STARTUP_LOADER_TYPES_H
#define VYL_STARTUP_LOADER_TYPES_H

#include "vyl/internal/fileformat.h"

namespace vyl::loader {

// Gives each file type a compile-time t_fourcc packed from its four characters, so a loader
// compares a type in one integer test. Letter for letter counts: vylb is the binary type, while
// vylc is the older collective type.
constexpr t_fourcc k_json = vyl_fourcc("JSON");
constexpr t_fourcc k_text = vyl_fourcc("TEXT");
constexpr t_fourcc k_textalt = vyl_fourcc("ZyvX");
constexpr t_fourcc k_snippet = vyl_fourcc("mSnp");
constexpr t_fourcc k_binary = vyl_fourcc("vylb");
constexpr t_fourcc k_device = vyl_fourcc("avyd");
constexpr t_fourcc k_collective = vyl_fourcc("vy@c");
constexpr t_fourcc k_collective_old = vyl_fourcc("vylc");
constexpr t_fourcc k_lesson = vyl_fourcc("mLsn");
constexpr t_fourcc k_project = vyl_fourcc("mPrj");
constexpr t_fourcc k_external = vyl_fourcc("iLaX");

} // namespace vyl::loader

#endif
