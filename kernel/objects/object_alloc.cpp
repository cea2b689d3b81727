/*
 * Allocating instances.  object_alloc turns a class record into a cleared
 * instance with its header, its extension table when the class keeps one at
 * a fixed offset, and, for box classes, the patcher and box it is being made
 * for.  Inside a subclass's constructor chain it makes an instance of the
 * subclass instead of the superclass asked for.
 *
 * An instance is a bare block (sysmem_newrecord), without the 16-byte
 * header of sysmem_newptr: a loaded box is half a dozen objects, and the
 * object free (object_free.cpp) is the only routine that gives the block
 * back.
 */
#include <algorithm>
#include <cstring>

#include "class_internal.h"
#include "inlet_first.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object_referred.h"

namespace {

constexpr t_ptr_int kBareHeader = 2 * sizeof(void *);
constexpr t_ptr_int kHeader = sizeof(t_object);

t_ptr_int header_size(const t_class *c)
{
    return c->c_tiny ? kBareHeader : kHeader;
}

bool is_superclass_of(const t_class *ancestor, const t_class *c)
{
    for (const t_class *s = c->c_superclass; s; s = s->c_superclass)
        if (s == ancestor)
            return true;
    return false;
}

/* The class to instantiate: the stacked subclass while its constructor runs
   one of its superclasses' constructors. */
t_class *class_to_make(t_class *requested, bool *substituted)
{
    t_class *stacked = vyl::classes::t_inheritance_stack;
    *substituted = stacked && is_superclass_of(requested, stacked);
    if (!*substituted)
        return requested;
    class_inheritance_stack_set(nullptr);
    return stacked;
}

void write_bare_header(t_object *x, t_messlist *methods)
{
    x->o_messlist = methods + 1;
    x->o_magic = OB_MAGIC;
}

void clear_slots(t_object *x)
{
    x->o_inlet = nullptr;
    x->o_outlet = nullptr;
}

void write_header(t_object *x, const t_class *c)
{
    write_bare_header(x, c->c_messlist);
    if (!c->c_tiny)
        clear_slots(x);
}

t_symbol *sym_fresh_box()
{
    static t_symbol *const s = gensym("##fresh_#B##");
    return s;
}

bool bound(t_symbol *s)
{
    return s->s_thing != nullptr;
}

void remember_box_context(t_object *x, const t_class *c)
{
    t_symbol *patcher = _sym_(pound_P);
    t_symbol *fresh = sym_fresh_box();
    t_symbol *box = _sym_(pound_B);
    if (bound(patcher))
        object_obex_store(x, patcher, patcher->s_thing);
    if (bound(fresh) && !(c->c_flags & CLASS_FLAG_UI) && bound(box))
        object_obex_store(x, box, box->s_thing);
    fresh->s_thing = nullptr;
}

/* The containers' own records (lists, tables and their entries,
   dictionaries, atom arrays, strings) are made by the hundred thousand
   when a document is read.  Such a class itself, outside any constructor
   chain, has no extension table, box context or parameter to set up and
   leaves its fields to its constructor: the header is all there is to
   write. */
bool is_plain_record(const t_class *c)
{
    constexpr t_atom_long kOther = CLASS_FLAG_BOX | CLASS_FLAG_PARAMETER;
    return (c->c_flags & (CLASS_FLAG_CONTAINER_RECORD | CLASS_FLAG_NOCLEAR | kOther)) ==
               (CLASS_FLAG_CONTAINER_RECORD | CLASS_FLAG_NOCLEAR) &&
           !c->c_tiny && c->c_obexoffset <= 0 && !c->c_superclass &&
           !vyl::classes::t_inheritance_stack;
}

/* Out of line, so that an allocation keeps nothing across a call for it. */
__attribute__((noinline, cold)) void *made_too_early(void *x)
{
    cpost("trying to do this too early\n");
    return x;
}

void *record_alloc(t_class *c, t_ptr_int trailing = 0)
{
    t_messlist *methods = c->c_messlist;
    auto *x = reinterpret_cast<t_object *>(sysmem_newrecord(std::max<t_ptr_int>(c->c_size, kHeader) + trailing));
    if (!x)
        return nullptr;
    write_bare_header(x, methods);
    clear_slots(x);
    return vyl::classes::kernel_started() ? x : made_too_early(x);
}

/* Every other instance; kept out of line so that a record's allocation
   saves no registers for it. */
__attribute__((noinline)) void *instance_alloc(t_class *requested)
{
    bool substituted = false;
    t_class *c = class_to_make(requested, &substituted);
    t_ptr_int header = header_size(c);
    t_ptr_int size = std::max<t_ptr_int>(c->c_size, header);
    auto *x = reinterpret_cast<t_object *>(sysmem_newrecord(size));
    if (!x)
        return nullptr;
    write_header(x, c);
    if (!c->c_tiny)
        vyl::inlets::first_inlet_made(x, c);
    if (!(c->c_flags & CLASS_FLAG_NOCLEAR) || substituted)
        std::memset(reinterpret_cast<char *>(x) + header, 0, size - header);

    if (!vyl::classes::kernel_started())
        return made_too_early(x);
    if (c->c_obexoffset > 0)
        obex_give_place(x);
    else if (c->c_tiny)
        return x;
    if (c->c_flags & CLASS_FLAG_BOX)
        remember_box_context(x, c);
    if ((c->c_flags & CLASS_FLAG_PARAMETER) && g_kernel_hooks.object_parameter_alloc)
        g_kernel_hooks.object_parameter_alloc(x);
    return x;
}

} // namespace

void *object_alloc_with_trailing(t_class *c, t_ptr_size trailing)
{
    return c && is_plain_record(c) ? record_alloc(c, static_cast<t_ptr_int>(trailing)) : nullptr;
}

void *object_alloc(t_class *requested)
{
    if (!requested)
        return nullptr;
    return is_plain_record(requested) ? record_alloc(requested) : instance_alloc(requested);
}
