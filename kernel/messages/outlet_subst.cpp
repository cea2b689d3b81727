/*
 * Sends through substituted connections.  The "grab" object sends into
 * another object while that object's outlets temporarily carry the
 * connections and types of grab's own outlets, so that what the object
 * answers comes back through grab; the named send and receive bus fans
 * such a send out over the outlets its sender is connected to.
 */
#include "outlet_guard.h"
#include "outlet_internal.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/outlet.h"

using namespace vyl::outlets;

namespace {

/* Most outlets of the receiver that take part in one substitution. */
constexpr int kMaxSubstituted = 60;

struct Saved {
    t_outlet *outlet;
    t_dll *connections;
    t_symbol *type;
};

/* The object a substituted send goes into: the destination itself, or an
   inlet's owner; null (reported) for an inlet without a valid owner. */
t_object *substitution_receiver(void *destination)
{
    if (!is_inlet(destination))
        return static_cast<t_object *>(destination);
    t_object *owner = static_cast<t_inlet *>(destination)->i_owner;
    if (owner && owner->o_magic == OB_MAGIC)
        return owner;
    error("grab: can only connect to leftmost inlet");
    return nullptr;
}

/* The receiver's first outlet; bare objects have no outlet slot. */
t_outlet *first_outlet(t_object *object)
{
    t_class *c = object_class(object);
    return c && !c->c_tiny ? object->o_outlet : nullptr;
}

template <typename Deliver>
void *guarded_walk(t_outlet *x, t_symbol *s, short ac, t_atom *av, Deliver deliver)
{
    auto shown = [&] { return trace::Message{s, ac, av}; };
    return run_send(x, shown, [&](Send send) {
        for (t_dll *r = x->o_dll; r; r = r->d_next) {
            if (!r->d_x)
                continue;
            if (!announce_delivery(send, r, shown))
                return false;
            deliver(r->d_x);
            if (!keep_delivering(send))
                return false;
        }
        return true;
    });
}

} // namespace

void *substmess(t_object *object, t_outlet *stop, t_outlet *first, t_symbol *s, short ac, t_atom *av)
{
    if (!object || object->o_magic != OB_MAGIC) {
        error("bad receiver");
        return nullptr;
    }
    Saved saved[kMaxSubstituted];
    int count = 0;
    t_outlet *own = first_outlet(object);
    for (t_outlet *sub = first; own && sub && sub != stop && count < kMaxSubstituted;
         own = own->o_nextout, sub = sub->o_nextout) {
        saved[count++] = {own, own->o_dll, own->o_sym};
        own->o_dll = sub->o_dll;
        own->o_sym = sub->o_sym;
    }
    void *result = typedmess(object, s, ac, av);
    for (int k = 0; k < count; ++k) {
        saved[k].outlet->o_dll = saved[k].connections;
        saved[k].outlet->o_sym = saved[k].type;
    }
    return result;
}

void *outlet_substmess(t_outlet *x, t_outlet *first, t_symbol *s, short ac, t_atom *av)
{
    return guarded_walk(x, s, ac, av, [&](void *destination) {
        if (t_object *receiver = substitution_receiver(destination))
            substmess(receiver, x, first, s, ac, av);
    });
}

void *outlet_fanmess(t_outlet *x, t_outlet *first, t_symbol *s, short ac, t_atom *av)
{
    return guarded_walk(x, s, ac, av, [&](void *destination) {
        if (is_outlet(destination))
            outlet_substmess(static_cast<t_outlet *>(destination), first, s, ac, av);
        else
            object_error(x->o_owner, "outlet_fanmess: a connection leads to something other than an outlet");
    });
}
