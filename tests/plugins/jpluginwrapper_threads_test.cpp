// Freeing a host while blocks run on another thread: a block inside the
// LV2 plug-in holds the freeing back until it ends, and wrappers of either
// format made and freed a thousand times while a thread runs blocks on them
// leave nothing behind.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "plugin_fixtures.h"

namespace {

using namespace plugintest;


void perform(t_object *x, float **channels, long frames)
{
    call<void>(x, "perform", channels, t_atom_long(2), t_atom_long(frames), static_cast<t_lockfreequeue *>(nullptr),
               static_cast<t_lockfreequeue *>(nullptr));
}

t_object *prepared(t_object *x)
{
    if (x)
        call<void>(x, "prepare", t_atom_long(48000), t_atom_long(64), t_atom_long(0));
    return x;
}

/* The hold switch of the plug-in's binary, as the host loaded it. */
struct Hold {
    explicit Hold(const std::string &bundle)
    {
        handle = dlopen((bundle + "/vyltest.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) {
            hold = static_cast<std::atomic_int *>(dlsym(handle, "vyltest_hold"));
            inside = static_cast<std::atomic_int *>(dlsym(handle, "vyltest_inside"));
        }
    }
    ~Hold()
    {
        if (handle)
            dlclose(handle);
    }
    void *handle = nullptr;
    std::atomic_int *hold = nullptr;
    std::atomic_int *inside = nullptr;
};

/* The wrappers a test frees itself are left out of the fixture's list. */
template <typename Base>
class Freeing : public Base {
protected:
    void forget(t_object *x) { this->made.erase(std::remove(this->made.begin(), this->made.end(), x), this->made.end()); }
};

class PluginThreads : public Freeing<PluginHost> {
protected:
    t_object *make_prepared() { return prepared(make("LV2", k_gain)); }
};

class PluginFormatThreads : public Freeing<PluginFormats> {
protected:
    t_object *make_prepared() { return prepared(make_gain()); }
};

INSTANTIATE_TEST_SUITE_P(Both, PluginFormatThreads, ::testing::ValuesIn(k_formats),
                         [](const auto &info) { return std::string(info.param.format); });

TEST_F(PluginThreads, FreeingWaitsForTheBlockInsideThePlugin)
{
    t_object *x = make_prepared();
    ASSERT_NE(x, nullptr);
    forget(x);
    Hold h(bundle);
    ASSERT_NE(h.hold, nullptr);
    h.inside->store(0);
    h.hold->store(1);
    std::thread audio([x] {
        std::vector<float> left(64, 1.0f), right(64, 1.0f);
        float *channels[2] = {left.data(), right.data()};
        perform(x, channels, 64);
    });
    while (!h.inside->load())
        std::this_thread::yield();
    // The block is still inside while the freeing waits for it; a watcher
    // lets it go.
    std::atomic<bool> freed{false};
    std::atomic<bool> freed_while_held{false};
    std::thread watcher([&] {
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            freed_while_held = freed_while_held || freed;
        }
        h.hold->store(0);
    });
    object_free(x);
    freed = true;
    watcher.join();
    audio.join();
    EXPECT_FALSE(freed_while_held.load());
    EXPECT_TRUE(freed.load());
}

TEST_P(PluginFormatThreads, WrappersMadeAndFreedWhileBlocksRunLeaveNothingBehind)
{
    // The owner's side: the wrapper the audio thread may use, and the one
    // it has entered, so that it is freed only once the thread let it go.
    std::atomic<t_object *> current{nullptr};
    std::atomic<t_object *> entered{nullptr};
    std::atomic<bool> running{true};
    std::atomic<long> blocks{0};
    t_object *steady = make_prepared();
    ASSERT_NE(steady, nullptr);
    std::thread audio([&] {
        std::vector<float> left(64, 1.0f), right(64, 1.0f);
        float *channels[2] = {left.data(), right.data()};
        while (running) {
            perform(steady, channels, 64);
            t_object *x = current.load();
            entered.store(x);
            if (x && current.load() == x) {
                perform(x, channels, 64);
                ++blocks;
            }
            entered.store(nullptr);
        }
    });
    for (int cycle = 0; cycle < 1000; ++cycle) {
        t_object *x = make_prepared();
        ASSERT_NE(x, nullptr);
        forget(x);
        current.store(x);
        const long before = blocks.load();
        while (blocks.load() == before && cycle % 10 == 0)
            std::this_thread::yield();
        current.store(nullptr);
        while (entered.load() == x)
            std::this_thread::yield();
        object_free(x);
    }
    running = false;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
}

} // namespace
