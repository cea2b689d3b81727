// Lists of file types by kind: what each mask gives, in what order, and
// how a type is tested against a list, the empty list taking every type.
#include <gtest/gtest.h>

#include <vector>

#include "vyl/typelist.h"
#include "vyl/internal/fileformat.h"

namespace {

// Turns a mask of kinds into a list of file types and compares it, order included, with the
// expected codes. The helper copies the filled part of the fixed-size array into a vector; other
// tests call the maker directly to look at the array's bounds or to pass the list on to the
// membership test.
std::vector<t_fourcc> make(long mask)
{
    t_typelist list;
    short count = -1;
    typelist_make(list, mask, &count);
    return std::vector<t_fourcc>(list, list + count);
}

} // namespace

TEST(Typelist, PatchersAndExternalsGiveNineTypesExternalsFirst)
{
    const std::vector<t_fourcc> expected = {vyl_fourcc("iLaX"), vyl_fourcc("JSON"), vyl_fourcc("vylb"),
                                            vyl_fourcc("TEXT"), vyl_fourcc("ZyvX"), vyl_fourcc("mPrj"),
                                            vyl_fourcc("mZip"), vyl_fourcc("mLsn"), vyl_fourcc("mPak")};
    EXPECT_EQ(make(3), expected);
}

TEST(Typelist, EachKindGivesItsTypes)
{
    struct Case {
        long mask;
        std::vector<t_fourcc> types;
    };
    // 77 is 64 + 8 + 4 + 1, four kinds at once: eight patcher types, then one each for
    // collectives, devices and snippets, eleven in all.
    const Case cases[] = {
        {TYPELIST_EXTERNALS, {vyl_fourcc("iLaX")}},
        {TYPELIST_COLLECTIVES, {vyl_fourcc("vy@c")}},
        {TYPELIST_DEVICES, {vyl_fourcc("avyd")}},
        {TYPELIST_SNAPSHOTS, {vyl_fourcc("vy@s")}},
        {TYPELIST_GENERATED, {vyl_fourcc("rARA"), vyl_fourcc("vEDU")}},
        {TYPELIST_SNIPPETS, {vyl_fourcc("mSnp")}},
        {77, {vyl_fourcc("JSON"), vyl_fourcc("vylb"), vyl_fourcc("TEXT"), vyl_fourcc("ZyvX"), vyl_fourcc("mPrj"),
              vyl_fourcc("mZip"), vyl_fourcc("mLsn"), vyl_fourcc("mPak"), vyl_fourcc("vy@c"), vyl_fourcc("avyd"),
              vyl_fourcc("mSnp")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(make(c.mask), c.types) << "mask " << c.mask;
}

TEST(Typelist, EveryKindFillsTheDeclaredRoomExactly)
{
    // A guard word after the list shows that nothing is written past it.
    struct {
        t_typelist list;
        t_fourcc guard;
    } room;
    room.guard = 0xdeadbeef;
    short count = 0;
    // 0x7f sets all seven kind bits: 1 external, 8 patcher, 1 collective, 1 device, 1 snapshot, 2
    // generated and 1 snippet type make 15.
    typelist_make(room.list, 0x7f, &count);
    EXPECT_EQ(count, TYPELIST_MAX);
    EXPECT_EQ(count, 15);
    EXPECT_EQ(room.guard, 0xdeadbeefu);
    EXPECT_EQ(sizeof(t_typelist), 15 * sizeof(t_fourcc));
}

TEST(Typelist, AnEmptyListTakesEveryTypeAndOthersOnlyTheirOwn)
{
    EXPECT_TRUE(make(0).empty());
    // A count of zero or less is enough to accept a type, so the list pointer may be null here.
    EXPECT_EQ(typelist_included(vyl_fourcc("JSON"), nullptr, 0), 1);
    EXPECT_EQ(typelist_included(vyl_fourcc("abcd"), nullptr, -1), 1);

    t_typelist list;
    short count = 0;
    // TEXT comes third among the patcher types, after JSON and vylb, so it is found with the full
    // count but not with a count of 2.
    typelist_make(list, TYPELIST_PATCHERS, &count);
    EXPECT_EQ(typelist_included(vyl_fourcc("TEXT"), list, count), 1);
    EXPECT_EQ(typelist_included(vyl_fourcc("mPak"), list, count), 1);
    EXPECT_EQ(typelist_included(vyl_fourcc("iLaX"), list, count), 0);
    // Only the first `count` entries count.
    EXPECT_EQ(typelist_included(vyl_fourcc("TEXT"), list, 2), 0);
}
