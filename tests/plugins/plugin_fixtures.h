// The hosting tests' world: the LV2 bundle of the tests installed in the
// program's home folder before the formats are first made, an owner that
// answers the wrapper's four messages, the owner's MIDI queues, and the
// wrapper's methods called with their raw arguments.
#ifndef VYL_TESTS_PLUGIN_FIXTURES_H
#define VYL_TESTS_PLUGIN_FIXTURES_H

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "console_rows.h"
#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/internal/console.h"
#include "vyl/internal/jpluginwrapper.h"
#include "vyl/internal/lockfreequeue.h"
#include "vyl/internal/types.h"
#include "vyl/jpluginwrapper.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace plugintest {

namespace fs = std::filesystem;

/* The first plug-in of the tests' bundle, the stereo gain. */
inline const char *const k_gain = "urn:vyl:test:gain";

/* The owner: the parameter changes it was told of, and the time record it
   hands out (none unless set). */
struct Owner {
    t_object ob;
    std::atomic<int> parameterchanges;
    std::atomic<int> processorchanges;
    t_jpluginwrapper_timeinfo *time;
};

inline void owner_parameterchanged(Owner *o, t_atom_long, float)
{
    ++o->parameterchanges;
}
inline void owner_processorchanged(Owner *o)
{
    ++o->processorchanges;
}
inline void owner_timeupdate(Owner *o, t_jpluginwrapper_timeinfo **record)
{
    *record = o->time;
}

inline t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("vyltest_pluginowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addmethod(made, as_method(owner_parameterchanged), "parameterchanged", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_processorchanged), "processorchanged", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_timeupdate), "timeupdate", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline std::string lv2_home()
{
    return std::string(std::getenv("HOME")) + "/.lv2";
}

/* The tests' bundle, copied once into ~/.lv2 (where the LV2 format looks
   when it is first made); answers its path there. */
inline std::string installed_bundle()
{
    static const std::string path = [] {
        const fs::path to = fs::path(lv2_home()) / "vyltest.lv2";
        fs::create_directories(to);
        fs::copy(VYL_TEST_LV2_BUNDLE, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return to.string();
    }();
    return path;
}

/* The tests' VST3 bundle, copied once into ~/.vst3 under its own name and,
   as a second plug-in of the format, under another (its binary renamed
   with it); answers the path of the one or the other. */
inline std::string installed_vst3(const std::string &name = "vyltest")
{
    static const fs::path home = [] {
        const fs::path to = fs::path(std::getenv("HOME")) / ".vst3";
        for (const char *copy : {"vyltest", "vyltest2"}) {
            const fs::path bundle = to / (std::string(copy) + ".vst3");
            fs::create_directories(bundle);
            fs::copy(VYL_TEST_VST3_BUNDLE, bundle, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            for (const auto &entry : fs::recursive_directory_iterator(bundle))
                if (entry.path().extension() == ".so")
                    fs::rename(entry.path(), entry.path().parent_path() / (std::string(copy) + ".so"));
        }
        return to;
    }();
    return (home / (name + ".vst3")).string();
}

/* An owner's MIDI queue of 4-byte events. */
struct Queue {
    t_lockfreequeue *q = lockfreequeue_new(64, 4);
    ~Queue() { lockfreequeue_free(q); }
    void push(unsigned char s, unsigned char d1, unsigned char d2, unsigned char z = 0)
    {
        const t_jpluginwrapper_midievent e = {s, d1, d2, z};
        lockfreequeue_push(q, &e);
    }
    std::vector<std::vector<int>> drain()
    {
        std::vector<std::vector<int>> out;
        t_jpluginwrapper_midievent e;
        while (lockfreequeue_pop(q, &e) == 0)
            out.push_back({e.status, e.data1, e.data2, e.zero});
        return out;
    }
};

/* The wrapper's methods through their own types. */
template <typename R, typename... A>
R call(t_object *x, const char *selector, A... args)
{
    method m = object_getmethod(x, gensym(selector));
    return reinterpret_cast<R (*)(t_object *, A...)>(reinterpret_cast<void (*)()>(m))(x, args...);
}

class PluginHost : public ::testing::Test {
protected:
    // The toolkit's message loop and its objects deleted at shutdown (the
    // plug-in formats among them) live as long as the test.
    juce::ScopedJuceInitialiser_GUI toolkit;

    void SetUp() override
    {
        bundle = installed_bundle();
        jpluginwrapper_initclass();
        owner = static_cast<Owner *>(object_alloc(owner_class()));
        owner->parameterchanges = 0;
        owner->processorchanges = 0;
        owner->time = nullptr;
        vyl::console::clear();
    }
    void TearDown() override
    {
        for (t_object *x : made)
            object_free(x);
        object_free(owner);
    }
    /* A wrapper of the format for the file or identifier, kept to be freed. */
    t_object *make(const char *format, const char *path, t_atom_long uniqueid = 0, const char *name = "",
                   t_atom_long pathid = 0)
    {
        auto *x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jpluginwrapper"), gensym(format), name,
                                                     pathid, &owner->ob, path, uniqueid));
        if (x)
            made.push_back(x);
        return x;
    }

    std::string bundle;
    Owner *owner = nullptr;
    std::vector<t_object *> made;
};

/* What a format's cases need: its gain plug-in and another plug-in (their
   identifiers or files), its cache, and where the formats differ. */
struct FormatCase {
    const char *format;
    std::string (*gain)();
    std::string (*second)();
    const char *cache;
    t_atom_long programs;
    // The echo of a controller, a program change, a note-on and a clock
    // tick: the VST3 host carries no system real-time message.
    std::vector<std::vector<int>> echoed;
};

inline const FormatCase k_formats[] = {
    {"LV2", [] { return std::string(k_gain); }, [] { return std::string("urn:vyl:test:second"); },
     "LV2_Scanned_64.xml", 2, {{176, 7, 64, 0}, {192, 5, 0, 0}, {144, 60, 100, 0}, {248, 0, 0, 0}}},
    {"VST3", [] { return installed_vst3(); }, [] { return installed_vst3("vyltest2"); }, "VST3_Scanned_64.xml", 0,
     {{176, 7, 64, 0}, {192, 5, 0, 0}, {144, 60, 100, 0}}},
};

inline void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.format;
}

class PluginFormats : public PluginHost, public ::testing::WithParamInterface<FormatCase> {
protected:
    /* The format's gain plug-in, or another of the format. */
    t_object *make_gain(t_atom_long uniqueid = 0)
    {
        return make(GetParam().format, GetParam().gain().c_str(), uniqueid);
    }
};

} // namespace plugintest

#endif
