/*
 * The internal side of vyl/jnewobj.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_JNEWOBJ_H
#define VYL_INTERNAL_JNEWOBJ_H

#include "vyl/jnewobj.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The arguments of an old-form object-box line (x, y, width, font, then
   the text) as box dictionary entries: "patching_rect" x y width 0,
   "fontname", "fontsize", "linecount" and "text"; "donewobj" 1 for the
   selector "newobj", whose object the lines before it made.  The font and
   line count come from the patcher under "#P".  0. */
long jnewobj_stdargs(struct dictionary *d, t_symbol *s, long argc, t_atom *argv);
/* True when the box's text begins with the word "p" or "patcher". */
long jnewobj_containspatcher(t_object *box);
/* Retyping: takes the text field's text as the box's new text, recorded
   among the recent texts; the object keeps it, or a new box replaces this
   one (which is then freed). */
void jnewobj_enter(t_object *box);
/* The box patcher's "classnamespace", or "box". */
t_symbol *jnewobj_classnamespace(t_object *box);

VYL_EXTERN_C_END

#endif
