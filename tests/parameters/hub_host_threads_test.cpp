// The host automates and ticks a device's parameters by index from its own
// thread while the main thread makes and frees boxes, gathers, swaps and
// frees the orphans: every set and record a host call uses stays alive
// through the call (the sanitizer builds run this).
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host_stand_ins.h"
#include "parameter_fixtures.h"

namespace paramtest {
namespace {

using hoststandin::hub_call;

class HubHostThreads : public ParameterTest {
protected:
    t_object *hub() { return parameter_get_hub_for_patcher(patcher, 1); }
};

TEST_F(HubHostThreads, AThreadAutomatingByIndexDuringGathersAndFreesSeesOnlyLiveRecords)
{
    t_object *h = hub();
    std::vector<t_object *> boxes;
    auto add = [&](int k) {
        t_object *box = owner();
        t_param_object *r = record(box);
        r->parameter_longname = gensym(("p" + std::to_string(k)).c_str());
        set(r, "parameter_range", "0. 10.");
        param_object_loadfn(r);
        // The hub frees it with the orphans once its box goes.
        records.pop_back();
        boxes.push_back(box);
    };
    for (int k = 0; k < 24; ++k)
        add(k);
    object_method(h, gensym("gather"), 0);
    object_method(h, gensym("swap"));

    std::atomic<bool> done{false};
    std::atomic<long> answered{0};
    std::thread host([&] {
        for (long n = 0; !done.load(); ++n) {
            t_atom_long i = n % 30;
            hub_call<t_atom_long>(h, "setautomationvalue", i, double(n % 10), 0.0, n % 3 ? 0.0 : 5.0, 0.0);
            hub_call<t_atom_long>(h, "tick");
            const char *name = nullptr;
            if (hub_call<t_atom_long>(h, "getparamname", i, &name) == 0 && name && name[0] == 'p')
                answered.fetch_add(1);
        }
    });
    for (int round = 0; round < 60; ++round) {
        // Free a few boxes: their records become orphans, which the next
        // gather frees; make as many new ones.
        for (int k = 0; k < 3 && !boxes.empty(); ++k) {
            object_free(boxes[size_t(round * 7 + k) % boxes.size()]);
            boxes.erase(boxes.begin() + long(size_t(round * 7 + k) % boxes.size()));
        }
        for (int k = 0; k < 3; ++k)
            add(100 + round * 3 + k);
        object_method(h, gensym("gather"), 0);
        object_method(h, gensym("swap"));
    }
    while (answered.load() < 100)
        std::this_thread::yield();
    done.store(true);
    host.join();
    t_atom_long count = 0;
    hub_call<t_atom_long>(h, "getparamcount", &count);
    EXPECT_EQ(count, t_atom_long(boxes.size()));
}

} // namespace
} // namespace paramtest
