/*
 * What the built-in classes share: the class-init functions that the
 * registration table calls, the size of an assistance text, the context-
 * menu label of a method, and the box a constructor reports its errors on.
 */
#ifndef VYL_OBJECTS_INTERNAL_H
#define VYL_OBJECTS_INTERNAL_H

#include <cmath>
#include <limits>

#include "vyl/internal/types.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/post.h"
#include "vyl/internal/object.h"
#include "vyl/internal/class.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/typedcall.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/critical.h"
#include "vyl/systime.h"
#include "vyl/clock.h"
#include "vyl/scheduler.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/qelem.h"
#include "vyl/defer.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/console.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/path.h"
#include "vyl/sysfile.h"

namespace vyl::objects {

/* A float as an integer, truncated toward zero and saturating: the
   kernel's own conversion, as inlets make it. */
using vyl::atoms::float_to_long;

/* Whether an argument atom is the symbol: read from the atom itself, as
   route and select test every argument against every message. */
inline bool holds_symbol(const t_atom &a, const t_symbol *s)
{
    return a.a_type == ATOMTYPE_SYM && a.a_w.w_sym == s;
}

/* Room of the text buffer an "assist" method writes into. */
constexpr long kAssistSize = 512;

/* Gives the class's method for `selector` the context-menu label `text`. */
void set_method_label(t_class *c, const char *selector, const char *text);
/* Marks the class's method for `selector` as one the reference lists,
   though no message can reach it. */
void set_method_documentable(t_class *c, const char *selector);

/* The box being built ("#B"), on which constructors post their errors; may
   be null outside a box. */
t_object *building_box();

/* Whether a box may have `count` inlets or outlets of one kind, as its
   arguments ask: a count past `most` would take all memory, so it is
   refused with one error naming the bound and the box is not made. */
bool iolet_count_allowed(const char *classname, t_atom_long count, t_atom_long most);

/* A zeroed block of `count` records, freed with sysmem_freeptr; null when
   memory runs out. */
template <typename T>
T *zeroed_block(long count)
{
    return reinterpret_cast<T *>(sysmem_newptrclear(t_ptr_size(count) * sizeof(T)));
}

/* Registers a finished class in "box" with an optional short alias and
   answers it, or null when registration refused it. */
t_class *register_box_class(t_class *c, const char *alias = nullptr);

} // namespace vyl::objects

/* Class-init functions of the built-in classes, in the files named after them. */
void abs_initclass(void);
void menubar_initclass(void);
void sprintf_initclass(void);
void accum_initclass(void);
void active_initclass(void);
void bag_initclass(void);
void bangbang_initclass(void);
void change_initclass(void);
void gate_initclass(void);
void grab_initclass(void);
void int_initclass(void);
void obj2_init(void);
void pack_initclass(void);
void print_initclass(void);
void random_initclass(void);
void receive_initclass(void);
void route_initclass(void);
void select_initclass(void);
void send_initclass(void);
void switch_initclass(void);
void trigger_initclass(void);
void unpack_initclass(void);
void value_initclass(void);

#endif
