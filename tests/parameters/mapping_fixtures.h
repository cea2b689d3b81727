// What the mapping tests share: parameters made by long name and range,
// mappings made directly, MIDI notifications and key events sent through
// the mapping sources, a stand-in MIDI output that records the feedback,
// and the table's saved form as JSON.
#ifndef VYL_TESTS_MAPPING_FIXTURES_H
#define VYL_TESTS_MAPPING_FIXTURES_H

#include <mutex>
#include <string>
#include <vector>

#include "param_hub_internal.h"
#include "parameter_fixtures.h"
#include "parameter_map_internal.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/systimer.h"
#include "vyl/scheduler.h"

namespace paramtest {

// What the stand-in MIDI output was asked to send: channel and bytes.
struct Sent {
    t_atom_long channel;
    std::vector<int> bytes;
};

inline std::mutex &sent_lock()
{
    static std::mutex m;
    return m;
}

inline std::vector<Sent> &sent()
{
    static std::vector<Sent> all;
    return all;
}

inline long stand_in_outgoing()
{
    return 1;
}

inline void stand_in_send(t_atom_long channel, const unsigned char *bytes, long count)
{
    std::lock_guard<std::mutex> lock(sent_lock());
    sent().push_back({channel, std::vector<int>(bytes, bytes + count)});
}

class MappingTest : public ParameterTest {
protected:
    void SetUp() override
    {
        ParameterTest::SetUp();
        controller = jpatcher_get_controller(patcher);
        systimer_settime(now);
        std::lock_guard<std::mutex> lock(sent_lock());
        sent().clear();
    }
    void TearDown() override
    {
        parameter_map_set_midi_calls(nullptr);
        ParameterTest::TearDown();
    }

    // A parameter of the patcher: its owner box holds the record.
    t_param_object *number(const char *longname, double min = 0, double max = 1, int32_t type = TYPE_FLOAT)
    {
        t_param_object *r = record(owner());
        r->parameter_longname = gensym(longname);
        param_object_loadfn(r);
        object_attr_setlong(&r->ob, gensym("parameter_type"), type);
        set(r, "parameter_range", std::to_string(min) + " " + std::to_string(max));
        return r;
    }
    // A "paramvalue" box, which reports its own changes as real boxes do.
    t_object *live(const char *longname, double min, double max)
    {
        t_object *x = paramvalue();
        enable(x);
        t_param_object *r = object_parameter_getparameter(x);
        set(r, "parameter_longname", longname);
        set(r, "parameter_range", std::to_string(min) + " " + std::to_string(max));
        return x;
    }
    static vyl::params::MapInfo mapping(const char *type, const char *source, const char *destination, double min = 0,
                                        double max = 1)
    {
        vyl::params::MapInfo m;
        m.type = gensym(type);
        m.source = gensym(source);
        m.destination = gensym(destination);
        m.min = min;
        m.max = max;
        m.flags = m.type == gensym("key") ? 1 : 2;
        return m;
    }
    t_object *table() { return vyl::params::map_table_of(patcher, true); }
    long map(const vyl::params::MapInfo &m) { return vyl::params::map_docreate_direct(table(), m); }

    long set_value(const char *longname, double v)
    {
        t_atom a;
        atom_setfloat(&a, v);
        return parameter_api_setvalue(patcher, gensym(longname), 1, &a);
    }
    double value(const char *longname)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        long result = parameter_api_getvalue(patcher, gensym(longname), &count, &atoms);
        double v = result == 0 && count == 1 ? atom_getfloat(atoms) : -1000.0;
        sysmem_freeptr(atoms);
        return v;
    }

    // A notification of the MIDI input path.
    static long midi(unsigned char kind, unsigned char d1, unsigned char d2, t_atom_long channel = 0,
                     unsigned short port = 0)
    {
        t_midi_eventnotification n = {};
        n.n_kind = kind;
        n.n_data1 = d1;
        n.n_data2 = d2;
        n.n_channel = channel;
        n.n_port = gensym(port ? "loopback" : "plain");
        n.n_portnumber = port;
        return parameter_map_global_midievent(&n);
    }
    static long cc(unsigned char number, unsigned char v, t_atom_long channel = 0)
    {
        return midi(3, number, v, channel);
    }
    static long key(const char *name, bool down)
    {
        return parameter_map_global_sourceevent_flags(gensym("key"), gensym(name), down ? 1 : 0, down ? 1.0 : 0.0,
                                                      -1);
    }
    // Clears the 14-bit pairing memory: a pitch bend breaks any pair.
    static void forget_pair()
    {
        midi(6, 0, 0, 15, 26);
    }

    // The saved form of the table, as JSON ("{}" without "parameter_map").
    std::string saved()
    {
        t_dictionary *d = dictionary_new();
        parameter_map_appendtodictionary(patcher, d);
        std::string text = json_text(d);
        object_free(d);
        return text;
    }
    std::vector<vyl::params::MapInfo> all() { return vyl::params::map_getmaps(table(), gensym("all")); }

    // Each edit a second after the one before, so that none joins another.
    void next_edit() { systimer_settime(now += 1000.0); }

    void with_stand_in_output()
    {
        static const t_parameter_map_midi_calls calls = {stand_in_outgoing, stand_in_send, nullptr};
        parameter_map_set_midi_calls(&calls);
    }
    // Runs the scheduler's clocks due within ms from now.
    static void run_clocks(double ms)
    {
        t_scheduler *s = scheduler_get();
        double at = 0;
        scheduler_gettime(s, &at);
        scheduler_run(s, at + ms);
    }
    static std::vector<Sent> taken_sent()
    {
        std::lock_guard<std::mutex> lock(sent_lock());
        std::vector<Sent> out = sent();
        sent().clear();
        return out;
    }

    t_object *controller = nullptr;
    double now = 1000.0;
};

} // namespace paramtest

#endif
