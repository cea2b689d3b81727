/*
 * The internal side of vyl/binfile.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_BINFILE_H
#define VYL_INTERNAL_BINFILE_H

#include "vyl/binfile.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Writing. */
short bf_opentowrite(const char *filename, short path, short binary);
void bf_putatom(const t_atom *a, void *ignored);
void bf_putint32(int sizedclass, int smallclass, int32_t value);
long bs_index(t_symbol *s);
short bf_closewrite(void);
short bs_quit(short err);

/* Reading. */
short bf_newformat(const char *filename, short path, short *newform);
short bf_openfromtoolfile(struct toolfile *stream, short binary);
short bf_getatom(t_atom *a);
long bf_getlong(short size);
t_symbol *bf_getsym(void);
void bf_closeread(void);

/* Loading and evaluating at once. */
void *bf_fastload(const char *filename, short path, short binary, short argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
