/*
 * Binbufs: growable buffers of atoms stored compactly (a type byte per atom,
 * then one 8-byte value for each atom that carries one) in a relocatable
 * handle.  Legacy patcher files are read into them, message text is read
 * into them and written back from them, and evaluation sends their messages
 * with $-arguments.  The compact layout is part of the plug-in interface.
 */
#ifndef VYL_BINBUF_H
#define VYL_BINBUF_H

#include <stdarg.h>

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct binbuf {
    t_object b_ob;
    t_handle b_storage;     /* the type area, then the value area */
    t_atom_long b_typesize; /* bytes reserved for type bytes; at least count + 1 */
    t_atom_long b_count;    /* atoms held */
    t_atom_long b_size;     /* bytes in use: type area plus 8 per valued atom */
} t_binbuf;

/* Batches of atoms read from text, the longest message binbuf_insert takes
   and the message stack of eval. */
enum { BINBUF_BATCH = 4096, BINBUF_EMPTY_SIZE = 8 };

/* Argument lists padded by argpad always hold this many entries. */
enum { BINBUF_PADDED_ARGS = 10 };

/* ---- The container ---- */
VYL_EXPORT t_binbuf *binbuf_new(void);
VYL_EXPORT void binbuf_set(t_binbuf *x, t_symbol *ignored, long argc, t_atom *argv);
VYL_EXPORT void binbuf_append(t_binbuf *x, t_symbol *ignored, long argc, t_atom *argv);
VYL_EXPORT void binbuf_insert(t_binbuf *x, t_symbol *ignored, long argc, t_atom *argv);
VYL_EXPORT void binbuf_inshandle(t_binbuf *x, t_handle values, long count);
VYL_EXPORT short binbuf_getatom(t_binbuf *x, long *typeindex, long *valueoffset, t_atom *out);
VYL_EXPORT void binbuf_delete(t_binbuf *x, long fromtype, long totype, long fromvalue, long tovalue);
VYL_EXPORT long binbuf_gethandle(t_binbuf *x, t_handle *values, long *count, t_symbol *head);

/* ---- Message text ---- */
VYL_EXPORT short binbuf_text(t_binbuf *x, char **text, long length);
VYL_EXPORT short binbuf_addtext(t_binbuf *x, char **text, long length);
VYL_EXPORT short binbuf_totext(t_binbuf *x, t_handle dst, t_ptr_size *length);

/* ---- Files ---- */
VYL_EXPORT short binbuf_read(t_binbuf *x, const char *filename, short path, short binary);
VYL_EXPORT short binbuf_write(t_binbuf *x, const char *filename, short path, short binary);

/* ---- Evaluation ---- */
VYL_EXPORT void *binbuf_eval(t_binbuf *x, short argc, t_atom *argv, void *receiver);
VYL_EXPORT void *binbuf_make(t_binbuf *x, short argc, t_atom *argv, void *receiver);
/* `padded` has room for BINBUF_PADDED_ARGS atoms. */
VYL_EXPORT void argpad(short argc, const t_atom *argv, short *count, t_atom *padded);
VYL_EXPORT void binbuf_vinsert(t_binbuf *x, const char *types, ...);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_binbuf) == 64, "binbuf: object header then four words");
static_assert(offsetof(t_binbuf, b_storage) == 32 && offsetof(t_binbuf, b_size) == 56, "binbuf layout");
#endif

#endif
