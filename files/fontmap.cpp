/*
 * The font map: font names replaced when old documents are read.  The
 * active list is consulted (first match wins); the save list is recorded
 * for what a future font-map file will hold.  The application object
 * takes the map's messages, each with a from and a to name.
 */
#include "vyl/internal/fontinfo.h"

#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"

namespace {

struct Mapping {
    t_symbol *from;
    t_symbol *to;
    long generic;
};

std::vector<Mapping> s_active;
std::vector<Mapping> s_save;

void set_active(t_symbol *from, t_symbol *to, long generic)
{
    if (!from || !to)
        return;
    for (Mapping &m : s_active)
        if (m.from == from) {
            m.to = to; // an entry keeps its generic mark
            return;
        }
    s_active.push_back({from, to, generic});
}

void append_save(t_symbol *from, t_symbol *to, long generic)
{
    if (from && to)
        s_save.push_back({from, to, generic});
}

void vyl_fontmap(t_object *, t_symbol *from, t_symbol *to)
{
    fontmap_add(from, to);
}

void vyl_genericfontmap(t_object *, t_symbol *from, t_symbol *to)
{
    fontmap_addgeneric(from, to);
}

void vyl_savefontmap(t_object *, t_symbol *from, t_symbol *to)
{
    fontmap_addsave(from, to);
}

void vyl_genericsavefontmap(t_object *, t_symbol *from, t_symbol *to)
{
    fontmap_addsavegeneric(from, to);
}

} // namespace

extern "C" {

void fontmap_init(void)
{
    s_active.clear();
    s_save.clear();
}

void fontmap_add(t_symbol *from, t_symbol *to)
{
    set_active(from, to, 0);
}

void fontmap_addgeneric(t_symbol *from, t_symbol *to)
{
    set_active(from, to, 1);
}

void fontmap_addsave(t_symbol *from, t_symbol *to)
{
    append_save(from, to, 0);
}

void fontmap_addsavegeneric(t_symbol *from, t_symbol *to)
{
    append_save(from, to, 1);
}

t_symbol *fontmap_getmapping(t_symbol *name, char *mapped)
{
    for (const Mapping &m : s_active)
        if (m.from == name) {
            if (mapped)
                *mapped = 1;
            return m.to;
        }
    if (mapped)
        *mapped = 0;
    return name;
}

void fontmap_vylclass(t_class *c)
{
    class_addmethod(c, as_method(vyl_fontmap), "fontmap", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_genericfontmap), "genericfontmap", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_savefontmap), "savefontmap", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_genericsavefontmap), "genericsavefontmap", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
}

} // extern "C"
