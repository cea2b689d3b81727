// The two ways an object ends: the whole teardown, with every free
// listener, for objects someone registered, attached to, scheduled or
// marked; and the short way for every other object, which still runs its
// free functions (inside freeobject) and releases its extension table.
#include <string>
#include <vector>

#include "class_fixtures.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/object_referred.h"

using namespace classtest;

namespace {

t_object *g_watched = nullptr;
std::vector<long> g_steps;
long g_freeing_seen = -1;

void watch_steps(t_object *x, long step, void *)
{
    if (x == g_watched)
        g_steps.push_back(step);
}

void note_free(t_object *)
{
    g_freeing_seen = within_freeobject();
}

// Classes made once for the whole program.
t_class *kept_class(const char *stem)
{
    static t_class *const client = probe_class("freepath_client");
    static t_class *const item = probe_class("freepath_item");
    return std::string(stem) == "client" ? client : item;
}

class ObjectFreePaths : public ObjectSystem {
protected:
    void SetUp() override
    {
        ObjectSystem::SetUp();
        kernel_hooks_add_free_listener(watch_steps);
        g_steps.clear();
        g_freeing_seen = -1;
        c = probe_class("freepath", as_method(note_free));
        client = static_cast<t_object *>(object_alloc(kept_class("client")));
    }
    void TearDown() override
    {
        g_watched = nullptr;
        freeobject(client);
        class_free(c);
    }

    // Frees x and returns the free-listener steps it went through.
    std::vector<long> free_watched(t_object *x)
    {
        g_watched = x;
        freeobject(x);
        g_watched = nullptr;
        EXPECT_GT(g_freeing_seen, 0) << "the free functions run inside freeobject";
        EXPECT_EQ(within_freeobject(), 0);
        return g_steps;
    }

    t_class *c = nullptr;
    t_object *client = nullptr;
};

const std::vector<long> kWhole{OBJECT_FREE_START, OBJECT_FREE_PENDING, OBJECT_FREE_RELEASED, OBJECT_FREE_END};

// The ways an object comes to be held.
struct HoldCase {
    const char *what;
    void (*hold)(t_object *x, t_object *client);
    bool by_address; // the mark is a count on the address, undone after
};

const HoldCase kHoldCases[] = {
    {"registered", [](t_object *x, t_object *) { object_register(_sym_(nobox), symbol_unique(), x); }, false},
    {"attached to",
     [](t_object *x, t_object *client) {
         object_register(_sym_(nobox), symbol_unique(), x);
         object_attach_byptr(client, x);
     },
     false},
    {"scheduled", [](t_object *x, t_object *) { object_obex_needsschedpurge_set(x, 1); }, false},
    {"queued", [](t_object *x, t_object *) { object_obex_needsqueuepurge_set(x, 1); }, false},
    {"marked with a table", [](t_object *x, t_object *) {
         object_obex_enforce(x);
         object_mark_referred(x);
     },
     false},
    {"marked without a table", [](t_object *x, t_object *) {
         EXPECT_EQ(object_obex_get(x), nullptr);
         object_mark_referred(x);
     },
     true},
    {"referred to by address", [](t_object *x, t_object *) { object_refer(x); }, true},
};

// The containers' own records, each made as its users make it.
struct RecordCase {
    const char *what;
    t_object *(*make)();
};

const RecordCase kRecords[] = {
    {"dictionary", [] { return reinterpret_cast<t_object *>(dictionary_new()); }},
    {"read-only dictionary", [] { return reinterpret_cast<t_object *>(dictionary_new_readonly(1)); }},
    {"list", [] { return reinterpret_cast<t_object *>(linklist_new()); }},
    {"table", [] { return reinterpret_cast<t_object *>(hashtab_new(0)); }},
};

TEST_F(ObjectFreePaths, AnObjectNobodyHoldsSkipsTheListeners)
{
    auto *plain = static_cast<t_object *>(object_alloc(c));
    EXPECT_TRUE(free_watched(plain).empty());

    // Items on its extension table still go with it (the sanitizer builds
    // see a leak otherwise), and so does the table itself.
    auto *with_items = static_cast<t_object *>(object_alloc(c));
    auto *item = static_cast<t_object *>(object_alloc(kept_class("item")));
    ASSERT_EQ(object_obex_store(with_items, gensym("freepath_item"), item), KERNEL_ERR_NONE);
    g_steps.clear();
    EXPECT_TRUE(free_watched(with_items).empty());
}

// Each way an object comes to be held sends it the whole way.
TEST_F(ObjectFreePaths, EveryKindOfHeldObjectGetsTheWholeTeardown)
{
    for (const HoldCase &k : kHoldCases) {
        SCOPED_TRACE(k.what);
        auto *x = static_cast<t_object *>(object_alloc(c));
        k.hold(x, client);
        EXPECT_NE(object_referred(x), 0);
        g_steps.clear();
        t_object *address = x;
        EXPECT_EQ(free_watched(x), kWhole);
        if (k.by_address)
            object_unrefer(address);
    }
}

// The containers' records skip the free map too, so they take the short
// way only while nobody holds them; held, they go the whole way.
TEST_F(ObjectFreePaths, ContainerRecordsGoTheWholeWayOnlyWhenHeld)
{
    for (const RecordCase &r : kRecords) {
        SCOPED_TRACE(r.what);
        t_object *plain = r.make();
        g_steps.clear();
        g_watched = plain;
        freeobject(plain);
        g_watched = nullptr;
        EXPECT_TRUE(g_steps.empty());
        for (const HoldCase &k : kHoldCases) {
            SCOPED_TRACE(k.what);
            t_object *x = r.make();
            k.hold(x, client);
            g_steps.clear();
            g_watched = x;
            freeobject(x);
            g_watched = nullptr;
            EXPECT_EQ(g_steps, kWhole);
            if (k.by_address)
                object_unrefer(x);
        }
    }
}

// A free nested in a record's free (a value its dictionary owned) still
// runs with the free counter up, and the counter is down once all end.
TEST_F(ObjectFreePaths, FreesNestedInARecordCountAsUnderWay)
{
    t_dictionary *outer = dictionary_new_readonly(1);
    t_dictionary *inner = dictionary_new();
    ASSERT_EQ(dictionary_appendobject(inner, gensym("probe"), static_cast<t_object *>(object_alloc(c))), 0);
    ASSERT_EQ(dictionary_appenddictionary(outer, gensym("inner"), reinterpret_cast<t_object *>(inner)), 0);
    g_freeing_seen = -1;
    object_free(outer);
    EXPECT_GT(g_freeing_seen, 0);
    EXPECT_EQ(within_freeobject(), 0);
}

// A bare object (an inlet, an outlet) has no teardown; marked, it still
// announces its end, or a console row crediting it would outlive it.
TEST_F(ObjectFreePaths, AMarkedBareObjectAnnouncesItsStart)
{
    t_class *bare = probe_class("freepath_bare");
    bare->c_tiny = 1;
    auto steps_of = [](t_object *x) {
        g_watched = x;
        freeobject(x);
        g_watched = nullptr;
        return g_steps;
    };
    EXPECT_TRUE(steps_of(static_cast<t_object *>(object_alloc(bare))).empty());
    auto *marked = static_cast<t_object *>(object_alloc(bare));
    object_mark_referred(marked);
    EXPECT_EQ(steps_of(marked), std::vector<long>{OBJECT_FREE_START});
    object_unrefer(marked);
    class_free(bare);
}

TEST_F(ObjectFreePaths, AnAddressMarkLastsUntilItIsUndone)
{
    auto *x = static_cast<t_object *>(object_alloc(c));
    object_refer(x);
    object_refer(x);
    object_unrefer(x);
    EXPECT_NE(object_referred(x), 0) << "one of two marks is left";
    object_unrefer(x);
    EXPECT_EQ(object_referred(x), 0);
    EXPECT_TRUE(free_watched(x).empty());
}

} // namespace
