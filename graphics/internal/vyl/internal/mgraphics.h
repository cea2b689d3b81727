/*
 * The message-driven drawing object "mgraphics" and its wrappers
 * ("mgraphics_pattern", "mgraphics_path", "mgraphics_svg"): code that can
 * only send messages draws through the drawing interface with them.
 */
#ifndef VYL_INTERNAL_MGRAPHICS_H
#define VYL_INTERNAL_MGRAPHICS_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The drawing object's record (private to the drawing library). */
typedef struct t_mgraphics t_mgraphics;

/* Registers the four classes and fills the message table; again: nothing. */
void mgraphics_initclass(void);
/* No arguments: an owned 64 by 64 surface; numbers: that size; an object:
   that owner, whose paint hands the context. */
void *mgraphics_new(t_symbol *s, long argc, t_atom *argv);
void mgraphics_free(t_mgraphics *x);
/* One entry of the message table, registered on the class as a message. */
void mgraphics_add_jgraphics_method(t_class *c, method jgraphics_function, method relative_function, method own_handler,
                                    const char *name, long argument_count, long autofill);
void mgraphics_call_jgraphics_method(t_mgraphics *x, t_symbol *s, long argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
