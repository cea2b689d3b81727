// What the audio device tests share: a JACK server of their own on the
// dummy back end (no sound card needed), an ALSA configuration of their own
// (so that the machine's cards and plug-ins never show), an io function that
// records every block it is handed, and the calls that drive a device object.
#ifndef VYL_TESTS_AUDIO_DEVICE_FIXTURES_H
#define VYL_TESTS_AUDIO_DEVICE_FIXTURES_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <juce_events/juce_events.h>

#include "vyl/internal/jaudiowrapper.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

extern char **environ;

namespace audiotest {

using Clock = std::chrono::steady_clock;

inline void *arg(t_atom_long v)
{
    return reinterpret_cast<void *>(v);
}

/* Polls the condition until it holds or the time is up, running the
   toolkit's messages meanwhile as the application's main thread does: a
   JACK device learns of its connections there. */
template <typename Condition>
bool wait_until(Condition condition, double seconds = 10)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

/* ALSA reads this file alone, in place of the system's configuration. */
inline void use_alsa_configuration(const std::string &folder, const std::string &text)
{
    const std::string path = folder + "/alsa.conf";
    std::ofstream(path) << text;
    setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
}

/* An ALSA device over the JACK server's dummy ports: a real ALSA device
   whose periods the server's clock drives. */
inline const char *alsa_loopback_configuration()
{
    return "pcm.vylloop {\n"
           "    type jack\n"
           "    playback_ports { 0 system:playback_1 1 system:playback_2 }\n"
           "    capture_ports { 0 system:capture_1 1 system:capture_2 }\n"
           "    hint { show on description \"Vyl loopback\" }\n"
           "}\n";
}

/* A JACK server named for this process, 48,000 Hz, 256 frames a period
   unless told otherwise. */
class JackServer {
public:
    explicit JackServer(int period = 256)
    {
        name_ = "vyltest-" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        std::vector<std::string> words = {"jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r", "48000", "-p",
                                          std::to_string(period)};
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        // The server ends with the test, even one that crashed: a server
        // left behind would keep one of the few places JACK has for servers.
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~JackServer()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    JackServer(const JackServer &) = delete;
    JackServer &operator=(const JackServer &) = delete;

    bool started() const { return pid_ > 0; }
    const std::string &name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = 0;
};

/* What the io function saw; the wrapper under test passes its owner,
   which the tests make one object per recorder. */
struct Blocks {
    std::atomic<long> calls{0};
    std::atomic<long> frames{0};
    std::atomic<long> outputs{-1};
    std::atomic<long> inputs{-1};
    /* Blocks that ran beside another, or of a smaller size after a
       larger one: what a device still running while it reopens gives. */
    std::atomic<int> inside{0};
    std::atomic<long> overlaps{0};
    std::atomic<long> largest{0};
    std::atomic<long> smaller_after_larger{0};
    std::atomic<long> hardware{0};
    std::mutex lock;
    /* The kernel's thread ids, which a new thread does not take over. */
    std::set<long> threads;

    void reset()
    {
        calls = 0;
        frames = 0;
        outputs = -1;
        inputs = -1;
        overlaps = 0;
        hardware = 0;
        largest = 0;
        smaller_after_larger = 0;
        std::lock_guard<std::mutex> hold(lock);
        threads.clear();
    }
    size_t thread_count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return threads.size();
    }
};

inline Blocks &blocks()
{
    static Blocks b;
    return b;
}

inline void record_block(t_object *, const float *const *, long inputs, float *const *outs, long outputs, long frames)
{
    Blocks &b = blocks();
    if (b.inside.fetch_add(1) > 0)
        ++b.overlaps;
    if (frames < b.largest.load())
        ++b.smaller_after_larger;
    if (frames > b.largest.load())
        b.largest = frames;
    {
        std::lock_guard<std::mutex> hold(b.lock);
        b.threads.insert(long(syscall(SYS_gettid)));
    }
    b.frames = frames;
    b.inputs = inputs;
    b.outputs = outputs;
    for (long c = 0; c < outputs; ++c)
        for (long i = 0; i < frames; ++i)
            outs[c][i] = 0.25f;
    ++b.calls;
    --b.inside;
}

inline void record_hardware(t_object *)
{
    ++blocks().hardware;
}

/* A device object of the type (the empty name: the first), or null. */
inline t_object *device_of(t_object *owner, const char *type)
{
    jaudiowrapper_initclass();
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("jaudiowrapper"), owner, gensym(type)));
}

inline std::vector<std::string> device_names(t_object *x, t_atom_long output)
{
    t_symbol **names = nullptr;
    t_atom_long count = -1;
    object_method(x, gensym("getdevicenames"), arg(output), &names, &count);
    std::vector<std::string> out;
    for (t_atom_long i = 0; i < count; ++i)
        out.push_back(names[i]->s_name);
    sysmem_freeptr(names);
    return out;
}

inline t_atom_long long_answer(t_object *x, const char *selector)
{
    t_atom_long v = -1;
    object_method(x, gensym(selector), &v);
    return v;
}

inline t_atom_long indexed_answer(t_object *x, const char *selector, t_atom_long output)
{
    t_atom_long v = -1;
    object_method(x, gensym(selector), arg(output), &v);
    return v;
}

inline double default_rate(t_object *x)
{
    double rate = -1;
    object_method(x, gensym("getdefaultsamplerate"), &rate);
    return rate;
}

inline std::vector<t_atom_long> vector_sizes(t_object *x)
{
    t_atom_long *sizes = nullptr;
    t_atom_long count = -1;
    object_method(x, gensym("getvectorsizes"), &sizes, &count);
    std::vector<t_atom_long> out(sizes, sizes + (sizes ? count : 0));
    sysmem_freeptr(sizes);
    return out;
}

inline void install_recorder(t_object *x)
{
    object_method(x, gensym("setiocallback"), reinterpret_cast<void *>(record_block));
    object_method(x, gensym("sethardwarecallback"), reinterpret_cast<void *>(record_hardware));
}

} // namespace audiotest

#endif
