// Thread-specific keys: values per thread, and the refused destructor.
#include <gtest/gtest.h>

#include <thread>

#include "vyl/internal/console.h"
#include "vyl/internal/systhread.h"

namespace {

TEST(Key, ValuesBelongToTheThreadThatStoredThem)
{
    t_systhread_key key = 0;
    ASSERT_EQ(systhread_key_create(&key, nullptr), 0);
    int mine = 1, theirs = 2;
    // A new key reads as null until the current thread stores something under it.
    EXPECT_EQ(systhread_getspecific(key), nullptr);
    EXPECT_EQ(systhread_setspecific(key, &mine), 0);
    // The thread must first see null although this one has already stored a value. Joining at once
    // keeps the captured locals alive and puts the final check after the other thread's store.
    std::thread([&] {
        EXPECT_EQ(systhread_getspecific(key), nullptr);
        systhread_setspecific(key, &theirs);
        EXPECT_EQ(systhread_getspecific(key), &theirs);
    }).join();
    EXPECT_EQ(systhread_getspecific(key), &mine);
    EXPECT_EQ(systhread_key_delete(key), 0);
}

TEST(Key, DestructorsAndMissingAddressesAreRefused)
{
    vyl::console::clear();
    // A recognisable value, so the test can tell that a refused create leaves the caller's key
    // untouched.
    t_systhread_key key = 12345;
    EXPECT_EQ(systhread_key_create(&key, [](void *) {}), -1);
    EXPECT_EQ(key, 12345u);
    const auto rows = vyl::console::rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "systhread_key_create: destructor must be NULL!");
    EXPECT_EQ(rows[0].kind, 1); // an error
    EXPECT_EQ(systhread_key_create(nullptr, nullptr), -1);
}

} // namespace
