/*
 * Recent items: the lists of recent patchers and projects shown by the
 * application's menus.  Nothing is ever recorded, so both lists stay empty;
 * this also holds opening a file according to its four-character type.
 */
#ifndef VYL_RECENT_H
#define VYL_RECENT_H

#include "vyl/atom.h"
#include "vyl/fileformat.h"
#include "vyl/types.h"

#ifdef __cplusplus
extern "C" {
#endif

VYL_EXPORT long recent_add(const char *name, short path, t_fourcc type);

#ifdef __cplusplus
}
#endif

#endif
