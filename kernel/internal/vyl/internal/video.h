/*
 * What the libraries of Vyl and the video and matrix extension share: the
 * matrix info record its matrices answer "getinfo" with and take by
 * "setinfo", and the lookups the drawing and image code make through the
 * extension once it is bound (obex_qiv_init).  Each answers null while the
 * extension is absent.
 */
#ifndef VYL_INTERNAL_VIDEO_H
#define VYL_INTERNAL_VIDEO_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

#define VYL_QIV_MATRIX_MAXDIMS 32

/* A matrix's shape.  Cells lie dimstride[0] bytes apart along a row and
   rows dimstride[1] bytes apart; a cell holds planecount values of the
   type ("char" bytes, "long", "float32", "float64"). */
typedef struct _qiv_matrix_info {
    t_symbol *type;
    t_atom_long planecount;
    t_atom_long dimcount;
    t_atom_long dim[VYL_QIV_MATRIX_MAXDIMS];
    t_atom_long dimstride[VYL_QIV_MATRIX_MAXDIMS];
} t_qiv_matrix_info;

/* 1 once the extension's functions are bound. */
long obex_qiv_init(void);

/* The extension's object registered under the name, or null. */
void *qiv_object_findregistered(t_symbol *name);

/* A direct call on one of the extension's objects; 0 while it is absent. */
void *qiv_object_method(void *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4);

/* The extension's object inside a wrapper of its classes (a "qiv.movie"
   box gives its player), or null. */
void *qiv_object_inner(void *wrapper);

VYL_EXTERN_C_END

#endif
