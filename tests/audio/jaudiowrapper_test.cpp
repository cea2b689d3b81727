// The audio device object on the toolkit's ALSA and JACK types: the type
// list; every getter without a device (no JACK server, no sound card); a
// device that cannot open saying why once; against a JACK server of the
// test's own on the dummy back end: its device, rates and sizes, blocks
// handed to the owner until stopped, capture permission asked for a device
// with inputs, and a thousand create-start-free cycles; and an ALSA device
// over that server, reopened for a new block size and not for the rate it
// has.
#include "audio_device_fixtures.h"

#include <dirent.h>

#include "console_rows.h"
#include "temp_home.h"
#include "vyl/internal/audio_hooks.h"
#include "vyl/internal/avauthchecker.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/console.h"

namespace {

using namespace audiotest;

/* The permission model of a test: a fixed status, and every request kept
   for the test to answer. */
struct TestModel {
    static long status;
    static std::atomic<int> requests;
    static t_avauth_answerfn answer;
    static void *context;

    static long get_status(t_symbol *) { return status; }
    static void request(t_symbol *, t_avauth_answerfn fn, void *c)
    {
        ++requests;
        answer = fn;
        context = c;
    }
};
long TestModel::status = AVAUTH_AUTHORIZED;
std::atomic<int> TestModel::requests{0};
t_avauth_answerfn TestModel::answer = nullptr;
void *TestModel::context = nullptr;
const t_avauth_model s_test_model = {TestModel::get_status, TestModel::request, nullptr};

class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::console::clear();
        blocks().reset();
        avauthchecker_init();
        // No card and no server: the ALSA configuration names no device,
        // and the JACK server named is nowhere.
        use_alsa_configuration(home.path(), "");
        setenv("JACK_DEFAULT_SERVER", "vyltest-nowhere", 1);
        jaudiowrapper_initclass();
        owner = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jaw_typelist")));
    }
    void TearDown() override
    {
        for (t_object *x : made)
            object_free(x);
        object_free(owner);
        avauthchecker_setmodel(nullptr);
    }
    t_object *make(const char *type)
    {
        t_object *x = device_of(owner, type);
        if (x)
            made.push_back(x);
        return x;
    }
    void free_made(t_object *x)
    {
        made.erase(std::remove(made.begin(), made.end(), x), made.end());
        object_free(x);
    }

    TempHome home;
    t_object *owner = nullptr;
    std::vector<t_object *> made;
};

TEST_F(AudioDevice, TheTypesAreTheToolkitsAndAnUnknownNameMakesNothing)
{
    t_symbol **names = nullptr;
    t_atom_long count = 0;
    object_method(owner, gensym("gettypes"), &names, &count);
    std::vector<std::string> types;
    for (t_atom_long i = 0; i < count; ++i)
        types.push_back(names[i]->s_name);
    EXPECT_EQ(types, (std::vector<std::string>{"ALSA", "JACK"}));

    EXPECT_NE(make(""), nullptr); // the first type
    EXPECT_EQ(make("CoreAudio"), nullptr);
    EXPECT_TRUE(console_has("unknown audio device type CoreAudio")) << console_joined();
}

TEST_F(AudioDevice, WithoutADeviceEveryGetterAnswersItsEmptyValue)
{
    for (const char *type : {"ALSA", "JACK"}) {
        SCOPED_TRACE(type);
        t_object *x = make(type);
        ASSERT_NE(x, nullptr);
        install_recorder(x);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(device_names(x, 0), (std::vector<std::string>{"None"}));
            EXPECT_EQ(device_names(x, 1), (std::vector<std::string>{"None"}));
            EXPECT_EQ(indexed_answer(x, "getdefaultdeviceindex", 0), 0);
            EXPECT_EQ(indexed_answer(x, "getdefaultdeviceindex", 1), 0);
            double *rates = reinterpret_cast<double *>(1);
            t_atom_long count = -1;
            object_method(x, gensym("getsamplerates"), &rates, &count);
            EXPECT_EQ(rates, nullptr);
            EXPECT_EQ(count, 0);
            EXPECT_TRUE(vector_sizes(x).empty());
            EXPECT_EQ(long_answer(x, "getnuminputchannels"), 0);
            EXPECT_EQ(long_answer(x, "getnumoutputchannels"), 0);
            for (const char *selector : {"getinputchannelnames", "getoutputchannelnames"}) {
                t_symbol **channels = reinterpret_cast<t_symbol **>(1);
                count = -1;
                object_method(x, gensym(selector), &channels, &count);
                EXPECT_EQ(channels, nullptr);
                EXPECT_EQ(count, 0);
            }
            EXPECT_EQ(long_answer(x, "getcurrentinputdeviceindex"), 0);
            EXPECT_EQ(long_answer(x, "getcurrentoutputdeviceindex"), 0);
            t_atom_long size = 0;
            EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(x, gensym("getdefaultvectorsize"), &size)), 512);
            EXPECT_EQ(size, 512);
            EXPECT_EQ(default_rate(x), 44100);
            for (t_atom_long bad : {-48000, 0})
                object_method(x, gensym("setsamplerate"), arg(bad));
            object_method(x, gensym("setvectorsize"), arg(-1));
            object_method(x, gensym("start"));
            object_method(x, gensym("stop"));
            // Names that are in no list make no device either.
            object_method(x, gensym("createdevice"), gensym("ghost in"), gensym("ghost out"));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(blocks().calls.load(), 0);
    EXPECT_TRUE(console_texts(1).empty()) << console_joined();
}

TEST_F(AudioDevice, ADeviceThatCannotOpenSaysWhyOnceAndPlaysNothing)
{
    use_alsa_configuration(home.path(), "pcm.vylbroken {\n"
                                        "    type hw\n"
                                        "    card 29\n"
                                        "    hint { show on description \"Broken card\" }\n"
                                        "}\n");
    t_object *x = make("ALSA");
    ASSERT_NE(x, nullptr);
    install_recorder(x);
    EXPECT_EQ(device_names(x, 1), (std::vector<std::string>{"None", "Broken card"}));
    EXPECT_EQ(long_answer(x, "getcurrentoutputdeviceindex"), 1);
    object_method(x, gensym("start"));
    object_method(x, gensym("start"));
    size_t told = 0;
    for (const std::string &row : console_texts())
        told += row.find("jaudiowrapper: could not open Broken card: ") != std::string::npos;
    EXPECT_EQ(told, 1u) << console_joined();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(blocks().calls.load(), 0);
}

/* The permission's answer, the warning and a requester freed first. */
struct Banner {
    static int shown;
    static std::string text, linktext, link, id;
    static t_object *patcher;
    static t_object *show() { return patcher; }
    static void add(t_object *p, t_object *, const char *t, t_object *, t_atom_long, const char *lt, const char *l,
                    t_symbol *dontshow)
    {
        ++shown;
        EXPECT_EQ(p, patcher);
        text = t ? t : "";
        linktext = lt ? lt : "";
        link = l ? l : "";
        id = dontshow ? dontshow->s_name : "";
    }
};
int Banner::shown = 0;
std::string Banner::text, Banner::linktext, Banner::link, Banner::id;
t_object *Banner::patcher = nullptr;

/* An object that keeps the permission answers it gets. */
struct Answerer {
    t_object ob;
    t_atom_long audio;
    t_atom_long video;

    static void audiocaptureauth(Answerer *x, t_atom_long granted) { x->audio = granted; }
    static void videocaptureauth(Answerer *x, t_atom_long granted) { x->video = granted; }
    static Answerer *make()
    {
        static t_class *c = [] {
            t_class *made = class_new("vyltest_answerer", nullptr, nullptr, sizeof(Answerer), nullptr, 0);
            class_addmethod(made, as_method(audiocaptureauth), "audiocaptureauth", ATOMTYPE_CANT, 0);
            class_addmethod(made, as_method(videocaptureauth), "videocaptureauth", ATOMTYPE_CANT, 0);
            return made;
        }();
        auto *x = static_cast<Answerer *>(object_alloc(c));
        x->audio = x->video = -1;
        return x;
    }
};

TEST_F(AudioDevice, PermissionAnswersReachTheirObjectOnTheMainThreadAndDeniedOnesWarn)
{
    // Without a permission model every check passes and every request is
    // granted, the answer coming after the call returns, on the main thread.
    EXPECT_TRUE(avauthchecker_hasaudioauthorization());
    EXPECT_TRUE(avauthchecker_hasrequestedauthorizationformediatype(gensym("video")));
    Answerer *asking = Answerer::make();
    avauthchecker_requestaudioauthorization(&asking->ob);
    avauthchecker_requestaccessformediatype(gensym("video"), &asking->ob);
    EXPECT_EQ(asking->audio, -1);
    sched_dequeue();
    EXPECT_EQ(asking->audio, 1);
    EXPECT_EQ(asking->video, 1);
    // One freed before its answer comes gets nothing.
    Answerer *gone = Answerer::make();
    avauthchecker_requestaudioauthorization(&gone->ob);
    object_free(gone);
    sched_dequeue();
    object_free(asking);

    avauthchecker_setmodel(&s_test_model);
    for (long status : {long(AVAUTH_NOTDETERMINED), 2L}) {
        TestModel::status = status;
        EXPECT_FALSE(avauthchecker_hasaudioauthorization());
        EXPECT_EQ(avauthchecker_hasrequestedaudioauthorization(), long(status != AVAUTH_NOTDETERMINED));
    }
    // A device object asks; the answer comes on another thread and is sent
    // on the main thread: a refusal shows the warning.
    TestModel::requests = 0;
    t_object *x = make("JACK");
    avauthchecker_requestaudioauthorization(x);
    ASSERT_EQ(TestModel::requests.load(), 1);
    std::thread([] { TestModel::answer(TestModel::context, 0); }).join();
    EXPECT_FALSE(console_has("audio capture not authorized"));
    sched_dequeue();
    EXPECT_TRUE(console_has("audio capture not authorized")) << console_joined();

    // A requester freed before its answer gets nothing, whenever it comes.
    for (bool queued_first : {false, true}) {
        vyl::console::clear();
        t_object *gone = make("JACK");
        avauthchecker_requestaudioauthorization(gone);
        if (queued_first)
            TestModel::answer(TestModel::context, 0);
        free_made(gone);
        if (!queued_first)
            TestModel::answer(TestModel::context, 0);
        sched_dequeue();
        EXPECT_FALSE(console_has("audio capture not authorized")) << queued_first;
    }

    // With a Console window, the warning is its patcher's banner.
    const auto saved = g_kernel_hooks.error_obtrusive_owner;
    g_audio_hooks.show_console_patcher = Banner::show;
    g_kernel_hooks.error_obtrusive_owner = Banner::add;
    Banner::patcher = owner;
    const t_avauth_model linked = {TestModel::get_status, TestModel::request, "settings:privacy"};
    for (const t_avauth_model *m : {&s_test_model, &linked}) {
        avauthchecker_setmodel(m);
        avauthchecker_warnaudiocapturedenied();
        EXPECT_EQ(Banner::text, "audio capture not authorized");
        EXPECT_EQ(Banner::id, "authaudiocapture");
        EXPECT_EQ(Banner::linktext, m->settings_link ? "authorize" : "");
        EXPECT_EQ(Banner::link, m->settings_link ? m->settings_link : "");
    }
    EXPECT_EQ(Banner::shown, 2);
    g_kernel_hooks.error_obtrusive_owner = saved;
    g_audio_hooks.show_console_patcher = nullptr;
}

class JackServerDevice : public AudioDevice {
protected:
    void SetUp() override
    {
        AudioDevice::SetUp();
        server = std::make_unique<JackServer>(period());
        ASSERT_TRUE(server->started());
        probe = make("JACK");
        ASSERT_NE(probe, nullptr);
        ASSERT_TRUE(wait_until([&] { return device_names(probe, 1).size() > 1; })) << "the JACK server never answered";
    }
    void TearDown() override
    {
        AudioDevice::TearDown();
        made.clear();
        server.reset();
    }
    virtual int period() const { return 256; }
    /* A device object of the server's default devices.  Right after a
       client left, the server may turn the next one away for a moment (its
       scan then finds nothing): such an object is made again. */
    t_object *jack_device()
    {
        t_object *x = nullptr;
        wait_until([&] {
            if (x)
                free_made(x);
            x = make("JACK");
            return !x || long_answer(x, "getnumoutputchannels") > 0;
        });
        if (x)
            install_recorder(x);
        return x;
    }

    std::unique_ptr<JackServer> server;
    t_object *probe = nullptr;
};

TEST_F(JackServerDevice, TheServersDeviceWithItsRateSizeAndChannels)
{
    t_object *x = jack_device();
    ASSERT_NE(x, nullptr);
    for (t_atom_long output : {0, 1}) {
        EXPECT_EQ(device_names(x, output), (std::vector<std::string>{"None", "system"}));
        EXPECT_EQ(indexed_answer(x, "getdefaultdeviceindex", output), 1);
    }
    EXPECT_EQ(default_rate(x), 48000); // 44,100 is not offered
    const std::vector<t_atom_long> sizes = vector_sizes(x);
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 256), sizes.end());
    EXPECT_EQ(long_answer(x, "getnumoutputchannels"), 2);
    EXPECT_EQ(long_answer(x, "getnuminputchannels"), 2);
    EXPECT_EQ(long_answer(x, "getcurrentoutputdeviceindex"), 1);
    EXPECT_EQ(long_answer(x, "getcurrentinputdeviceindex"), 1);

    object_method(x, gensym("createdevice"), nullptr, gensym("system"));
    EXPECT_EQ(long_answer(x, "getcurrentinputdeviceindex"), 0);
    EXPECT_EQ(long_answer(x, "getcurrentoutputdeviceindex"), 1);
    EXPECT_EQ(long_answer(x, "getnuminputchannels"), 0);
    EXPECT_EQ(long_answer(x, "getnumoutputchannels"), 2);
}

TEST_F(JackServerDevice, BlocksReachTheOwnerUntilStopped)
{
    t_object *x = jack_device();
    ASSERT_NE(x, nullptr);
    object_method(x, gensym("createdevice"), nullptr, gensym("system"));
    object_method(x, gensym("start"));
    ASSERT_TRUE(wait_until([] { return blocks().calls.load() > 0; }, 5));
    const long first = blocks().calls.load();
    // About a second's worth of blocks keeps coming; a loaded machine may
    // take longer to run the server's thread that many times.
    EXPECT_TRUE(wait_until([&] { return blocks().calls.load() - first >= 150; }, 5));
    EXPECT_EQ(blocks().frames.load(), 256);
    EXPECT_EQ(blocks().outputs.load(), 2);
    EXPECT_EQ(blocks().inputs.load(), 0);
    object_method(x, gensym("stop"));
    const long stopped = blocks().calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(blocks().calls.load(), stopped);
    // Started again, it plays again.
    object_method(x, gensym("start"));
    EXPECT_TRUE(wait_until([&] { return blocks().calls.load() > stopped; }, 5));
}

TEST_F(JackServerDevice, ADeviceWithInputsAsksForCapturePermissionAndStillOpens)
{
    const struct {
        long status;
        int requests;
        bool warned;
    } cases[] = {
        {AVAUTH_NOTDETERMINED, 1, false}, // never asked: asked now
        {2, 0, true},                     // refused before: the warning
        {AVAUTH_AUTHORIZED, 0, false},
    };
    avauthchecker_setmodel(&s_test_model);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        vyl::console::clear();
        blocks().reset();
        TestModel::status = c.status;
        TestModel::requests = 0;
        t_object *x = jack_device();
        ASSERT_NE(x, nullptr);
        ASSERT_EQ(long_answer(x, "getnuminputchannels"), 2);
        object_method(x, gensym("start"));
        EXPECT_EQ(TestModel::requests.load(), c.requests);
        EXPECT_EQ(console_has("audio capture not authorized"), c.warned) << console_joined();
        EXPECT_TRUE(wait_until([] { return blocks().calls.load() > 0; }, 5));
        EXPECT_EQ(blocks().inputs.load(), 2);
        if (c.requests)
            TestModel::answer(TestModel::context, 1);
        free_made(x);
        sched_dequeue();
        EXPECT_EQ(console_has("audio capture not authorized"), c.warned);
    }
}

/* Runs a program of the JACK tools against the test's server; its status. */
int run_jack_tool(std::vector<std::string> words)
{
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(JackServerDevice, AChangeOfTheDevicesConnectionsReachesTheHardwareFunction)
{
    free_made(probe); // so that the device's client keeps the plain name
    t_object *x = jack_device();
    ASSERT_NE(x, nullptr);
    object_method(x, gensym("createdevice"), nullptr, gensym("system"));
    object_method(x, gensym("start"));
    ASSERT_TRUE(wait_until([] { return blocks().outputs.load() == 2; }, 5));
    // Another program takes one of the device's outputs off the server's;
    // the change reaches the owner on the toolkit's message thread.
    const long before = blocks().hardware.load();
    ASSERT_EQ(run_jack_tool({"jack_disconnect", "Vyl:out_1", "system:playback_1"}), 0);
    EXPECT_TRUE(wait_until([&] { return blocks().hardware.load() > before; }));
    EXPECT_TRUE(wait_until([] { return blocks().outputs.load() == 1; }, 5));
}

long thread_count()
{
    long n = 0;
    if (DIR *d = opendir("/proc/self/task")) {
        while (dirent *e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

/* A server of short periods, whose clients join and leave the graph
   sooner. */
class JackServerCycles : public JackServerDevice {
protected:
    int period() const override { return 64; }
};

TEST_F(JackServerCycles, ObjectsFreedWhilePlayingLeaveNothingBehind)
{
    // One cycle first, so that what the toolkit keeps for the process (its
    // JACK library, the server's notification thread) is counted before.
    auto cycle = [&] {
        t_object *x = jack_device();
        ASSERT_NE(x, nullptr);
        object_method(x, gensym("start"));
        free_made(x);
    };
    cycle();
    const long threads = thread_count();
    for (int i = 0; i < 1000; ++i)
        cycle();
    EXPECT_EQ(thread_count(), threads);
    // The blocks of the last one playing arrived at a live object only.
    t_object *x = jack_device();
    object_method(x, gensym("start"));
    ASSERT_TRUE(wait_until([] { return blocks().calls.load() > 0; }, 5));
    free_made(x);
    const long after = blocks().calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(blocks().calls.load(), after);
}

class AlsaLoopbackDevice : public JackServerDevice {
protected:
    void SetUp() override
    {
        JackServerDevice::SetUp();
        use_alsa_configuration(home.path(), std::string(alsa_loopback_configuration()) +
                                                "pcm.vylconverted {\n"
                                                "    type plug\n"
                                                "    slave.pcm \"vylloop\"\n"
                                                "    hint { show on description \"Vyl converted\" }\n"
                                                "}\n");
    }
};

TEST_F(AlsaLoopbackDevice, TheDefaultRateIs44100OnlyWhereOffered)
{
    t_object *x = make("ALSA");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(device_names(x, 1), (std::vector<std::string>{"None", "Vyl loopback", "Vyl converted"}));
    const struct {
        const char *device;
        double rate;
    } cases[] = {{"Vyl loopback", 48000}, {"Vyl converted", 44100}};
    for (const auto &c : cases) {
        object_method(x, gensym("createdevice"), nullptr, gensym(c.device));
        EXPECT_EQ(default_rate(x), c.rate) << c.device;
    }
}

TEST_F(AlsaLoopbackDevice, ANewBlockSizeReopensAPlayingDeviceAndTheRateItHasDoesNot)
{
    t_object *x = make("ALSA");
    ASSERT_NE(x, nullptr);
    install_recorder(x);
    object_method(x, gensym("createdevice"), nullptr, gensym("Vyl loopback"));
    object_method(x, gensym("setsamplerate"), arg(48000));
    object_method(x, gensym("setvectorsize"), arg(256));
    object_method(x, gensym("start"));
    ASSERT_TRUE(wait_until([] { return blocks().calls.load() > 5; }, 5)) << console_joined();
    EXPECT_EQ(blocks().frames.load(), 256);
    // Each opening runs the device's blocks on a thread of its own.
    EXPECT_EQ(blocks().thread_count(), 1u);

    object_method(x, gensym("setsamplerate"), arg(48000));
    const long before = blocks().calls.load();
    ASSERT_TRUE(wait_until([&] { return blocks().calls.load() > before + 5; }, 5));
    EXPECT_EQ(blocks().thread_count(), 1u);

    object_method(x, gensym("setvectorsize"), arg(512));
    ASSERT_TRUE(wait_until([] { return blocks().frames.load() == 512; }, 5));
    const long reopened = blocks().calls.load();
    ASSERT_TRUE(wait_until([&] { return blocks().calls.load() > reopened + 5; }, 5));
    EXPECT_EQ(blocks().thread_count(), 2u);
    // The old device's thread had ended before the new one's first block.
    EXPECT_EQ(blocks().overlaps.load(), 0);
    EXPECT_EQ(blocks().smaller_after_larger.load(), 0);
    EXPECT_TRUE(console_texts(1).empty()) << console_joined();
}

} // namespace
