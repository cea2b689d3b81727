// The named bus with "send" and "receive": receivers of several schedulers,
// sends from the main thread and from scheduler threads (at once, or later
// on the receiver's scheduler with a copy of the atoms), the once-only
// completion, "set", peers made and freed with their receivers, the
// sender's "handlesend", the preset exchange, and sends from four threads
// while the main thread makes and frees receives.
#include "wiring.h"
#include "vyl/internal/through.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/translation.h"

#include <atomic>
#include <thread>

namespace {

using objectstest::Row;
using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

/* A patcher stand-in whose extension record names a scheduler ("#S") and
   a device ("##plugdevice##"), as objects made in it read them. */
struct Host {
    t_object ob;
};

t_class *host_class()
{
    static t_class *const c = objectstest::test_class("objectstest_host", sizeof(Host), nullptr, {});
    return c;
}

/* A device that records the "handlesend" calls it hears. */
struct Device {
    t_object ob;
    std::vector<std::string> *heard;
};

void device_handlesend(Device *x, t_symbol *name, t_symbol *s, long argc, t_atom *)
{
    x->heard->push_back(std::string(name->s_name) + " " + s->s_name + " " + std::to_string(argc));
}

t_class *device_class()
{
    static t_class *const c = objectstest::test_class("objectstest_device", sizeof(Device), nullptr,
                                                       {{"handlesend", as_method(device_handlesend), ATOMTYPE_CANT}});
    return c;
}

/* An unchained scheduler driven by hand, as a host drives one. */
t_scheduler *hosted_scheduler()
{
    t_scheduler *s = scheduler_new();
    scheduler_chaintoglobal(s, 0);
    scheduler_is_run_by_pluginterface(s);
    return s;
}

/* A clock owner that runs an action when its clock fires. */
struct Timed {
    t_object ob;
    std::function<void()> *run;
};

void timed_fire(Timed *x)
{
    (*x->run)();
}

class Bus : public objectstest::Wired {
protected:
    void TearDown() override
    {
        Wired::TearDown();
        for (t_object *x : extra)
            object_free(x);
        extra.clear();
        for (t_scheduler *s : schedulers)
            object_free(s);
        schedulers.clear();
    }

    t_scheduler *scheduler()
    {
        schedulers.push_back(hosted_scheduler());
        return schedulers.back();
    }

    /* Makes `text` as if inside a patcher of scheduler `s` (and device). */
    t_object *box_on(t_scheduler *s, const char *text, t_object *device = nullptr)
    {
        auto *host = static_cast<Host *>(object_alloc(host_class()));
        extra.push_back(&host->ob);
        if (s)
            object_obex_storeflags(host, gensym("#S"), reinterpret_cast<t_object *>(s), 2);
        if (device)
            object_obex_storeflags(host, gensym("##plugdevice##"), device, 2);
        t_object *before = _sym_(pound_P)->s_thing;
        _sym_(pound_P)->s_thing = &host->ob;
        t_object *x = box(text);
        _sym_(pound_P)->s_thing = before;
        return x;
    }

    /* Runs `action` on a thread of its own, as scheduler `s` runs a clock
       at `time`, and waits for it. */
    void on_scheduler_thread(t_scheduler *s, double time, std::function<void()> action)
    {
        static t_class *const c = objectstest::test_class("objectstest_timed", sizeof(Timed), nullptr, {});
        auto *owner = static_cast<Timed *>(object_alloc(c));
        owner->run = &action;
        t_clock *clock = clock_new_withscheduler(owner, as_method(timed_fire), s);
        clock_fset(clock, time);
        std::thread runner([&] { scheduler_run(s, time); });
        runner.join();
        object_free(clock);
        object_free(owner);
    }

    std::vector<t_object *> extra;
    std::vector<t_scheduler *> schedulers;
};

std::atomic<int> &completions()
{
    static std::atomic<int> n{0};
    return n;
}

void count_completion(void *)
{
    completions().fetch_add(1);
}

// Sender threads start once the main thread has made its first receive, so
// that their sends overlap its making and freeing however fast they are.
void wait_for(const std::atomic<bool> &go)
{
    while (!go.load())
        std::this_thread::yield();
}

} // namespace

TEST_F(Bus, AMainThreadSendReachesTheReceivesOfEverySchedulerAtOnce)
{
    t_scheduler *other = scheduler();
    t_object *s = box("s bustest_a");
    wire(box("r bustest_a"), {"global"});
    wire(box_on(other, "receive bustest_a"), {"other"});
    ASSERT_NE(s, nullptr);
    send(s, "list 1 2");
    EXPECT_EQ(rows(), (Rows{{"global", "1 2"}, {"other", "1 2"}}));
}

TEST_F(Bus, ASchedulerThreadSendReachesAnotherUnchainedSchedulerLaterWithACopy)
{
    t_scheduler *a = scheduler();
    t_scheduler *b = scheduler();
    t_object *s = box_on(a, "send bustest_b");
    wire(box_on(a, "receive bustest_b"), {"same"});
    wire(box_on(b, "receive bustest_b"), {"other"});
    on_scheduler_thread(a, 10.0, [&] {
        t_atom list[2];
        atom_setlong(list, 1);
        atom_setsym(list + 1, gensym("sent"));
        typedmess(s, _sym_(list), 2, list);
        atom_setsym(list + 1, gensym("changed")); // after the send: the copy keeps "sent"
    });
    EXPECT_EQ(rows(), (Rows{{"same", "1 sent"}})) << "only the sender's scheduler has it yet";
    vyl::console::clear();
    scheduler_run(b, 5.0);
    EXPECT_TRUE(rows().empty()) << "due at the sender's time, 10";
    scheduler_run(b, 10.0);
    EXPECT_EQ(rows(), (Rows{{"other", "1 sent"}}));
}

TEST_F(Bus, SchedulersOnTheGlobalTimeReceiveAtOnce)
{
    t_scheduler *a = scheduler();
    t_scheduler *b = scheduler();
    scheduler_chaintoglobal(a, 1);
    scheduler_chaintoglobal(b, 1);
    t_object *s = box_on(a, "send bustest_c");
    wire(box_on(b, "receive bustest_c"), {"other"});
    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_c")->s_thing);
    std::thread sender([&] { through_scheduler_int(bus, a, nullptr, 0, 4); });
    sender.join();
    EXPECT_EQ(rows(), (Rows{{"other", "4"}}));
    scheduler_chaintoglobal(a, 0);
    scheduler_chaintoglobal(b, 0);
    (void)s;
}

TEST_F(Bus, TheCompletionRunsExactlyOnceInEveryCase)
{
    t_scheduler *a = scheduler();
    t_scheduler *b = scheduler();
    t_scheduler *c = scheduler();
    box_on(a, "send bustest_d");
    wire(box_on(b, "receive bustest_d"), {"b"});
    wire(box_on(c, "receive bustest_d"), {"c"});
    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_d")->s_thing);
    t_atom one;
    atom_setlong(&one, 1);

    completions() = 0;
    through_scheduler_sendit_extended(bus, a, nullptr, 0, _sym_(int), 1, &one, count_completion, nullptr);
    EXPECT_EQ(completions(), 1) << "from the main thread everything is delivered at once";
    EXPECT_EQ(rows().size(), 2u);

    vyl::console::clear();
    completions() = 0;
    on_scheduler_thread(a, 20.0, [&] {
        through_scheduler_sendit_extended(bus, a, nullptr, THROUGH_FLAG_NODEFER, _sym_(int), 1, &one,
                                          count_completion, nullptr);
    });
    EXPECT_EQ(completions(), 1) << "skipping the other schedulers completes at once";
    scheduler_run(b, 30.0);
    scheduler_run(c, 30.0);
    EXPECT_TRUE(rows().empty());

    completions() = 0;
    on_scheduler_thread(a, 40.0, [&] {
        through_scheduler_sendit_extended(bus, a, nullptr, 0, _sym_(int), 1, &one, count_completion, nullptr);
    });
    EXPECT_EQ(completions(), 0) << "two deliveries wait";
    scheduler_run(b, 40.0);
    EXPECT_EQ(completions(), 0) << "one delivery waits";
    scheduler_run(c, 40.0);
    EXPECT_EQ(completions(), 1);
    EXPECT_EQ(rows(), (Rows{{"b", "1"}, {"c", "1"}}));

    // A bus without receivers completes too.
    t_through *empty = through_new(gensym("bustest_d_empty"));
    completions() = 0;
    through_scheduler_sendit_extended(empty, a, nullptr, 0, _sym_(bang), 0, nullptr, count_completion, nullptr);
    EXPECT_EQ(completions(), 1);
    through_detach(empty);
}

TEST_F(Bus, AReceiveWithoutANameIsSetAndSilenced)
{
    // Each receive keeps the inlet count it was made with, whatever the
    // receives made after it.
    t_object *s = box("send bustest_e");
    t_object *r = box("receive");
    ASSERT_NE(r, nullptr);
    t_object *named = box("receive bustest_e");
    ASSERT_TRUE(s && named);
    EXPECT_EQ(inlet_count(r), 1);
    EXPECT_EQ(inlet_count(named), 0);
    wire(r, {"r"});
    send(s, "1");
    EXPECT_TRUE(rows().empty());

    send(r, "set bustest_e");
    send(s, "2");
    EXPECT_EQ(rows(), (Rows{{"r", "2"}}));

    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_e")->s_thing);
    t_through *peer = through_findpeer(bus, scheduler_getglobal());
    object_free(named); // the set receive now holds the peer alone
    owned.erase(std::find(owned.begin(), owned.end(), named));
    send(r, "set bustest_e"); // the same name: no disconnection, the peer stays
    EXPECT_EQ(through_findpeer(bus, scheduler_getglobal()), peer);
    vyl::console::clear();
    send(s, "3");
    EXPECT_EQ(rows(), (Rows{{"r", "3"}}));

    vyl::console::clear();
    t_atom empty;
    atom_setsym(&empty, _sym_(nothing));
    typedmess(r, _sym_(set), 1, &empty);
    send(s, "4");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(through_findpeer(bus, scheduler_getglobal()), nullptr) << "its last receive gone, the peer is freed";
    EXPECT_EQ(gensym("bustest_e")->s_thing, reinterpret_cast<t_object *>(bus)) << "the send keeps the bus";
}

// More receives than one block of the peer's list holds, some freed and
// their places taken again: each live one hears each send once.
TEST_F(Bus, ManyReceivesEachHearOnceAsTheyComeAndGo)
{
    t_object *s = box("s bustest_many");
    std::vector<t_object *> receives;
    for (int i = 0; i < 20; i++) {
        receives.push_back(box("r bustest_many"));
        wire(receives.back(), {("r" + std::to_string(i)).c_str()});
    }
    for (int i : {16, 3, 9}) {
        owned.erase(std::find(owned.begin(), owned.end(), receives[size_t(i)]));
        object_free(receives[size_t(i)]);
    }
    for (int i = 20; i < 24; i++)
        wire(box("r bustest_many"), {("r" + std::to_string(i)).c_str()});
    send(s, "bang");
    std::vector<std::string> heard;
    for (const Row &row : rows()) {
        EXPECT_EQ(row.second, "bang");
        heard.push_back(row.first);
    }
    std::sort(heard.begin(), heard.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 24; i++)
        if (i != 16 && i != 3 && i != 9)
            expected.push_back("r" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
}

TEST_F(Bus, RemovingTheLastReceiveOfASchedulerFreesItsPeer)
{
    t_scheduler *other = scheduler();
    t_object *s = box("s bustest_f");
    t_object *r1 = box_on(other, "r bustest_f");
    t_object *r2 = box_on(other, "r bustest_f");
    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_f")->s_thing);
    ASSERT_TRUE(s && r1 && r2 && bus);
    EXPECT_NE(through_findpeer(bus, other), nullptr);
    for (t_object *r : {r1, r2}) {
        owned.erase(std::find(owned.begin(), owned.end(), r));
        object_free(r);
    }
    EXPECT_EQ(through_findpeer(bus, other), nullptr);
    EXPECT_EQ(gensym("bustest_f")->s_thing, reinterpret_cast<t_object *>(bus));
    owned.erase(std::find(owned.begin(), owned.end(), s));
    object_free(s);
    EXPECT_EQ(gensym("bustest_f")->s_thing, nullptr) << "the last holder freed the bus";
}

TEST_F(Bus, AReceiverMayMakeAndFreeReceivesOfTheBusItHearsFrom)
{
    // Within a send, on the sending thread: making a receive takes the
    // peer list's write lock, and freeing the last receive of a peer takes
    // it out of the list; neither may wait for the send itself.
    t_scheduler *other = scheduler();
    t_object *s = box("s bustest_k");
    t_object *hearing = box("r bustest_k");
    t_object *leaving = box_on(other, "r bustest_k");
    t_object *made = nullptr;
    outlet_add(outlet_nth(hearing, 0), own(objectstest::new_action([&] {
                   if (made)
                       return;
                   made = objectstest::make("r bustest_k");
                   owned.erase(std::find(owned.begin(), owned.end(), leaving));
                   object_free(leaving);
               })));
    send(s, "bang");
    ASSERT_NE(made, nullptr);
    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_k")->s_thing);
    EXPECT_EQ(through_findpeer(bus, other), nullptr) << "the freed receive's peer went when the send let it go";
    outlet_add(outlet_nth(made, 0), box("print made"));
    send(s, "bang");
    EXPECT_EQ(rows(), (Rows{{"made", "bang"}}));
    object_free(made);
}

TEST_F(Bus, TheSendersDeviceHearsEverySend)
{
    std::vector<std::string> heard;
    auto *device = static_cast<Device *>(object_alloc(device_class()));
    device->heard = &heard;
    extra.push_back(&device->ob);
    t_object *s = box_on(nullptr, "send bustest_g", &device->ob);
    ASSERT_NE(s, nullptr);
    send(s, "bang");
    send(s, "foo 1 2");
    EXPECT_EQ(heard, (std::vector<std::string>{"bustest_g bang 0", "bustest_g foo 2"}));
}

namespace {

/* A receiver in the legacy preset exchange: appends its state message to
   the binbuf bound to "_preset". */
struct Stateful {
    t_object ob;
    t_atom_long state;
};

void stateful_preset(Stateful *x)
{
    auto *b = reinterpret_cast<t_binbuf *>(_sym_(_preset)->s_thing);
    t_atom message[3];
    atom_setobj(message, x);
    atom_setsym(message + 1, gensym("stateful"));
    atom_setlong(message + 2, x->state);
    binbuf_insert(b, nullptr, 3, message);
}

t_object *new_stateful(t_atom_long state)
{
    static t_class *const c = objectstest::test_class("objectstest_stateful", sizeof(Stateful), nullptr,
                                                       {{"preset", as_method(stateful_preset), 0}});
    auto *x = static_cast<Stateful *>(object_alloc(c));
    x->state = state;
    return &x->ob;
}

} // namespace

TEST_F(Bus, PresetCollectsTheReceiversStatesAsMessagesToTheSend)
{
    t_object *s = box("send bustest_h");
    for (t_atom_long state : {7, 8}) {
        t_object *r = box("receive bustest_h");
        outlet_add(outlet_nth(r, 0), own(new_stateful(state)));
    }
    t_binbuf *preset = binbuf_new();
    t_object *before = _sym_(_preset)->s_thing;
    _sym_(_preset)->s_thing = reinterpret_cast<t_object *>(preset);
    send(s, "preset");
    EXPECT_EQ(_sym_(_preset)->s_thing, reinterpret_cast<t_object *>(preset)) << "the preset's binbuf is bound again";
    _sym_(_preset)->s_thing = before;

    std::vector<std::vector<t_atom>> messages(1);
    long typeindex = 0, valueoffset = 0;
    t_atom a;
    while (!binbuf_getatom(preset, &typeindex, &valueoffset, &a)) {
        if (atom_gettype(&a) == ATOMTYPE_SEMI)
            messages.emplace_back();
        else
            messages.back().push_back(a);
    }
    messages.pop_back();
    ASSERT_EQ(messages.size(), 2u);
    std::vector<t_atom_long> states;
    for (const auto &m : messages) {
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(atom_getobj(&m[0]), s);
        EXPECT_EQ(atom_getsym(&m[1]), gensym("send"));
        states.push_back(atom_getlong(&m[2]));
    }
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (std::vector<t_atom_long>{7, 8}));
    object_free(preset);
}

TEST_F(Bus, AssistanceAndLabels)
{
    t_object *s = box("send bustest_i");
    t_object *r = box("receive bustest_i");
    t_object *unnamed = box("receive");
    char text[512];
    object_method(s, _sym_(assist), nullptr, (void *)1, (void *)0, text);
    EXPECT_STREQ(text, "Message to Send to receive bustest_i");
    object_method(r, _sym_(assist), nullptr, (void *)1, (void *)0, text);
    EXPECT_STREQ(text, "set Changes Receive Source (currently bustest_i)");
    object_method(unnamed, _sym_(assist), nullptr, (void *)1, (void *)0, text);
    EXPECT_STREQ(text, "set Changes Receive Source (currently not assigned)");
    object_method(r, _sym_(assist), nullptr, (void *)2, (void *)0, text);
    EXPECT_STREQ(text, "Message Received from send bustest_i");
    for (t_object *x : {s, r}) {
        t_method_object *m = class_getmethod_object(object_class(x), _sym_(dblclick));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(object_attr_getsym(m, gensym("label")), gensym("\"Show Others\""));
    }
    EXPECT_EQ(object_method(s, gensym("checkin")), nullptr);
}

// A translation file is outside input: a translated assistance text whose
// conversions differ from the English one's is not used as a format.
TEST_F(Bus, AssistanceNeverUsesAForeignFormat)
{
    t_object *s = box("send bustest_tr");
    t_hashtab *table = hashtab_new(0);
    hashtab_flags(table, OBJ_FLAG_DATA);
    hashtab_store(table, gensym("Message to Send to receive %s"), reinterpret_cast<t_object *>(gensym("%s %s %n")));
    hashtab_store(table, gensym("Message Received from send %s"),
                  reinterpret_cast<t_object *>(gensym("Nachricht von send %s")));
    translation_core_map(table);
    char text[512];
    object_method(s, _sym_(assist), nullptr, (void *)1, (void *)0, text);
    EXPECT_STREQ(text, "Message to Send to receive bustest_tr");
    t_object *r = box("receive bustest_tr");
    object_method(r, _sym_(assist), nullptr, (void *)2, (void *)0, text);
    EXPECT_STREQ(text, "Nachricht von send bustest_tr");
    translation_core_map(nullptr);
    object_free(table);
}

TEST_F(Bus, FourThreadsSendWhileTheMainThreadMakesAndFreesReceives)
{
    constexpr int kSends = 2000;
    t_object *s = box("send bustest_j");
    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_j")->s_thing);
    ASSERT_NE(bus, nullptr);
    completions() = 0;
    std::atomic<int> running{4};
    std::atomic<bool> go{false};
    std::vector<std::thread> senders;
    // Two threads send as the global scheduler's thread (holding its timer
    // region, as clocks do): delivered at once.  Two send from unchained
    // schedulers of their own: delivered through the global peer's clock.
    for (int t = 0; t < 4; t++) {
        t_scheduler *own_scheduler = t < 2 ? scheduler_getglobal() : scheduler();
        senders.emplace_back([&, own_scheduler] {
            wait_for(go);
            t_critical region = scheduler_get_timer_critical(own_scheduler);
            for (int i = 0; i < kSends; i++) {
                critical_enter(region);
                t_atom a;
                atom_setlong(&a, i);
                through_scheduler_sendit_extended(bus, own_scheduler, nullptr, 0, _sym_(int), 1, &a,
                                                  count_completion, nullptr);
                critical_exit(region);
            }
            running.fetch_sub(1);
        });
    }
    std::vector<t_object *> receives;
    std::vector<t_object *> counters;
    int made = 0;
    do {
        receives.push_back(objectstest::make("receive bustest_j"));
        ++made;
        go.store(true);
        if (receives.size() > 3) {
            object_free(receives.front());
            receives.erase(receives.begin());
        }
    } while (running.load() > 0);
    for (auto &t : senders)
        t.join();
    for (int pass = 0; pass < 100; pass++)
        sched_dequeue(); // peers freed from a sender thread are freed here
    // Every receive made and still alive is on the bus.
    for (t_object *r : receives)
        outlet_add(outlet_nth(r, 0), box("print alive"));
    vyl::console::clear();
    send(s, "bang");
    EXPECT_EQ(rows().size(), receives.size());
    for (t_object *r : receives)
        object_free(r);
    EXPECT_GT(made, 0);
    EXPECT_EQ(through_findpeer(bus, scheduler_getglobal()), nullptr);
    EXPECT_EQ(completions().load(), 4 * kSends) << "each send completed once";
}

TEST_F(Bus, TheMainThreadSendsWhileOtherThreadsSendAndPeersComeAndGo)
{
    // Main-thread sends walk the peers without the lock, while the main
    // thread makes and frees receives of two schedulers (so peers are made
    // and freed) and two threads send as the global scheduler's thread.
    constexpr int kSends = 2000;
    t_scheduler *other = scheduler();
    t_object *s = box("send bustest_m");
    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_m")->s_thing);
    ASSERT_NE(bus, nullptr);
    completions() = 0;
    std::atomic<int> running{2};
    std::atomic<bool> go{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 2; t++)
        senders.emplace_back([&] {
            wait_for(go);
            t_scheduler *global = scheduler_getglobal();
            t_critical region = scheduler_get_timer_critical(global);
            for (int i = 0; i < kSends; i++) {
                critical_enter(region);
                through_scheduler_sendit_extended(bus, global, nullptr, 0, _sym_(bang), 0, nullptr,
                                                  count_completion, nullptr);
                critical_exit(region);
            }
            running.fetch_sub(1);
        });
    std::vector<t_object *> receives;
    int main_sends = 0;
    int i = 0;
    do {
        receives.push_back(i % 2 ? box_on(other, "r bustest_m") : objectstest::make("r bustest_m"));
        go.store(true);
        t_atom a;
        atom_setfloat(&a, i);
        through_scheduler_sendit_extended(bus, nullptr, nullptr, 0, _sym_(float), 1, &a, count_completion,
                                          nullptr);
        main_sends++;
        through_scheduler_float(bus, nullptr, nullptr, 0, i);
        if (receives.size() > 2) {
            t_object *r = receives.front();
            receives.erase(receives.begin());
            if (std::find(owned.begin(), owned.end(), r) != owned.end())
                owned.erase(std::find(owned.begin(), owned.end(), r));
            object_free(r);
        }
        i++;
    } while (running.load() > 0);
    for (auto &t : senders)
        t.join();
    for (int pass = 0; pass < 100; pass++)
        sched_dequeue();
    for (t_object *r : receives)
        outlet_add(outlet_nth(r, 0), box("print alive"));
    vyl::console::clear();
    send(s, "1.5");
    EXPECT_EQ(rows(), Rows(receives.size(), Row{"alive", "1.500000"}));
    // Sends waiting for the other scheduler complete when its peer goes.
    for (t_object *r : receives) {
        if (std::find(owned.begin(), owned.end(), r) != owned.end())
            owned.erase(std::find(owned.begin(), owned.end(), r));
        object_free(r);
    }
    EXPECT_EQ(through_findpeer(bus, other), nullptr);
    EXPECT_EQ(completions().load(), 2 * kSends + main_sends) << "each send completed once";
}

TEST_F(Bus, AReceiveFreedByAnEarlierReceiverOfTheSameSendHearsNothing)
{
    // The first receive's receiver frees its own receive and the next one.
    t_object *s = box("s bustest_n");
    t_object *first = box("r bustest_n");
    t_object *second = box("r bustest_n");
    t_object *third = box("r bustest_n");
    outlet_add(outlet_nth(second, 0), box("print second"));
    outlet_add(outlet_nth(third, 0), box("print third"));
    send(s, "bang");
    EXPECT_EQ(rows(), (Rows{{"second", "bang"}, {"third", "bang"}}));
    outlet_add(outlet_nth(first, 0), own(objectstest::new_action([&] {
                   if (!second)
                       return;
                   for (t_object *r : {first, second}) {
                       owned.erase(std::find(owned.begin(), owned.end(), r));
                       object_free(r);
                   }
                   second = nullptr;
               })));
    vyl::console::clear();
    send(s, "bang");
    EXPECT_EQ(rows(), (Rows{{"third", "bang"}}));
}

TEST_F(Bus, AReceiverMaySendToItsOwnBusWhileHearingIt)
{
    // A bang whose first receiver sends a float to the same bus: the float
    // reaches every receive (the first one refuses it) before the bang
    // goes on.
    t_object *s = box("s bustest_o");
    t_object *looping = box("r bustest_o");
    t_object *hearing = box("r bustest_o");
    outlet_add(outlet_nth(hearing, 0), box("print heard"));
    send(s, "2");
    bool once = false;
    outlet_add(outlet_nth(looping, 0), own(objectstest::new_action([&] {
                   if (once)
                       return;
                   once = true;
                   send(s, "1.5");
               })));
    vyl::console::clear();
    send(s, "bang");
    send(s, "bang");
    EXPECT_EQ(rows(), (Rows{{"objectstest_action", "doesn't understand \"float\""},
                            {"heard", "1.500000"},
                            {"heard", "bang"},
                            {"heard", "bang"}}));
}

TEST_F(Bus, AReceiveFreedByItsReceiverDuringALaterDeliveryTakesItsPeerSafely)
{
    // A send from one scheduler's thread reaches the receive of another
    // later, when that scheduler runs its clocks (here on the main thread);
    // the receiver then frees its receive, the last of that scheduler, so
    // the peer being delivered from goes.
    t_scheduler *a = scheduler();
    t_scheduler *b = scheduler();
    t_object *s = box_on(a, "send bustest_p");
    t_object *leaving = box_on(b, "receive bustest_p");
    outlet_add(outlet_nth(leaving, 0), own(objectstest::new_action([&] {
                   if (!leaving)
                       return;
                   owned.erase(std::find(owned.begin(), owned.end(), leaving));
                   object_free(leaving);
                   leaving = nullptr;
               })));
    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_p")->s_thing);
    on_scheduler_thread(a, 10.0, [&] { typedmess(s, _sym_(bang), 0, nullptr); });
    ASSERT_NE(leaving, nullptr);
    scheduler_run(b, 10.0);
    for (int pass = 0; pass < 10; pass++)
        sched_dequeue();
    EXPECT_EQ(leaving, nullptr);
    EXPECT_EQ(through_findpeer(bus, b), nullptr);
    send(s, "bang");
}

namespace {

/* A receiver that counts the floats it hears, from any thread. */
struct Counter {
    t_object ob;
    std::atomic<long> heard;
};

void counter_float(Counter *x, double)
{
    x->heard.fetch_add(1, std::memory_order_relaxed);
}

Counter *new_counter()
{
    static t_class *const c = objectstest::test_class("objectstest_counter", sizeof(Counter), nullptr,
                                                       {{"float", as_method(counter_float), ATOMTYPE_FLOAT}});
    auto *x = static_cast<Counter *>(object_alloc(c));
    new (&x->heard) std::atomic<long>(0);
    return x;
}

} // namespace

TEST_F(Bus, ThreadsThatSendAtTheSameMomentShareThePlansOfTheReceives)
{
    // Two threads send to the same receives at once (no scheduler: no
    // clock to wait for, no region to share): they take those receives'
    // shared plan one at a time, the other meanwhile sending plainly, and
    // every receive hears every send.
    constexpr int kSends = 3000;
    std::vector<Counter *> counters;
    for (int i = 0; i < 3; i++) {
        counters.push_back(new_counter());
        extra.push_back(&counters.back()->ob);
        outlet_add(outlet_nth(box("r bustest_q"), 0), &counters.back()->ob);
    }
    t_through *bus = reinterpret_cast<t_through *>(gensym("bustest_q")->s_thing);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; t++)
        threads.emplace_back([bus] {
            for (int i = 0; i < kSends; i++)
                through_scheduler_float(bus, nullptr, nullptr, 0, i);
        });
    for (auto &t : threads)
        t.join();
    for (Counter *c : counters)
        EXPECT_EQ(c->heard.load(), 2 * kSends);
}
