/*
 * The class factory: a class name and its arguments become an object.  The
 * creator "#N" hands every name it has no constructor for to newload, which
 * tries in turn a loaded "box" class (ignoring case), a class plug-in, a
 * legacy constructor reached through the name's file, and a file on the
 * search path (an external or a patcher used as a class); when all fail it
 * posts "No such object" for the box being built (the thing of "#B").
 * Main thread only.
 */
#ifndef VYL_CLASSFACTORY_H
#define VYL_CLASSFACTORY_H

#include "vyl/fileformat.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The folder and type the next factory call uses instead of searching. */
VYL_EXPORT void loader_setpath(long type, short path);

/* The name of the loaded "box" class named s, ignoring case, or null. */
VYL_EXPORT t_symbol *auxtable_checksym(t_symbol *s);

/* The package server's packages: no server is consulted, so none. */
VYL_EXPORT struct dictionary *packages_getserverpackages(void);

VYL_EXTERN_C_END

#endif
