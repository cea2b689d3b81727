/*
 * The file types of each kind that typelist_make hands out.
 */
#include "vyl/typelist.h"

namespace {

struct Kind {
    long bit;
    t_fourcc types[8];
    short count;
};

constexpr Kind kKinds[] = {
    {TYPELIST_PATCHERS,
     {vyl_fourcc("JSON"), vyl_fourcc("vylb"), vyl_fourcc("TEXT"), vyl_fourcc("ZyvX"), vyl_fourcc("mPrj"), vyl_fourcc("mZip"),
      vyl_fourcc("mLsn"), vyl_fourcc("mPak")},
     8},
    {TYPELIST_EXTERNALS, {vyl_fourcc("iLaX")}, 1},
    {TYPELIST_COLLECTIVES, {vyl_fourcc("vy@c")}, 1},
    {TYPELIST_DEVICES, {vyl_fourcc("avyd")}, 1},
    {TYPELIST_SNAPSHOTS, {vyl_fourcc("vy@s")}, 1},
    {TYPELIST_GENERATED, {vyl_fourcc("rARA"), vyl_fourcc("vEDU")}, 2},
    {TYPELIST_SNIPPETS, {vyl_fourcc("mSnp")}, 1},
};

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
