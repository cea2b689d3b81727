// The quickmap's lookups in both directions, its ceiling lookup, its
// methods, and the symbol object that lets symbols sit in object lists.
#include <gtest/gtest.h>

#include <cstdint>

#include "atom_fixtures.h"
#include "vyl/internal/quickmap.h"
#include "vyl/symobject.h"
#include "vyl/vyl.h"

namespace {

void *key(intptr_t n)
{
    return reinterpret_cast<void *>(n);
}

class QuickmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        map = quickmap_new();
        ASSERT_NE(map, nullptr);
        // First keys 1, 2, 3 against second keys 10, 20, 30.
        for (intptr_t i = 1; i <= 3; ++i)
            ASSERT_EQ(quickmap_add(map, key(i), key(i * 10)), 0);
    }
    void TearDown() override { object_free(map); }

    t_quickmap *map = nullptr;
};

TEST_F(QuickmapTest, LooksUpInBothDirections)
{
    void *out = nullptr;
    EXPECT_EQ(quickmap_lookup_key1(map, key(2), &out), 0);
    EXPECT_EQ(out, key(20));
    EXPECT_EQ(quickmap_lookup_key2(map, key(30), &out), 0);
    EXPECT_EQ(out, key(3));
    EXPECT_NE(quickmap_lookup_key1(map, key(9), &out), 0);
    EXPECT_NE(quickmap_lookup_key2(map, key(9), &out), 0);
}

TEST_F(QuickmapTest, DropRemovesBothDirections)
{
    EXPECT_EQ(quickmap_drop(map, key(2), key(20)), 0);
    void *out = nullptr;
    EXPECT_NE(quickmap_lookup_key1(map, key(2), &out), 0);
    EXPECT_NE(quickmap_lookup_key2(map, key(20), &out), 0);
    EXPECT_EQ(quickmap_lookup_key1(map, key(1), &out), 0);
    EXPECT_EQ(out, key(10));
}

TEST_F(QuickmapTest, CeilingLookupOnTheSecondKey)
{
    struct Case {
        intptr_t target;
        bool found;
        intptr_t first;
        intptr_t found_key;
    };
    const Case cases[] = {
        {20, true, 2, 20},  // exact
        {15, true, 2, 20},  // between: the next larger key
        {5, true, 1, 10},   // below all
        {30, true, 3, 30},  // the largest
        {35, false, 0, 35}, // above all: nothing, the found key stays the target
        {-1, true, 1, 10},  // the lowest target the search admits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        void *first = nullptr;
        void *found_key = nullptr;
        t_kernel_err err = quickmap_lookup_key2_approximate(map, key(c.target), &first, &found_key);
        EXPECT_EQ(err == 0, c.found);
        EXPECT_EQ(found_key, key(c.found_key));
        if (c.found)
            EXPECT_EQ(first, key(c.first));
    }
}

TEST_F(QuickmapTest, CeilingLookupOrdersKeysAsSignedNumbers)
{
    // A negative key sorts below every positive one, not above as an
    // unsigned pointer would.
    ASSERT_EQ(quickmap_add(map, key(4), key(-50)), 0);
    void *first = nullptr;
    void *found_key = nullptr;
    EXPECT_EQ(quickmap_lookup_key2_approximate(map, key(0), &first, &found_key), 0);
    EXPECT_EQ(found_key, key(10));
}

TEST_F(QuickmapTest, AnswersItsMethodsByName)
{
    void *first = nullptr;
    void *found_key = nullptr;
    object_method(map, gensym("lookup_key2_approximate"), key(12), &first, &found_key);
    EXPECT_EQ(first, key(2));
    EXPECT_EQ(found_key, key(20));
    object_method(map, gensym("add"), key(7), key(70));
    void *out = nullptr;
    EXPECT_EQ(quickmap_lookup_key1(map, key(7), &out), 0);
    EXPECT_EQ(out, key(70));
}

TEST_F(QuickmapTest, ReadOnlyReachesBothTables)
{
    quickmap_readonly(map, 1);
    EXPECT_NE(map->m_p1tab->readonly, 0);
    EXPECT_NE(map->m_p2tab->readonly, 0);
    quickmap_readonly(map, 0);
    EXPECT_EQ(map->m_p1tab->readonly, 0);
}

TEST(QuickmapBadInput, NullArgumentsAreRefused)
{
    void *out = nullptr;
    EXPECT_NE(quickmap_add(nullptr, key(1), key(2)), 0);
    EXPECT_NE(quickmap_lookup_key1(nullptr, key(1), &out), 0);
    EXPECT_NE(quickmap_lookup_key2_approximate(nullptr, key(1), &out, &out), 0);
}

TEST(SmallStructureClasses, AreRegisteredInNobox)
{
    for (const char *name : {"quickmap", "symobject", "multinode", "multiedge", "graph", "multigraph_scheduler"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(class_getifloaded(gensym("nobox"), gensym(name)), nullptr);
    }
}

TEST(SymObject, CarriesItsSymbolOrTheEmptyOne)
{
    t_symobject *named = symobject_new(gensym("alpha"));
    t_symobject *blank = symobject_new(nullptr);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(named->s_sym, gensym("alpha"));
    EXPECT_EQ(named->s_flags, 0);
    EXPECT_EQ(named->s_thing, nullptr);
    EXPECT_EQ(blank->s_sym, gensym(""));
    object_free(named);
    object_free(blank);
}

TEST(SymObject, IsMadeByNameWithAnOptionalSymbol)
{
    t_atom arg = sym_atom("beta");
    auto *x = static_cast<t_symobject *>(object_new_typed(gensym("nobox"), gensym("symobject"), 1, &arg));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->s_sym, gensym("beta"));
    object_free(x);
}

TEST(SymObject, IsFoundInALinkedListBySymbol)
{
    t_linklist *list = linklist_new();
    for (const char *name : {"one", "two", "three"})
        linklist_append(list, symobject_new(gensym(name)));
    void *found = nullptr;
    EXPECT_EQ(linklist_findfirst(list, &found, symobject_linklist_match, gensym("two")), 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<t_symobject *>(found)->s_sym, gensym("two"));
    EXPECT_EQ(linklist_findfirst(list, &found, symobject_linklist_match, gensym("four")), -1);
    object_free(list);
}

} // namespace
