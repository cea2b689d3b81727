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

VYL_EXTERN_C_BEGIN

/* 1 today, -1 yesterday, else 0. */
long sysdateformat_relative(t_datetime *dt);
/* Reads the record as UTC and rewrites it in the system time zone. */
void sysdateformat_adjustfortimezone(t_datetime *dt);
/* The first day of the user's week: 1 Sunday, 2 Monday, ... */
long sysdateformat_getfirstweekday(void);

VYL_EXTERN_C_END

#endif
