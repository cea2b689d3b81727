/*
 * "bangbang" (alias "b"): any message becomes a bang from each of its
 * outlets, from the rightmost to the leftmost.
 */
#include "objects_internal.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

// The outlets array has this fixed size, so the constructor has to clamp the requested count to
// it.
constexpr short kMostOutlets = 40;

struct Bangbang {
    t_object ob;
    t_outlet *outlets[kMostOutlets]; /* index 0 is the rightmost */
    short count;
};

t_class *s_bangbang_class = nullptr;

void *bangbang_new(t_atom_long count)
{
    auto *x = static_cast<Bangbang *>(object_alloc(s_bangbang_class));
    if (!x)
        return nullptr;
    // A count of zero or less gives 2 outlets, and one above the limit is cut, so 50 becomes 40.
    // The limit is applied before the cast to short and keeps both loops inside the array.
    x->count = short(count <= 0 ? 2 : count > kMostOutlets ? kMostOutlets : count);
    // Each new outlet lands to the left of the earlier ones, so creation order makes index 0 the
    // rightmost.
    for (short i = 0; i < x->count; i++)
        x->outlets[i] = outlet_new(x, "bang");
    return x;
}

// Walking upward from index 0 gives the right-to-left order. It serves every message type and
// reads no arguments.
void bangbang_bang(Bangbang *x)
{
    for (short i = 0; i < x->count; i++)
        outlet_bang(x->outlets[i]);
}

void bangbang_assist(Bangbang *, void *, long io, long, char *text)
{
    strncpy_zero(text, str_tr(io == 1 ? " Any Message Causes bang Output" : " bang Output, Right to Left"),
                 vyl::objects::kAssistSize);
}

} // namespace

void bangbang_initclass(void)
{
    t_class *c = class_new("bangbang", as_method(bangbang_new), nullptr, sizeof(Bangbang), nullptr,
                           ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(bangbang_bang), "bang", 0);
    class_addmethod(c, as_method(bangbang_bang), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(bangbang_bang), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(bangbang_bang), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(bangbang_assist), "assist", ATOMTYPE_CANT, 0);
    s_bangbang_class = vyl::objects::register_box_class(c, "b");
}
