/*
 * The object box's background colour.  Nearly every box keeps the colour it
 * starts with (the style paints it until the box is given its own), so
 * those boxes share that one and the box record has no room for it: only a
 * box given another colour keeps its own, in a table by box, until it is
 * freed or given the shared colour back.
 */
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "jnewobj_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/jgeometry.h"

namespace {

/* What a new box holds: its record starts cleared. */
constexpr t_jrgba k_shared = {0, 0, 0, 0};

bool is_shared(const t_jrgba &c)
{
    return c.red == k_shared.red && c.green == k_shared.green && c.blue == k_shared.blue && c.alpha == k_shared.alpha;
}

/* Painting reads the colour while the scheduler may set it. */
struct OwnColours {
    std::mutex lock;
    std::unordered_map<const t_object *, t_jrgba> by_box;
};

OwnColours &own_colours()
{
    static OwnColours *colours = new OwnColours(); // boxes freed at exit still look here
    return *colours;
}

t_jrgba colour_of(const t_object *box)
{
    OwnColours &own = own_colours();
    std::lock_guard<std::mutex> held(own.lock);
    auto found = own.by_box.find(box);
    return found == own.by_box.end() ? k_shared : found->second;
}

void keep_colour(const t_object *box, const t_jrgba &c)
{
    OwnColours &own = own_colours();
    std::lock_guard<std::mutex> held(own.lock);
    if (is_shared(c))
        own.by_box.erase(box);
    else
        own.by_box[box] = c;
}

} // namespace

/* As the standard colour setter reads its atoms: missing values 0, alpha 1. */
t_kernel_err vyl::boxes::jnewobj_bgcolor_set(t_object *box, t_object *, long argc, t_atom *argv)
{
    if (!box)
        return KERNEL_ERR_NONE;
    double c[4] = {0, 0, 0, 1};
    for (long i = 0; argv && i < std::min(argc, 4L); i++)
        c[i] = atom_getfloat(argv + i);
    keep_colour(box, {c[0], c[1], c[2], c[3]});
    return KERNEL_ERR_NONE;
}

t_kernel_err vyl::boxes::jnewobj_bgcolor_get(t_object *box, t_object *, long *count, t_atom **atoms)
{
    if (!box || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    const t_jrgba c = colour_of(box);
    const double values[4] = {c.red, c.green, c.blue, c.alpha};
    *count = std::min(*count, 4L);
    for (long i = 0; i < *count; i++)
        atom_setfloat(*atoms + i, values[i]);
    return KERNEL_ERR_NONE;
}

void vyl::boxes::jnewobj_bgcolor_forget(const t_object *box)
{
    OwnColours &own = own_colours();
    std::lock_guard<std::mutex> held(own.lock);
    own.by_box.erase(box);
}
