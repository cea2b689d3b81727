/*
 * Atom blocks: a counted array of ordinary atoms in one memory block, the
 * form in which boxes keep their text.  A block is replaced, never resized:
 * the calls that change its length take the address of the caller's pointer,
 * free the old block and store the new one.
 */
#ifndef VYL_ATOMBUF_H
#define VYL_ATOMBUF_H

#include "vyl/binbuf.h"
#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct atombuf {
    t_atom_long a_argc;
    t_atom a_argv[1]; /* a_argc atoms; room for one in an empty block */
} t_atombuf;

VYL_EXPORT t_atombuf *atombuf_new(long argc, const t_atom *argv);
/* Blocks of 32,768 atoms and more are misreported by this 16-bit count. */
VYL_EXPORT short atombuf_count(t_atombuf *x);
VYL_EXPORT void atombuf_free(t_atombuf *x);

VYL_EXPORT long atombuf_text(t_atombuf **x, char **text, long length);
VYL_EXPORT long atombuf_totext(t_atombuf *x, t_handle dst, t_ptr_size *length);

VYL_EXPORT void atombuf_set(t_atombuf *x, long start, long count);
VYL_EXPORT void atombuf_replace(t_atombuf **x, t_symbol *ignored, long argc, t_atom *argv);
VYL_EXPORT void atombuf_prepend(t_atombuf **x, t_symbol *ignored, long argc, t_atom *argv);
VYL_EXPORT void atombuf_append(t_atombuf **x, t_symbol *ignored, long argc, t_atom *argv);

VYL_EXPORT long atombuf_next(t_atombuf *x, long *index, t_atom *out);
VYL_EXPORT long atombuf_firstatom(t_atombuf *x, t_atom *out);
VYL_EXPORT void atombuf_subst(t_atombuf *x, const t_atom *a, long index);
VYL_EXPORT long atombuf_replacepoundargs(t_atombuf *x, long argc, const t_atom *argv);
VYL_EXPORT long atombuf_misc(t_atombuf *x);
VYL_EXPORT void atombuf_save(t_atombuf *x, t_atom *out, long most);

VYL_EXPORT void *atombuf_eval(t_atombuf *x, long argc, t_atom *argv, void *receiver);

/* Bits of atombuf_misc. */
enum { ATOMBUF_MISC_PATCHER = 1, ATOMBUF_MISC_SEPARATORS = 2 };

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_atombuf) == 24 && offsetof(t_atombuf, a_argv) == 8, "atom block: count then atoms");
#endif

#endif
