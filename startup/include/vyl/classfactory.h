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

/* Start-up: makes the object-name table the factory searches. */
void classfactory_init(void);

/* The creator's "anything": newload_internal with setclass, then the load
   override is cleared. */
void *newload(t_symbol *s, long argc, t_atom *argv);
void *newload_internal(t_symbol *s, short argc, t_atom *argv, short setclass);
/* The folder and type the next factory call uses instead of searching. */
VYL_EXPORT void loader_setpath(long type, short path);

/* A loaded "box" class named s (ignoring case): *found 1 and its new
   object (null when the constructor refused); low memory: *found 1 and
   null. */
void *auxtable_search(short *found, t_symbol *s, short argc, t_atom *argv);
/* A "box" class by name ignoring case, loaded when needed: its new object. */
void *auxtable_checkname(char *name, short argc, t_atom *argv);
VYL_EXPORT t_symbol *auxtable_checksym(t_symbol *s);
/* Loads an external file and makes the object. */
void *extload(char *filename, short path, t_symbol **s, short argc, t_atom *argv);

/* ---- Loaders the factory calls that are not built yet ---- */

/* Loads an external bundle; 0 when loaded.  Externals are not loaded yet:
   posts one row saying so and answers -1. */
short external_load(char *filename, short path, t_symbol **classname);
/* The package server's packages: none until the package registry lands. */
struct dictionary *packages_getserverpackages(void);

VYL_EXTERN_C_END

#endif
