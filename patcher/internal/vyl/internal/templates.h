/*
 * Patcher templates: patcher files in the "templates" folder of every
 * package and in the user's "Templates" folder.  Their patcher attributes
 * can be applied to a new patcher, a patcher can be saved as one, and
 * each class namespace may name a default template, from which File > New
 * makes its patcher.
 */
#ifndef VYL_INTERNAL_TEMPLATES_H
#define VYL_INTERNAL_TEMPLATES_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct dictionary;

/* The file of the template (its name, ".vylpat" added unless it holds
   it) in the first template folder that has it: 0 with the file name
   (room `size`) and folder, -1 when none or when the name does not fit. */
t_atom_long templates_find(t_symbol *name, char *filename, long size, short *folder);
/* Applies the attributes of the named template's "patcher" dictionary to
   the patcher; nothing when it is not found.  0 when applied. */
t_atom_long templates_applyattributes(t_object *patcher, t_symbol *name);
/* Applies the attributes a template document (holding "patcher") gives. */
void templates_applyattributesfrompatcherdictionary(t_object *patcher, struct dictionary *document);
/* The names of the templates, "<none>" first, the rest sorted: a new
   array the caller frees (sysmem_freeptr); count 0 and none without any. */
void templates_getfilenames(long *count, t_symbol ***names);
t_symbol *templates_getdefaultname(t_symbol *name_space);
/* "<none>" (translated) clears the default. */
void templates_setdefaultname(t_symbol *name, t_symbol *name_space);
/* The user's "Templates" folder, made when missing; 0 without a user folder. */
short templates_getlibrarypath(void);
/* Called with the user's "Templates" folder when templates_getlibrarypath
   makes it, so that the menu that lists templates watches it too. */
typedef void (*t_templates_folder_made)(short folder);
void templates_set_folder_made(t_templates_folder_made made);
/* Saves the patcher's document as the named template in the user's
   folder: 0, or -1 after posting why not. */
t_atom_long templates_savepatcher(t_object *patcher, t_symbol *name, long asdefault);
/* A patcher made from the namespace's default template (not shown, its
   load bangs not run), or null without one. */
t_object *templates_loaddefault(t_symbol *name_space);

VYL_EXTERN_C_END

#endif
