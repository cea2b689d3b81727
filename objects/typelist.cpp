/*
 * The file types of each kind that typelist_make hands out, and the test
 * of a type against such a list.
 */
#include "vyl/typelist.h"
#include "vyl/internal/fileformat.h"

namespace {

struct Kind {
    long bit;
    t_fourcc types[8];
    short count;
};

/* In the order the list is built: externals come before patchers. */
constexpr Kind kKinds[] = {
    {TYPELIST_EXTERNALS, {vyl_fourcc("iLaX")}, 1},
    {TYPELIST_PATCHERS,
     {vyl_fourcc("JSON"), vyl_fourcc("vylb"), vyl_fourcc("TEXT"), vyl_fourcc("ZyvX"), vyl_fourcc("mPrj"), vyl_fourcc("mZip"),
      vyl_fourcc("mLsn"), vyl_fourcc("mPak")},
     8},
    {TYPELIST_COLLECTIVES, {vyl_fourcc("vy@c")}, 1},
    {TYPELIST_DEVICES, {vyl_fourcc("avyd")}, 1},
    {TYPELIST_SNAPSHOTS, {vyl_fourcc("vy@s")}, 1},
    {TYPELIST_GENERATED, {vyl_fourcc("rARA"), vyl_fourcc("vEDU")}, 2},
    {TYPELIST_SNIPPETS, {vyl_fourcc("mSnp")}, 1},
};

constexpr int total_types()
{
    int n = 0;
    for (const Kind &kind : kKinds)
        n += kind.count;
    return n;
}

static_assert(total_types() == TYPELIST_MAX, "a t_typelist holds every kind at once");

} // namespace

void typelist_make(t_fourcc *types, long mask, short *count)
{
    short n = 0;
    for (const Kind &kind : kKinds) {
        if (!(mask & kind.bit))
            continue;
        for (short i = 0; i < kind.count; ++i, ++n)
            if (types)
                types[n] = kind.types[i];
    }
    if (count)
        *count = n;
}

short typelist_included(t_fourcc type, const t_fourcc *types, short count)
{
    if (count < 1)
        return 1;
    if (!types)
        return 0;
    for (short i = 0; i < count; ++i)
        if (types[i] == type)
            return 1;
    return 0;
}
