// Lookups from several threads at once: classes indexed for the first time
// while other threads call methods of classes already indexed, and classes
// registered meanwhile.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "method_fixtures.h"
#include "vyl/internal/types.h"

namespace {

using namespace fixtures;

// Six threads wait at a gate and then call the same 40 objects while the main thread goes on
// making classes. Each successful call adds one to its object's value, so the totals show whether
// a call was lost or went to the wrong object. The results may be read only after all threads are
// joined.
class MethodThreads : public DispatchTest {};

t_atom_long add_one(probe *x)
{
    // All threads add to the same probes, so a plain increment could lose counts. Relaxed order is
    // enough, because only the total matters and join comes before it is read. The new value is at
    // least 1, so a zero result means the method was not reached.
    return __atomic_add_fetch(&x->value, 1, __ATOMIC_RELAXED);
}

TEST_F(MethodThreads, ConcurrentFirstLookupsAndCallsAgree)
{
    constexpr int CLASSES = 40;
    constexpr int THREADS = 6;
    constexpr int ROUNDS = 200;
    std::vector<probe *> objects;
    for (int i = 0; i < CLASSES; ++i) {
        std::string selector = "step" + std::to_string(i % 7);
        t_class *c = make_class("threads", {{as_method(&add_one), selector.c_str(), ATOMTYPE_CANT}});
        // Classes get from 0 to 29 extra methods, so the lookups meet tables of different sizes.
        for (int m = 0; m < i % 30; ++m)
            class_addmethod(c, as_method(&gimme_method), ("filler" + std::to_string(m)).c_str(), ATOMTYPE_GIMME, 0);
        objects.push_back(make_probe(c));
    }
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int r = 0; r < ROUNDS; ++r)
                for (int i = 0; i < CLASSES; ++i) {
                    // Each thread starts at another class (thread 1 at 7, thread 5 at 35) but
                    // still visits all 40 once per round, so first lookups of different classes
                    // overlap.
                    int k = (i + t * 7) % CLASSES;
                    t_symbol *s = gensym(("step" + std::to_string(k % 7)).c_str());
                    if (!object_method(objects[k], s))
                        ++wrong;
                    if (object_method(objects[k], gensym("threads_absent")))
                        ++wrong;
                }
        });
    go = true;
    // Classes made and registered while the others call.
    for (int i = 0; i < 20; ++i)
        make_class("threads_late", {{as_method(&add_one), "late", ATOMTYPE_CANT}});
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    for (probe *x : objects) {
        // One call per thread and round: 6 * 200 = 1200 for each object.
        EXPECT_EQ(x->value, THREADS * ROUNDS);
        object_free(x);
    }
}

} // namespace
