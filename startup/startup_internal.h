/*
 * What the start-up's own files share: the version and platform texts of
 * the system log's first line and of the support information.
 */
#ifndef VYL_STARTUP_INTERNAL_H
#define VYL_STARTUP_INTERNAL_H

#include <string>

/* "Version 6.0 (64-bit linux)". */
const char *startup_versiontext();
/* "linux". */
const char *startup_platformname();
/* The kernel's name and release, as the system reports them. */
std::string startup_osversiontext();

#endif
