// The symbol FIFO: newest first, eviction of the oldest beyond the
// capacity, moving to the front, and the round trip through atoms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atom_fixtures.h"
#include "vyl/internal/symfifo.h"
#include "vyl/vyl.h"

namespace {

t_symbol *s(const char *name)
{
    return gensym(name);
}

std::vector<std::string> contents(t_fifo *f)
{
    long count = 0;
    void **items = nullptr;
    EXPECT_EQ(fifo_getall_newestfirst(f, &count, &items), 0);
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i)
        out.push_back(static_cast<t_symbol *>(items[i])->s_name);
    if (items)
        sysmem_freeptr(items);
    return out;
}

using Names = std::vector<std::string>;

struct Fifo {
    explicit Fifo(long capacity) : f(fifo_new(capacity)) {}
    ~Fifo() { object_free(f); }
    void add_all(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            fifo_add(f, s(n));
    }
    t_fifo *f;
};

TEST(SymFifo, EvictsTheOldestBeyondItsCapacity)
{
    Fifo x(3);
    EXPECT_EQ(fifo_add(x.f, s("a")), nullptr);
    x.add_all({"b", "c"});
    EXPECT_EQ(fifo_add(x.f, s("d")), s("a"));
    EXPECT_EQ(contents(x.f), (Names{"d", "c", "b"}));
    EXPECT_EQ(fifo_getitemcount(x.f), 3);
}

TEST(SymFifo, CapacityOneKeepsTheLastItem)
{
    Fifo x(1);
    x.add_all({"a", "b"});
    EXPECT_EQ(fifo_add(x.f, s("c")), s("b"));
    EXPECT_EQ(contents(x.f), (Names{"c"}));
}

TEST(SymFifo, AddUniqueMovesToTheFront)
{
    struct Case {
        const char *item;
        Names after;
    };
    const Case cases[] = {
        {"c", {"c", "b", "a"}}, // the newest: nothing changes
        {"a", {"a", "c", "b"}}, // the oldest moves to the front
        {"b", {"b", "c", "a"}}, // a middle one too
        {"d", {"d", "c", "b"}}, // a new one is added and the oldest goes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        Fifo x(3);
        x.add_all({"a", "b", "c"});
        fifo_add_unique(x.f, s(c.item));
        EXPECT_EQ(contents(x.f), c.after);
    }
}

TEST(SymFifo, ContainsDeletesAndClearsWithoutFreeing)
{
    Fifo x(4);
    t_symobject *held = symobject_new(s("held"));
    fifo_add(x.f, held);
    x.add_all({"a", "b"});
    EXPECT_EQ(fifo_contains(x.f, held), 1);
    EXPECT_EQ(fifo_contains(x.f, s("zz")), 0);
    fifo_deleteindex(x.f, 1);
    EXPECT_EQ(fifo_contains(x.f, s("a")), 0);
    fifo_clear(x.f);
    EXPECT_EQ(fifo_getitemcount(x.f), 0);
    // The FIFO borrowed the object: it is still alive and ours to free.
    EXPECT_EQ(held->s_sym, s("held"));
    object_free(held);
    fifo_add(x.f, s("after"));
    EXPECT_EQ(contents(x.f), (Names{"after"}));
}

TEST(SymFifo, RoundTripThroughAtoms)
{
    Fifo x(5);
    x.add_all({"a", "b", "c"});
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(fifo_symbols_toatoms_newestfirst(x.f, &count, &atoms), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(atom_getsym(atoms), s("c"));

    struct Case {
        long flags;
        Names result;
    };
    const Case cases[] = {
        {0, {"c", "b", "a"}},                                  // last to first restores the order
        {FIFO_FROMATOMS_FIRSTTOLAST, {"a", "b", "c"}},         // first to last turns it round
        {FIFO_FROMATOMS_UNIQUE, {"c", "b", "a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        Fifo copy(5);
        fifo_symbols_fromatoms(copy.f, count, atoms, c.flags);
        EXPECT_EQ(contents(copy.f), c.result);
    }
    sysmem_freeptr(atoms);
}

TEST(SymFifo, FromAtomsUniqueKeepsEachNameOnce)
{
    Fifo x(5);
    t_atom atoms[] = {sym_atom("a"), sym_atom("b"), sym_atom("a"), long_atom(7), sym_atom("c")};
    fifo_symbols_fromatoms(x.f, 5, atoms, FIFO_FROMATOMS_UNIQUE | FIFO_FROMATOMS_FIRSTTOLAST);
    // Numbers are no names and are left out.
    EXPECT_EQ(contents(x.f), (Names{"c", "a", "b"}));
}

TEST(SymFifo, EmptyFifoStoresNothingInTheOutputs)
{
    Fifo x(2);
    long count = 99;
    t_atom marker = long_atom(1);
    t_atom *atoms = &marker;
    EXPECT_EQ(fifo_symbols_toatoms_newestfirst(x.f, &count, &atoms), 0);
    EXPECT_EQ(count, 99);
    EXPECT_EQ(atoms, &marker);
}

TEST(SymFifo, ClassIsInstalledOnFirstUse)
{
    Fifo x(1);
    EXPECT_EQ(object_classname(x.f), s("fifo"));
    EXPECT_NE(class_getifloaded(s("nobox"), s("fifo")), nullptr);
}

} // namespace
