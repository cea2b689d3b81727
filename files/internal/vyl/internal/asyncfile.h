/*
 * The internal side of vyl/asyncfile.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ASYNCFILE_H
#define VYL_INTERNAL_ASYNCFILE_H

#include "vyl/asyncfile.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Starts the worker (also done on first use); at quit, ends it. */
void asyncfile_init(void);
void asyncfile_quit(void);

VYL_EXTERN_C_END

#endif
