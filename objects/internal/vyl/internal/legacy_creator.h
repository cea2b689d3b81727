/*
 * The internal side of vyl/legacy_creator.h: making the creator "#N" and
 * the constructors of old names that it answers with.
 */
#ifndef VYL_INTERNAL_LEGACY_CREATOR_H
#define VYL_INTERNAL_LEGACY_CREATOR_H

#include "vyl/fileformat.h"
#include "vyl/legacy.h"
#include "vyl/legacy_creator.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The creator's class is not handed out: always NULL. */
t_class *qnew_getclass(void);
void c_qnew(void);
/* Installs "#N", fills the static creator object and binds "#N" to it;
   once. */
void legacy_creator_init(void);
/* The static creator object, or NULL before legacy_creator_init. */
t_object *legacy_creator(void);
void *vtable_new(void *ignored, long argc, t_atom *argv);
void *vpatcher_new(long left, long top, long right, long bottom);

/* Constructors of the built-in objects that the creator answers old names
   with. */
void *real_new(double value);
void *unpack_new(t_symbol *s, long argc, t_atom *argv);
void *swap_new(t_symbol *s, long argc, t_atom *argv);
void *fswap_new(t_symbol *s, long argc, t_atom *argv);
void *select_new(t_symbol *s, long argc, t_atom *argv);
void *setclock_new(t_symbol *s, long argc, t_atom *argv);
/* "opened" with an optional type filter ('----', any, when empty) and a
   patcher to open in answer. */
void *opened_new(t_symbol *type, t_symbol *name);

/* A file the drop loader was asked to open and did not open as a
   document: every "opened" object whose filter takes its type reports it
   (one is made when none exists).  1 when one took it. */
long opened_load(const char *filename, short path, t_fourcc type);

VYL_EXTERN_C_END

#endif
