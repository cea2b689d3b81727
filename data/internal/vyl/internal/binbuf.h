/*
 * The internal side of vyl/binbuf.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_BINBUF_H
#define VYL_INTERNAL_BINBUF_H

#include "vyl/binbuf.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* ---- The container ---- */
void binbuf_free(t_binbuf *x);
void binbuf_clear(t_binbuf *x);
/* Registers the "binbuf" class; binbuf_new does so on first use. */
void binbuf_init(void);
long binbuf_insq(t_binbuf *x, long argc, const t_atom *argv, long grow, long keeplarger);
long binbuf_countatoms(t_binbuf *x);
long binbuf_getint32(t_binbuf *x, long *typeindex, long *valueoffset, int32_t *out);
long binbuf_getsemi(t_binbuf *x, long *typeindex, long *valueoffset);
long binbuf_chkload(t_binbuf *x);

/* 1 when the last append of this thread could not grow its storage. */
char binbuf_readerror(void);

/* ---- Message text ---- */
/* Straightens curly single quotes into double quotes in place; returns the
   new length. */
long binbuf_smartquotestoquotes(char *text, long length);

/* ---- Files ---- */
void *binbuf_loadeval(t_binbuf *x, short argc, t_atom *argv, void *receiver);

/* ---- Evaluation ---- */
void *binbuf_eval_dynamic(t_binbuf *x, short argc, t_atom *argv, void *receiver, long stacksize);
void *eval(t_handle storage, long typesize, short argc, t_atom *argv, void *receiver);
void *eval_internal(t_handle storage, long typesize, short argc, t_atom *argv, void *receiver, t_atom *stack,
                    long stacksize);
void *aeval(long count, t_atom *atoms, short argc, t_atom *argv, void *receiver);
void binbuf_valistinsert(t_binbuf *x, const char *types, va_list args);

VYL_EXTERN_C_END

#endif
