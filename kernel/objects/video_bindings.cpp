/*
 * Binding the video extension library.  The fetch runs at each need until it
 * succeeds once; from then on the functions stay bound.  Any thread may ask
 * (the timer thread dispatches to video objects too), so the fetch is
 * serialised and the bound flag is published after the functions.
 */
#include <atomic>
#include <mutex>

#include "vyl/internal/native_call.h"
#include "video_bindings.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace {

struct Slot {
    const char *name;
    method vyl::video::Bindings::*field;
};

using B = vyl::video::Bindings;

const Slot kSlots[] = {
    {"exp_qiv_object_method", &B::object_method},
    {"exp_qiv_object_getmethod", &B::object_getmethod},
    {"exp_qiv_object_findregistered", &B::object_findregistered},
    {"exp_vyl_qiv_obex_qivob_get", &B::obex_qivob_get},
    {"exp_vyl_qiv_method_is_attr", &B::method_is_attr},
    {"exp_vyl_qiv_method_is_undocumented", &B::method_is_undocumented},
    {"exp_vyl_qiv_method_is_groupreference", &B::method_is_groupreference},
    {"exp_vyl_qiv_obex_attrlist_get", &B::obex_attrlist_get},
    {"exp_qiv_mop_ioproc_tosym", &B::mop_ioproc_tosym},
    {"exp_vyl_qiv_classex_get", &B::classex_get},
    {"exp_vyl_defer_method", &B::defer_method},
    {"exp_vyl_qiv_usurp_method", &B::usurp_method},
};

B s_bindings{};
std::atomic<bool> s_bound{false};
std::mutex s_binding;

/* Fills the bindings from the library's object; false unless all twelve
   functions are there. */
bool fetch(t_object *library)
{
    B fetched{};
    for (const Slot &slot : kSlots) {
        method fn = zgetfn(library, gensym(slot.name));
        if (!fn)
            return false;
        fetched.*slot.field = fn;
    }
    s_bindings = fetched;
    return true;
}

bool bind()
{
    if (s_bound.load(std::memory_order_acquire))
        return true;
    std::lock_guard<std::mutex> lock(s_binding);
    if (s_bound.load(std::memory_order_relaxed))
        return true;
    t_object *library = gensym("vorlem")->s_thing;
    if (library && fetch(library))
        s_bound.store(true, std::memory_order_release);
    return s_bound.load(std::memory_order_relaxed);
}

} // namespace

/* While the library's functions are not bound, tries to fetch them from
   the object bound to "vorlem". */
long obex_qiv_init(void)
{
    return bind() ? 1 : 0;
}

void *qiv_object_findregistered(t_symbol *name)
{
    const vyl::video::Bindings *b = vyl::video::bindings();
    return b && name ? vyl::native::call_as<void *>(b->object_findregistered, name) : nullptr;
}

void *qiv_object_method(void *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4)
{
    return x ? vyl::video::object_method(static_cast<t_object *>(x), s, a1, a2, a3, a4, nullptr, nullptr, nullptr,
                                          nullptr)
             : nullptr;
}

void *qiv_object_inner(void *wrapper)
{
    const vyl::video::Bindings *b = vyl::video::bindings();
    return b && wrapper ? vyl::native::call_as<void *>(b->obex_qivob_get, wrapper) : nullptr;
}

namespace vyl::video {

const Bindings *bindings()
{
    return bind() ? &s_bindings : nullptr;
}

void *object_method(t_object *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6, void *a7,
                    void *a8)
{
    const Bindings *b = bindings();
    if (!b)
        return nullptr;
    return vyl::native::call_as<void *>(b->object_method, x, s, a1, a2, a3, a4, a5, a6, a7, a8);
}

method object_getmethod(t_object *x, t_symbol *s)
{
    const Bindings *b = bindings();
    if (!b)
        return nullptr;
    return vyl::native::call_as<method>(b->object_getmethod, x, s);
}

} // namespace vyl::video
