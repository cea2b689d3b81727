/*
 * Colouring the names of a language's functions in the code editor: a
 * class that provides a language registers them at set-up.
 * Main thread only.
 */
#ifndef VYL_SYNTAX_H
#define VYL_SYNTAX_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* Adds the function name (UTF-8) to the syntax's list (".js", ".expr" or
   ".lua"): its core functions when flag is 0, else its object (or user)
   functions.  A name already listed and any other syntax are ignored. */
VYL_EXPORT void syntax_addtoken(t_symbol *syntax, const char *name, long flag);

VYL_EXTERN_C_END

#endif
