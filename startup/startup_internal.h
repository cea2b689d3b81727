/*
 * What the start-up's own files share: the version and platform texts of
 * the system log's first line and of the support information, and the
 * application object's document messages.
 */
#ifndef VYL_STARTUP_INTERNAL_H
#define VYL_STARTUP_INTERNAL_H

#include <string>

#include "vyl/types.h"

/* "Version 6.0 (64-bit linux)". */
const char *startup_versiontext();
/* "linux". */
const char *startup_platformname();
/* The kernel's name and release, as the system reports them. */
std::string startup_osversiontext();

/* The application object's messages that open documents by name and
   write them out. */
void vylapp_documentsclass(t_class *c);

#endif
