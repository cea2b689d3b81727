// The event-context stack: nesting on one thread, separate stacks per
// thread, the pool and its heap overflow, serial numbers across threads,
// setting the current context directly, the event number plug-ins read,
// the purge of a freed object and the mark that keeps a named object on
// the teardown that purges it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "vyl/internal/eventcontext.h"
#include "vyl/internal/object_referred.h"
#include "vyl/vyl.h"

namespace {

// Pops whatever this thread left open so that one test never leaks
// contexts into the next.
class EventContexts : public ::testing::Test {
protected:
    void SetUp() override { outer = eventcontext_set(nullptr); }
    void TearDown() override
    {
        while (eventcontext_get())
            eventcontext_end();
        eventcontext_set(outer);
    }
    t_eventcontext *outer = nullptr;
};

TEST_F(EventContexts, NestedContextsRestoreTheOuterOne)
{
    EXPECT_EQ(eventcontext_get(), nullptr);
    int a = 0, b = 0;
    t_eventcontext *outer_ctx =
        eventcontext_begin(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_MOUSE, 3, reinterpret_cast<t_object *>(&a));
    ASSERT_NE(outer_ctx, nullptr);
    EXPECT_EQ(outer_ctx->ec_class, EVENTCONTEXT_CLASS_UI);
    EXPECT_EQ(outer_ctx->ec_variant, EVENTCONTEXT_VARIANT_MOUSE);
    EXPECT_EQ(outer_ctx->ec_extra, 3);
    EXPECT_EQ(outer_ctx->ec_previous, nullptr);
    t_eventcontext *inner = eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, reinterpret_cast<t_object *>(&b));
    EXPECT_EQ(eventcontext_get(), inner);
    EXPECT_EQ(inner->ec_previous, outer_ctx);
    EXPECT_GT(inner->ec_serial, outer_ctx->ec_serial);
    eventcontext_end();
    EXPECT_EQ(eventcontext_get(), outer_ctx);
    EXPECT_EQ(outer_ctx->ec_object, reinterpret_cast<t_object *>(&a));
    eventcontext_end();
    EXPECT_EQ(eventcontext_get(), nullptr);
    eventcontext_end(); // with nothing open: stays empty
    EXPECT_EQ(eventcontext_get(), nullptr);
}

TEST_F(EventContexts, SetSwapsWithoutLinking)
{
    t_eventcontext *mine = eventcontext_new(EVENTCONTEXT_CLASS_MIDI, 0, 0, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(eventcontext_set(mine), nullptr);
    EXPECT_EQ(eventcontext_get(), mine);
    EXPECT_EQ(mine->ec_previous, nullptr);
    EXPECT_EQ(eventcontext_set(nullptr), mine);
    eventcontext_free(mine);
}

TEST_F(EventContexts, BeyondThePoolRecordsComeFromTheHeapAndPoolRecordsReturn)
{
    const int open = 300;
    std::vector<t_eventcontext *> contexts;
    for (int i = 0; i < open; ++i)
        contexts.push_back(eventcontext_begin(EVENTCONTEXT_CLASS_UNKNOWN, 0, i, nullptr));
    // Pool records stay flagged while taken, heap records never are.  The
    // pool is claimed first; another thread (the timer's) may hold a few
    // records meanwhile, so at least the last 44 come from the heap.
    auto first_heap = std::find_if(contexts.begin(), contexts.end(), [](t_eventcontext *c) { return c->ec_inuse == 0; });
    EXPECT_TRUE(std::all_of(first_heap, contexts.end(), [](t_eventcontext *c) { return c->ec_inuse == 0; }));
    EXPECT_LE(first_heap - contexts.begin(), EVENTCONTEXT_POOL_SIZE);
    EXPECT_GE(contexts.end() - first_heap, open - EVENTCONTEXT_POOL_SIZE);
    for (int i = 0; i < open; ++i)
        eventcontext_end();
    EXPECT_EQ(eventcontext_get(), nullptr);

    // Every pool record is free again: a full pool's worth can be taken anew
    // (and the heap records were freed, as the sanitizer builds check).
    for (int i = 0; i < EVENTCONTEXT_POOL_SIZE; ++i)
        EXPECT_EQ(eventcontext_begin(EVENTCONTEXT_CLASS_UNKNOWN, 0, 0, nullptr)->ec_inuse, 1) << i;
    for (int i = 0; i < EVENTCONTEXT_POOL_SIZE; ++i)
        eventcontext_end();
}

TEST_F(EventContexts, ThreadsSeeOnlyTheirOwnStacksAndSerialsStrictlyIncrease)
{
    const int threads = 6;
    const int rounds = 2000;
    std::vector<std::vector<long>> serials(threads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &serials, &wrong] {
            int marker = t;
            auto *mine = reinterpret_cast<t_object *>(&marker);
            if (eventcontext_get())
                ++wrong;
            for (int i = 0; i < rounds; ++i) {
                t_eventcontext *outer_ctx = eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, t, mine);
                t_eventcontext *inner = eventcontext_begin(EVENTCONTEXT_CLASS_SCHEDULER, 0, t, mine);
                if (eventcontext_get() != inner || inner->ec_previous != outer_ctx || inner->ec_extra != t)
                    ++wrong;
                serials[t].push_back(outer_ctx->ec_serial);
                serials[t].push_back(inner->ec_serial);
                eventcontext_end();
                if (eventcontext_get() != outer_ctx || outer_ctx->ec_object != mine)
                    ++wrong;
                eventcontext_end();
            }
            if (eventcontext_get())
                ++wrong;
        });
    }
    for (std::thread &w : workers)
        w.join();
    EXPECT_EQ(wrong.load(), 0);
    std::vector<long> all;
    for (const auto &s : serials) {
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
        EXPECT_EQ(std::adjacent_find(s.begin(), s.end()), s.end());
        all.insert(all.end(), s.begin(), s.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "serials are never shared";
    EXPECT_EQ(eventcontext_get(), nullptr) << "the main thread's stack is untouched";
}

// The plug-in interface's event number is the serial of the calling
// thread's current context: the inner one while nested, the outer one
// again after it, 0 with none and on a thread without one of its own.
TEST_F(EventContexts, TheEventNumberIsTheCurrentContextsSerial)
{
    EXPECT_EQ(evnum_get(), 0);
    t_eventcontext *outer_ctx = eventcontext_begin(EVENTCONTEXT_CLASS_UI, 0, 0, nullptr);
    ASSERT_NE(outer_ctx, nullptr);
    EXPECT_NE(outer_ctx->ec_serial, 0);
    EXPECT_EQ(evnum_get(), outer_ctx->ec_serial);
    t_eventcontext *inner = eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, 0, 0, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(evnum_get(), inner->ec_serial);
    long elsewhere = -1;
    std::thread([&elsewhere] { elsewhere = evnum_get(); }).join();
    EXPECT_EQ(elsewhere, 0);
    eventcontext_end();
    EXPECT_EQ(evnum_get(), outer_ctx->ec_serial);
    eventcontext_end();
    EXPECT_EQ(evnum_get(), 0);
}

TEST_F(EventContexts, PurgeClearsTheFreedObjectOnThisThreadOnly)
{
    int a = 0, b = 0;
    auto *gone = reinterpret_cast<t_object *>(&a);
    auto *kept = reinterpret_cast<t_object *>(&b);
    t_eventcontext *bottom = eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, gone);
    t_eventcontext *middle = eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, kept);
    t_eventcontext *top = eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, gone);
    std::thread other([gone] {
        t_eventcontext *theirs = eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, gone);
        eventcontext_purge(nullptr);
        EXPECT_EQ(theirs->ec_object, gone);
        eventcontext_end();
    });
    other.join();
    eventcontext_purge(gone);
    EXPECT_EQ(top->ec_object, nullptr);
    EXPECT_EQ(middle->ec_object, kept);
    EXPECT_EQ(bottom->ec_object, nullptr);
}

TEST_F(EventContexts, RetargetOnlyReplacesTheNamedArgument)
{
    int element = 0, receiver = 0, other = 0;
    t_eventcontext *ctx =
        eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, reinterpret_cast<t_object *>(&element));
    eventcontext_retarget(&other, reinterpret_cast<t_object *>(&receiver));
    EXPECT_EQ(ctx->ec_object, reinterpret_cast<t_object *>(&element));
    eventcontext_retarget(&element, reinterpret_cast<t_object *>(&receiver));
    EXPECT_EQ(ctx->ec_object, reinterpret_cast<t_object *>(&receiver));
}

TEST(EventContextNames, ClassesAndVariants)
{
    struct Named {
        long value;
        const char *name;
    };
    const Named classes[] = {{0, "class_unknown"}, {3, "class_queue"},   {4, "class_scheduler"},
                             {8, "class_loading"}, {9, "class_other"},   {-1, "class_other"}};
    for (const Named &c : classes)
        EXPECT_EQ(eventcontext_classname(c.value), gensym(c.name)) << c.value;
    const Named variants[] = {{0, "variant_none"},          {0x100, "variant_command"}, {0x301, "variant_entertext"},
                              {0x403, "variant_avyd"},      {0x101, "variant_other"},   {0x2000, "variant_other"}};
    for (const Named &v : variants)
        EXPECT_EQ(eventcontext_variantname(v.value), gensym(v.name)) << v.value;
    const long ui[] = {0x200, 0x300, 0x100, 0x302, 0x303, 0};
    for (long kind = 0; kind < 6; ++kind)
        EXPECT_EQ(eventcontext_ui_variant(kind), ui[kind]) << kind;
    EXPECT_EQ(eventcontext_ui_variant(-1), 0);
}

} // namespace

namespace {

// A context marks its object while it names it, so that the object's end
// runs the purge even though nobody registered or scheduled it.
TEST_F(EventContexts, AContextKeepsItsObjectOnTheWholeTeardown)
{
    static t_class *const c = class_new("eventcontext_probe", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    auto *x = static_cast<t_object *>(object_alloc(c));
    auto *from = static_cast<t_object *>(object_alloc(c));
    auto *to = static_cast<t_object *>(object_alloc(c));
    EXPECT_EQ(object_referred(x), 0);
    t_eventcontext *ctx = eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, x);
    EXPECT_NE(object_referred(x), 0);
    object_free(x);
    EXPECT_EQ(ctx->ec_object, nullptr) << "the purge ran";
    eventcontext_end();

    t_eventcontext *moved = eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, from);
    eventcontext_retarget(from, to);
    EXPECT_EQ(object_referred(from), 0) << "the mark moved with the retarget";
    EXPECT_NE(object_referred(to), 0);
    object_free(to);
    EXPECT_EQ(moved->ec_object, nullptr);
    eventcontext_end();
    object_free(from);
}

} // namespace
