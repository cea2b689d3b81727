/*
 * The internal side of vyl/semver.h: the validity test of a version text
 * and the pre-release step of the ordering, for the package registry and
 * the version comparison.
 */
#ifndef VYL_INTERNAL_SEMVER_H
#define VYL_INTERNAL_SEMVER_H

#include <stdbool.h>

#include "vyl/semver.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* At most 255 characters, all letters, digits, '.', '-' and '+'. */
bool semver_is_valid(const char *text);
/* -1, 0 or 1 as a's pre-release ranks below, with or above b's; a version
   without one ranks above one with it. */
int semver_compare_prerelease(t_semver a, t_semver b);

VYL_EXTERN_C_END

#endif
