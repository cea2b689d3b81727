/*
 * The internal side of vyl/sysdateformat.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_SYSDATEFORMAT_H
#define VYL_INTERNAL_SYSDATEFORMAT_H

#include "vyl/sysdateformat.h"
#include "vyl/types.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"

#ifdef __cplusplus
namespace vyl::files {
/* The relative test against a given today: 1 same day, -1 the day before. */
long relative_day(const t_datetime &record, const t_datetime &today);
} // namespace vyl::files
#endif

#endif
