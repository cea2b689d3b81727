/*
 * Invocations ("invocation", namespace "nobox"): one recorded message, a
 * receiver, a selector and atoms, sent later through the typed call.  An
 * invocation owns its atoms and every object held in them, so a recorded
 * moniker or dictionary lives exactly as long as the record that names it.
 */
#include "undo_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/types.h"

namespace {

// Assigned last in invocation_initclass, once the class is registered, and tested there, so later
// calls return at once.
t_class *s_class = nullptr;

void invocation_free(t_invocation *x)
{
    vyl::editing::free_atoms(static_cast<long>(x->i_argc), x->i_argv);
    x->i_argv = nullptr;
    x->i_argc = 0;
}

} // namespace

namespace vyl::editing {

// Frees the array as well as the objects in it, so the array must come from sysmem_newptr; atoms
// of other types hold nothing to free.
void free_atoms(long argc, t_atom *argv)
{
    if (!argv)
        return;
    for (long k = 0; k < argc; ++k)
        if (argv[k].a_type == ATOMTYPE_OBJ && argv[k].a_w.w_obj)
            object_free(argv[k].a_w.w_obj);
    sysmem_freeptr(argv);
}

// Null means an empty list as well as a failed copy, so a caller must look at argc to tell the two
// apart.
t_atom *clone_atoms(long argc, const t_atom *argv)
{
    if (argc < 1 || !argv)
        return nullptr;
    auto *copies = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(argc) * sizeof(t_atom)));
    if (!copies)
        return nullptr;
    for (long k = 0; k < argc; ++k) {
        copies[k] = argv[k];
        if (argv[k].a_type != ATOMTYPE_OBJ || !argv[k].a_w.w_obj)
            continue;
        copies[k].a_w.w_obj = static_cast<t_object *>(object_clone(argv[k].a_w.w_obj));
        if (!copies[k].a_w.w_obj) {
            // Only entries before k are finished copies. If the clone at k = 2 fails, entries 0
            // and 1 are freed, while the originals stay with their owner.
            free_atoms(k, copies);
            return nullptr;
        }
    }
    return copies;
}

} // namespace vyl::editing

void invocation_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("invocation", nullptr, as_method(invocation_free), sizeof(t_invocation), nullptr, 0);
    class_addmethod(c, as_method(invocation_invoke), "invoke", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(invocation_clone), "object_clone", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

// The atom array is copied but the objects in it are not: on success they belong to the
// invocation, and the caller may release only its own array.
t_invocation *invocation_new(t_object *receiver, t_symbol *selector, long argc, t_atom *argv)
{
    invocation_initclass();
    auto *x = static_cast<t_invocation *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->i_receiver = receiver;
    x->i_selector = selector;
    // Set before the allocation below, because object_free on its failure runs invocation_free
    // over these fields.
    x->i_argc = 0;
    x->i_argv = nullptr;
    if (argc > 0 && argv) {
        x->i_argv = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(argc) * sizeof(t_atom)));
        if (!x->i_argv) {
            object_free(x);
            return nullptr;
        }
        sysmem_copyptr(argv, x->i_argv, static_cast<t_ptr_size>(argc) * sizeof(t_atom));
        x->i_argc = argc;
    }
    return x;
}

// The result atom is dropped, so a replayed message cannot report failure to its caller.
void invocation_invoke(t_invocation *x)
{
    if (!x || !x->i_receiver || !x->i_selector)
        return;
    t_atom result;
    object_method_typed(x->i_receiver, x->i_selector, static_cast<long>(x->i_argc), x->i_argv, &result);
}

t_invocation *invocation_clone(t_invocation *x)
{
    if (!x)
        return nullptr;
    t_atom *copies = vyl::editing::clone_atoms(static_cast<long>(x->i_argc), x->i_argv);
    if (x->i_argc > 0 && !copies) {
        error("invocation: the arguments of \"%s\" cannot be copied", x->i_selector ? x->i_selector->s_name : "");
        return nullptr;
    }
    // Made without arguments and then handed the finished copies, which saves copying the array
    // twice. The receiver is shared with the original.
    t_invocation *clone = invocation_new(x->i_receiver, x->i_selector, 0, nullptr);
    if (!clone) {
        vyl::editing::free_atoms(static_cast<long>(x->i_argc), copies);
        return nullptr;
    }
    clone->i_argc = copies ? x->i_argc : 0;
    clone->i_argv = copies;
    return clone;
}
