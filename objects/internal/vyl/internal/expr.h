/*
 * The internal side of vyl/expr.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_EXPR_H
#define VYL_INTERNAL_EXPR_H

#include "vyl/expr.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Compiles `text` into the owner's node array: 0 done, 1 failed (the
   reasons posted; the owner keeps no array). */
long ex_new(t_expr *owner, const char *text);
/* Evaluates the subexpression at `node` into `result`; the position after
   it, or NULL on failure (reason posted). */
t_ex_ex *ex_eval(t_expr *owner, t_ex_ex *node, t_ex_ex *result);

/* Registers the box class "expr" (once). */
void expr_initclass(void);

VYL_EXTERN_C_END

#endif
