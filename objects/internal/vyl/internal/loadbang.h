/*
 * The internal side of vyl/loadbang.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_LOADBANG_H
#define VYL_INTERNAL_LOADBANG_H

#include "vyl/loadbang.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The visiting functions of the two walks; each answers 0 so the walk
   goes on. */
long jpatcher_doloadbang(t_object *patcher, void *arg);
long jpatcher_doloadbang_dequeue(t_object *patcher, void *arg);

/* The box classes "loadbang", "closebang", "savebang" and "freebang". */
void loadbang_initclass(void);
void closebang_initclass(void);
void savebang_initclass(void);
void freebang_initclass(void);

VYL_EXTERN_C_END

#endif
