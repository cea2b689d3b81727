/*
 * The internal side of vyl/atombuf.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_ATOMBUF_H
#define VYL_INTERNAL_ATOMBUF_H

#include "vyl/atombuf.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

t_atombuf *atombuf_frombinbuf(t_binbuf *b, long typeindex, long valueoffset, long start);

long atombuf_text_flags(t_atombuf **x, char **text, long length, long flags);
long atombuf_totext_flags(t_atombuf *x, t_handle dst, t_ptr_size *length, long flags);

long atombuf_replaceargs(t_atombuf *x, long argc, const t_atom *argv, char marker, long flag);
long atombuf_gethandle(long argc, const t_atom *argv, t_handle *values, long *count, t_symbol *head);

VYL_EXTERN_C_END

#ifdef __cplusplus
#include <string>

namespace vyl::binbuf {

/* The atoms as message text, as atombuf_totext_flags writes it, without a
   handle in between; throws std::bad_alloc when out of memory. */
std::string text_of_atombuf(const t_atombuf *x, long flags);

} // namespace vyl::binbuf
#endif

#endif
