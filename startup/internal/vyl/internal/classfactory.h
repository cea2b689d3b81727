/*
 * The internal side of vyl/classfactory.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_CLASSFACTORY_H
#define VYL_INTERNAL_CLASSFACTORY_H

#include "vyl/classfactory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Start-up: makes the object-name table the factory searches. */
void classfactory_init(void);

/* The creator's "anything": newload_internal with setclass, then the load
   override is cleared. */
void *newload(t_symbol *s, long argc, t_atom *argv);
void *newload_internal(t_symbol *s, short argc, t_atom *argv, short setclass);

/* A loaded "box" class named s (ignoring case): *found 1 and its new
   object (null when the constructor refused); low memory: *found 1 and
   null. */
void *auxtable_search(short *found, t_symbol *s, short argc, t_atom *argv);
/* A "box" class by name ignoring case, loaded when needed: its new object. */
void *auxtable_checkname(char *name, short argc, t_atom *argv);
/* Loads the external bundle that defines the class named s, found through
   the object-name table and the search path: 0 when loaded, the loader's
   result when loading failed, -1 when no such file was found or the file
   found is not an external bundle (the kernel's class_load). */
long classfactory_load_class(t_symbol *s);
/* Loads an external file and makes the object. */
void *extload(char *filename, short path, t_symbol **s, short argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
