// Thread-specific attributes: each thread reads back what it wrote, other
// threads' values stay untouched, and a clone starts with no values.
#include <atomic>
#include <thread>

#include "attribute_fixtures.h"
#include "atom_fixtures.h"
#include "vyl/internal/attribute.h"

using namespace attrtest;

namespace {

// Checks that a thread-specific attribute gives each thread a value of its own, which reads as 0
// until that thread writes one. Two helpers read the value, one on the calling thread and one on a
// short-lived new thread, and both report a single long. The tests write on one thread, read on
// others, and then return to the first to see that its value survived.
t_atom_long value_on_this_thread(t_object *attr)
{
    Read r = read_value(attr, nullptr);
    // A failed read, or a count other than one, gives -1, which cannot pass for the 0 of a thread
    // that has not written.
    return r.err == 0 && r.atoms.size() == 1 ? atom_getlong(&r.atoms[0]) : -1;
}

t_atom_long value_on_a_new_thread(t_object *attr)
{
    t_atom_long seen = -1;
    // Joining at once keeps the captured local alive while the thread uses it and makes its write
    // visible before the return.
    std::thread([&] { seen = value_on_this_thread(attr); }).join();
    return seen;
}

} // namespace

TEST_F(AttributeObjects, EachThreadKeepsItsOwnValue)
{
    t_object *attr = attribute_threadspecific_new("t", gensym("long"), 0, nullptr, nullptr);
    Freed f{attr};
    EXPECT_EQ(value_on_this_thread(attr), 0);
    EXPECT_EQ(write_value(attr, nullptr, longs({-17})), 0);

    // The threads only count mismatches; the main thread checks the total once all have joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 1; t <= 8; ++t)
        threads.emplace_back([attr, t, &wrong] {
            if (value_on_this_thread(attr) != 0)
                ++wrong;
            for (int i = 0; i < 200; ++i) {
                // Each thread writes a range of its own, 1000 to 1199 for the first and 8000 to
                // 8199 for the eighth, so a value leaking from another thread cannot match.
                write_value(attr, nullptr, longs({t * 1000 + i}));
                if (value_on_this_thread(attr) != t * 1000 + i)
                    ++wrong;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(value_on_this_thread(attr), -17);

    EXPECT_EQ(write_value(attr, nullptr, {}), 0); // nothing stores 0
    EXPECT_EQ(value_on_this_thread(attr), 0);
}

TEST_F(AttributeObjects, ThreadSpecificSizeIsOneAndClonesStartEmpty)
{
    t_object *attr = attribute_threadspecific_new("t", gensym("long"), 0, nullptr, nullptr);
    Freed f{attr};
    // The request for five values has no effect, and the size stays one.
    object_method(attr, gensym("size"), reinterpret_cast<void *>(5L));
    EXPECT_EQ(answer(attr, "getsize"), 1);
    write_value(attr, nullptr, longs({99}));
    auto *copy = static_cast<t_object *>(object_clone(attr));
    ASSERT_NE(copy, nullptr);
    Freed c{copy};
    EXPECT_EQ(value_on_this_thread(copy), 0);
    EXPECT_EQ(value_on_this_thread(attr), 99);
    EXPECT_EQ(value_on_a_new_thread(attr), 0);
    // Each keeps an atom array of its own.
    auto *record = reinterpret_cast<t_attribute_threadspecific *>(attr);
    auto *copied = reinterpret_cast<t_attribute_threadspecific *>(copy);
    EXPECT_NE(record->atoms, nullptr);
    EXPECT_NE(copied->atoms, nullptr);
    // A shared array would let one attribute's reads or writes disturb the other's.
    EXPECT_NE(copied->atoms, record->atoms);
    long count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(attribute_threadspecific_method_get(nullptr, nullptr, &count, &atoms), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(attribute_threadspecific_method_set(nullptr, nullptr, 0, nullptr), KERNEL_ERR_INVALID_PTR);
}
