/*
 * The class "object_reference": an object that stands for another one.  It
 * declares only "decorator" (answering the referenced object) and
 * "object_clone"; every other message reaches the referenced object through
 * the delegate step of the method lookup.  Freeing a reference leaves the
 * referenced object alone.
 */
#include <mutex>

#include "vyl/internal/native_call.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

struct object_reference {
    t_object ob;
    t_object *referent;
};
static_assert(sizeof(object_reference) == 40, "a reference is the header and one pointer");

t_class *s_reference_class = nullptr;
std::once_flag s_reference_class_once;

} // namespace

void object_reference_init(void)
{
    std::call_once(s_reference_class_once, [] {
        /* The methods go in before registration, which completes the class. */
        t_class *c = class_new("object_reference", as_method(object_reference_new),
                               as_method(object_reference_free), sizeof(object_reference), nullptr,
                               ATOMTYPE_CANT, 0);
        if (!c)
            return;
        class_addmethod(c, as_method(object_reference_decorator), "decorator", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(object_clone_generic), "object_clone", ATOMTYPE_CANT, 0);
        if (class_register(_sym_(nobox), c) == KERNEL_ERR_NONE)
            s_reference_class = c;
    });
}

t_object *object_reference_new(t_object *referent)
{
    object_reference_init();
    if (!s_reference_class)
        return nullptr;
    auto *x = static_cast<object_reference *>(object_alloc(s_reference_class));
    if (x)
        x->referent = referent;
    return x ? &x->ob : nullptr;
}

t_object *object_reference_decorator(t_object *reference)
{
    return reference ? reinterpret_cast<object_reference *>(reference)->referent : nullptr;
}

void object_reference_free(t_object *)
{
}
