/*
 * The internal side of vyl/nametab.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_NAMETAB_H
#define VYL_INTERNAL_NAMETAB_H

#include "vyl/nametab.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

void nametab_init(void);
void nametab_add(t_symbol *objectname, t_symbol *filename, t_symbol *helpname, t_symbol *helptab);

/* 1 and the file name (at most 512 bytes) when the name is in the table,
   else 0 and the name itself; null arguments: 0, nothing copied. */
/* 1 and the help name (at most 256 bytes), else 0 and an empty string. */
short nametab_helpname(char *out, t_symbol *objectname);
t_symbol *nametab_helptab(t_symbol *objectname);
t_symbol *nametab_filename_for_helpname(t_symbol *helpname);
/* 1 and the first name the file defines, else 0 and the file name
   without its suffix. */
short nametab_objectname(char *filename, t_symbol **out);
/* The names the file defines plus 1. */
long nametab_objectcount(char *filename);
/* Aliases of the class being installed: the file's names that are not
   loaded "box" classes. */
void nametab_makealiases(t_symbol *filename);
/* Names of two or more characters' text: beginning with it (prefix
   non-zero) or holding it; a new array the caller frees with
   sysmem_freeptr, or null when none.  Shorter texts leave the outputs. */
void nametab_getmatches(char *text, long *count, t_symbol ***names, long prefix);

void nametab_defineclassnamehelpcategory(t_symbol *classname, t_symbol *category);
void nametab_definetexthelpcategory(t_symbol *text, t_symbol *category);
void nametab_definetaghelpcategory(t_symbol *tag, t_symbol *category);
void nametab_definegeneralhelpcategory(t_symbol *name, t_symbol *category);
void nametab_definehelpnameforcategory(t_symbol *category, t_symbol *helpfile, t_symbol *item);
/* The help files and items of every category reached from the box; the
   arrays are new (sysmem_freeptr) when asked for. */
void nametab_generalhelpforbox(t_object *box, long *count, t_symbol ***files, t_symbol ***items);

/* The application object's messages that fill the table ("objectfile",
   "classnamehelpcategory", "texthelpcategory", "taghelpcategory",
   "generalhelpcategory", "categoryhelp"); 0 when handled, an error posted
   and non-zero for bad arguments or another selector. */
t_kernel_err nametab_appmessage(t_symbol *selector, long argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
