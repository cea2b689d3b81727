// Registering objects under names, retaining them, attaching clients,
// subscriptions, notifications and unique names.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vyl/internal/class.h"
#include "vyl/vyl.h"
#include "vyl/internal/console.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/types.h"

namespace {

// Exercises the registry of named objects with small listener classes whose notify and free
// methods report to one shared journal. A typical test makes objects, registers a server, attaches
// or subscribes clients, sends or provokes notices, and then reads the journal, the return values
// and the objects' records. The registry outlives a test, so tests use names of their own and free
// what they registered. Later tests run the same calls from several threads, and the last two use
// classes whose free method tries to register objects that are being freed.
struct Listener {
    t_object ob;
};

// One call of a listener's notify method. The word is kept as text, so it can be compared with
// literals; the pointers are kept for comparison and may outlive what they point to.
struct Event {
    void *receiver;
    t_symbol *name;
    std::string word;
    void *sender;
    void *data;
};

/* What every listener heard and which listeners were freed, across threads. */
class Journal {
public:
    // A function's static object is built once even when several threads arrive first together, so
    // listeners on any thread may call this.
    static Journal &get()
    {
        static Journal j;
        return j;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
        freed_.clear();
        // The hook goes too, as it usually refers to local variables of the test that set it.
        hook_ = nullptr;
    }
    void heard(const Event &e)
    {
        std::function<void(const Event &)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(e);
            // Copied under the lock and called after it is released. A hook may send or cause
            // further notices, which come back into this method, and the mutex is not recursive.
            hook = hook_;
        }
        if (hook)
            hook(e);
    }
    void freed(void *x)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Just the address is kept. If a later object gets the same address, was_freed answers
        // true for it as well until the journal is cleared.
        freed_.insert(x);
    }
    bool was_freed(void *x)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return freed_.count(x) != 0;
    }
    /* Words the receiver heard, in order; "willfree" and the hash-table
       notices are left out unless asked for. */
    std::vector<std::string> words(void *receiver, bool all = false)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const Event &e : events_)
            if (e.receiver == receiver && (all || e.word != "willfree"))
                out.push_back(e.word);
        return out;
    }
    std::vector<Event> events()
    {
        // The result is a copy, so a test can walk it while notices go on arriving.
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    void set_hook(std::function<void(const Event &)> hook)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hook_ = std::move(hook);
    }

private:
    std::mutex mutex_;
    std::vector<Event> events_;
    std::set<void *> freed_;
    std::function<void(const Event &)> hook_;
};

void *listener_notify(Listener *x, t_symbol *name, t_symbol *word, void *sender, void *data)
{
    Journal::get().heard({x, name, word->s_name, sender, data});
    return nullptr;
}

void listener_free(Listener *x)
{
    Journal::get().freed(x);
}

// The flags are added before the class is registered. The notify method takes untyped arguments,
// hence ATOMTYPE_CANT, which keeps it from being called with ordinary message atoms.
t_class *make_listener_class(const char *name, uint64_t flags)
{
    t_class *c = class_new(name, nullptr, as_method(listener_free), sizeof(Listener), nullptr, 0);
    class_addmethod(c, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
    c->c_flags |= flags;
    class_register(gensym("nobox"), c);
    return c;
}

t_class *alpha_class()
{
    // Made at first use and kept for the whole run, so the class is registered once however many
    // tests ask for it.
    static t_class *c = make_listener_class("regtest_alpha", 0);
    return c;
}

t_class *beta_class()
{
    static t_class *c = make_listener_class("regtest_beta", 0);
    return c;
}

t_class *box_class()
{
    static t_class *c = make_listener_class("regtest_boxed", CLASS_FLAG_BOX);
    return c;
}

t_class *ui_class()
{
    static t_class *c = make_listener_class("regtest_ui", CLASS_FLAG_BOX | CLASS_FLAG_UI);
    return c;
}

t_object *make(t_class *c)
{
    return static_cast<t_object *>(object_alloc(c));
}

t_symbol *nobox()
{
    return gensym("nobox");
}

// Registrations held under the name, or 0 when nothing is registered there, so "gone" and "never
// there" look the same.
t_atom_long refcount(t_symbol *name_space, t_symbol *name)
{
    t_reg_object *reg = object_findregistered_regob(name_space, name);
    return reg ? reg->r_refcount : 0;
}

// Null until something has given the object a record. Tests that read fields straight from it do
// so after a call that has made one.
t_obex_record *record(void *x)
{
    return object_obex_record(x);
}

/* Servers the object is attached to; 0 before it has a record at all. */
t_atom_long servers_of(void *x)
{
    t_obex_record *r = record(x);
    return r ? r->r_servercount : 0;
}

// Looks for a part of a row, so a test need not know what else the console puts in it.
bool console_has(const std::string &text)
{
    for (const auto &row : vyl::console::rows())
        if (row.text.find(text) != std::string::npos)
            return true;
    return false;
}

class Registration : public ::testing::Test {
protected:
    // Cleared before every test, so a message or notice left by an earlier one cannot satisfy a
    // check.
    void SetUp() override
    {
        Journal::get().clear();
        vyl::console::clear();
    }
    // Frees the hook while no test is running; one that refers to a finished test's variables must
    // not be called by the next.
    void TearDown() override { Journal::get().clear(); }
};

} // namespace

// Each registration of the same object adds one to its count and each freeobject takes one off: 2,
// then 1 with the object still findable and its client undisturbed, then the real free.
TEST_F(Registration, CountsRegistrationsAndFreesOnTheLast)
{
    t_symbol *name = gensym("regtest_counted");
    t_object *server = make(alpha_class());
    t_object *client = make(beta_class());
    ASSERT_EQ(object_register(nobox(), name, server), server);
    ASSERT_EQ(object_register(nobox(), name, server), server);
    EXPECT_EQ(refcount(nobox(), name), 2);
    ASSERT_EQ(object_attach(nobox(), name, client), server);

    freeobject(server);
    EXPECT_EQ(object_findregistered(nobox(), name), server);
    EXPECT_EQ(refcount(nobox(), name), 1);
    EXPECT_FALSE(Journal::get().was_freed(server));
    EXPECT_TRUE(Journal::get().words(client).empty());

    freeobject(server);
    EXPECT_TRUE(Journal::get().was_freed(server));
    EXPECT_EQ(object_findregistered(nobox(), name), nullptr);
    // The client is told and then detached by the server's free, so afterwards it can be freed
    // alone.
    EXPECT_EQ(Journal::get().words(client), std::vector<std::string>{"free"});
    EXPECT_EQ(servers_of(client), 0);
    freeobject(client);
}

// Registering under a taken name consumes the newcomer either way. With the holder's class the
// holder comes back and gains a count; with another class the result is null and the count stays.
// The caller must go on with the returned pointer and not touch the one it passed.
TEST_F(Registration, TakenNamesByClass)
{
    t_symbol *name = gensym("regtest_taken");
    t_object *held = make(alpha_class());
    ASSERT_EQ(object_register(nobox(), name, held), held);

    t_object *same_class = make(alpha_class());
    EXPECT_EQ(object_register(nobox(), name, same_class), held);
    EXPECT_TRUE(Journal::get().was_freed(same_class));
    EXPECT_EQ(refcount(nobox(), name), 2);

    t_object *other_class = make(beta_class());
    EXPECT_EQ(object_register(nobox(), name, other_class), nullptr);
    EXPECT_TRUE(Journal::get().was_freed(other_class));
    EXPECT_EQ(refcount(nobox(), name), 2);

    // -1 means that a registration remains, here 2 down to 1; 0 means that the last one went and
    // the name is free. Unregistering does not free the object.
    EXPECT_EQ(object_unregister(held), -1);
    EXPECT_EQ(object_unregister(held), 0);
    EXPECT_EQ(object_findregistered(nobox(), name), nullptr);
    freeobject(held);
    EXPECT_TRUE(Journal::get().was_freed(held));
}

TEST_F(Registration, NamesAndNamespacesOfRegister)
{
    t_object *x = make(alpha_class());

    t_symbol *space = nullptr;
    t_symbol *name = nullptr;
    // Without a namespace the object goes to nobox, and without a name it gets a generated unique
    // one.
    ASSERT_EQ(object_register(nullptr, nullptr, x), x);
    ASSERT_EQ(object_findregisteredbyptr(&space, &name, x), 0);
    EXPECT_EQ(space, nobox());
    EXPECT_TRUE(symbol_is_unique(name));
    EXPECT_EQ(object_findregistered(nobox(), name), x);

    /* Another name in the same namespace moves the object there. */
    t_symbol *moved = gensym("regtest_moved");
    EXPECT_EQ(object_register(nobox(), moved, x), x);
    EXPECT_EQ(object_findregistered(nobox(), name), nullptr);
    EXPECT_EQ(object_findregistered(nobox(), moved), x);

    /* Another namespace is refused. */
    EXPECT_EQ(object_register(gensym("regtest_space"), moved, x), nullptr);
    EXPECT_TRUE(console_has("object already registered in nobox, cannot reregister in regtest_space"));

    /* The empty symbol unregisters. */
    EXPECT_EQ(object_register(nobox(), gensym(""), x), x);
    EXPECT_EQ(object_findregistered(nobox(), moved), nullptr);
    EXPECT_EQ(object_findregisteredbyptr(&space, &name, x), -1);

    /* The single-symbol syntax is refused; the object comes back unregistered. */
    EXPECT_EQ(object_register(nobox(), gensym("obj:nobox:thing"), x), x);
    EXPECT_TRUE(console_has("single symbol registered object syntax obj:nobox:thing"));
    EXPECT_EQ(object_findregisteredbyptr(&space, &name, x), -1);
    freeobject(x);
}

/* However a namespace's name table is first handed out, it holds the
   names registered before, in the order a table would have them had each
   been stored when registered and deleted when it went, and it follows
   every later registration. */
TEST_F(Registration, TheNameTableHandedOutHoldsEveryNameInTableOrder)
{
    // A way to get at the table. Each gives the names in the table's own order, which the test
    // compares without sorting.
    struct Way {
        const char *how;
        std::function<std::vector<t_symbol *>(t_symbol *)> names;
    };
    // The key array is allocated by the call and belongs to the caller, so it is copied and then
    // released.
    auto keys_of = [](t_hashtab *table) {
        t_atom_long count = 0;
        t_symbol **keys = nullptr;
        hashtab_getkeys(table, &count, &keys);
        std::vector<t_symbol *> all(keys, keys + count);
        sysmem_freeptr(keys);
        return all;
    };
    const Way ways[] = {
        {"looked up", [&](t_symbol *space) { return keys_of(reg_object_namespace_lookup(space)); }},
        {"asked for by a maker", [&](t_symbol *space) { return keys_of(reg_object_namespace_fromsym(space)); }},
        {"listed",
         [](t_symbol *space) {
             t_atom_long count = 0;
             t_symbol **names = nullptr;
             EXPECT_EQ(object_register_getnames(space, &count, &names), 0);
             std::vector<t_symbol *> all(names, names + count);
             sysmem_freeptr(names);
             return all;
         }},
    };
    // 200 names stay in a 257-slot table; 600 make it grow.
    std::vector<std::pair<int, const Way *>> cases;
    for (int count : {200, 600})
        for (const Way &way : ways)
            cases.emplace_back(count, &way);
    for (const auto &[count, way_of_case] : cases) {
        const Way &way = *way_of_case;
        SCOPED_TRACE(std::string(way.how) + ", " + std::to_string(count) + " names");
        // A namespace for each case, because its table can be handed out for the first time just
        // once.
        t_symbol *space = gensym(("regtest_handed_out_" + std::to_string(count) + way.how).c_str());
        // The model: an ordinary table of the same starting size that goes through every store and
        // delete at the moment the registry does.
        t_hashtab *expected = hashtab_new(257);
        std::vector<std::pair<t_symbol *, t_object *>> held;
        auto hold = [&](t_symbol *name) {
            t_object *x = make(alpha_class());
            ASSERT_EQ(object_register(space, name, x), x);
            hashtab_storeflags(expected, name, x, OBJ_FLAG_REF);
            held.emplace_back(name, x);
        };
        // The entry is erased last, since the name and the object are both read from it.
        auto let_go = [&](size_t k) {
            hashtab_chuckkey(expected, held[k].first);
            freeobject(held[k].second);
            held.erase(held.begin() + static_cast<long>(k));
        };
        for (int i = 0; i < count; ++i)
            hold(gensym(("regtest_h" + std::to_string(i)).c_str()));
        // From the end down, so that an erase does not shift the places still to be visited. Of
        // 200 names, 67 go (0, 3, up to 198), regtest_h0 among them.
        for (size_t k = held.size(); k-- > 0;)
            if (k % 3 == 0)
                let_go(k);
        hold(gensym("regtest_h0")); // a name that went, back at the end of its bucket
        // The names all came and went before this call, which is the namespace's first request for
        // its table.
        EXPECT_EQ(way.names(space), keys_of(expected));
        t_hashtab *table = reg_object_namespace_lookup(space);
        for (const auto &[name, x] : held) {
            t_object *found = nullptr;
            // The table maps a name to its registration record, not to the object, hence the cast
            // before r_object is read.
            ASSERT_EQ(hashtab_lookup(table, name, &found), 0);
            EXPECT_EQ(reinterpret_cast<t_reg_object *>(found)->r_object, x);
        }
        // One name more and one fewer after the table is out: the table obtained earlier has to
        // show both without being asked for again.
        hold(gensym("regtest_after"));
        let_go(0);
        EXPECT_EQ(keys_of(table), keys_of(expected));
        EXPECT_EQ(object_findregistered(space, gensym("regtest_after")), held.back().second);
        while (!held.empty())
            let_go(held.size() - 1);
        EXPECT_TRUE(keys_of(table).empty());
        freeobject(&expected->ob);
    }
}

// A taken name gets the lowest free number in brackets, counted from 1 and replacing any number it
// already had. So "widget[1]", being taken, becomes "widget[2]", and the second "gadget[7]"
// becomes "gadget[1]", not "gadget[8]".
TEST_F(Registration, UniqueSuffixes)
{
    t_symbol *space = gensym("regtest_suffixes");
    std::vector<t_object *> objects;
    struct Case {
        const char *asked;
        const char *given;
    } cases[] = {
        {"widget", "widget"}, {"widget", "widget[1]"}, {"widget[1]", "widget[2]"}, {"widget", "widget[3]"},
        {"gadget[7]", "gadget[7]"}, {"gadget[7]", "gadget[1]"},
    };
    for (const Case &c : cases) {
        t_object *x = make(alpha_class());
        objects.push_back(x);
        // The object may end up under another name than the one asked for, so callers have to use
        // the returned symbol.
        EXPECT_STREQ(object_register_unique(space, gensym(c.asked), x)->s_name, c.given) << c.asked;
        EXPECT_EQ(object_findregistered(space, gensym(c.given)), x) << c.given;
    }
    // The object already has its name in regtest_suffixes, and asking again without a namespace
    // gives null.
    EXPECT_EQ(object_register_unique(nullptr, gensym("widget"), objects[0]), nullptr);

    t_atom_long count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(object_register_getnames(space, &count, &names), 0);
    EXPECT_EQ(count, 6);
    sysmem_freeptr(names);
    EXPECT_EQ(object_register_getnames(gensym("regtest_nothing_here"), &count, &names), -1);
    for (t_object *x : objects)
        freeobject(x);
}

// The name contains a colon itself, which shows that the split is made at the first colon after
// "obj:" and that the rest belongs to the name.
TEST_F(Registration, SingleSymbolNames)
{
    t_symbol *space = gensym("regtest_single");
    t_symbol *name = gensym("part:one");
    t_object *x = make(alpha_class());
    EXPECT_EQ(reg_object_singlesym(space, name), nullptr);
    ASSERT_EQ(object_register(space, name, x), x);

    t_symbol *single = reg_object_singlesym(space, name);
    ASSERT_NE(single, nullptr);
    EXPECT_STREQ(single->s_name, "obj:regtest_single:part:one");
    EXPECT_EQ(object_findregistered(space, single), x);

    // The combined symbol names its own namespace; looking it up through a different one fails and
    // leaves a message, although the object exists.
    EXPECT_EQ(object_findregistered(nobox(), single), nullptr);
    EXPECT_TRUE(console_has("looking for single sym registered object obj:regtest_single:part:one in "
                            "namespace:nobox, but found in regtest_single"));

    t_symbol *s = nullptr;
    t_symbol *n = nullptr;
    struct Case {
        const char *text;
        long result;
    } cases[] = {{"obj:regtest_single:part:one", 0},
                 {"obj:regtest_single:missing", -1},
                 {"obj:nocolon", -1},
                 {"regtest_single:part:one", -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(reg_object_singlesym_split(gensym(c.text), &s, &n), c.result) << c.text;
        // The first case fills both results, so the failing ones after it show that they are set
        // back to null and not left as they were.
        EXPECT_EQ(s, c.result ? nullptr : space) << c.text;
        EXPECT_EQ(n, c.result ? nullptr : name) << c.text;
    }
    freeobject(x);
}

TEST_F(Registration, RetainDelaysTheFree)
{
    t_object *x = make(alpha_class());
    ASSERT_EQ(object_retain(x), 0);
    ASSERT_EQ(object_retain(x), 0);
    // An object counts as held once by its maker, so two retains make 3. The release and the
    // freeobject below bring it to 1, and the last release frees it: here freeobject is one more
    // release.
    EXPECT_EQ(record(x)->r_retaincount, 3);
    object_release(x);
    freeobject(x);
    EXPECT_FALSE(Journal::get().was_freed(x));
    object_release(x);
    EXPECT_TRUE(Journal::get().was_freed(x));
}

TEST_F(Registration, NotifyReachesSelfClientsThenBox)
{
    t_symbol *name = gensym("regtest_notifier");
    t_object *server = make(box_class());
    t_object *client = make(alpha_class());
    t_object *box = make(alpha_class());
    ASSERT_EQ(object_register(nobox(), name, server), server);
    // A server may attach to itself; it then hears its own notices, ahead of its other clients.
    ASSERT_EQ(object_attach(nobox(), name, server), server);
    ASSERT_EQ(object_attach(nobox(), name, client), server);
    ASSERT_EQ(object_attach(nobox(), name, client), server); /* twice: still one client */
    object_obex_store(server, gensym("#B"), box);
    object_obex_autostimulate_set(box, 1);

    int data = 0;
    EXPECT_EQ(object_notify(server, gensym("poke"), &data), 0);
    auto events = Journal::get().events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].receiver, server);
    EXPECT_EQ(events[1].receiver, client);
    EXPECT_EQ(events[2].receiver, box);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].name, name);
        EXPECT_EQ(events[i].word, "poke");
        EXPECT_EQ(events[i].sender, server);
        EXPECT_EQ(events[i].data, &data);
    }
    // The box is told in a different form: it is its own sender and gets no name, so a notify
    // method cannot count on a name being there.
    EXPECT_EQ(events[2].sender, box);
    EXPECT_EQ(events[2].name, nullptr);

    Journal::get().clear();
    EXPECT_EQ(object_detach(nobox(), name, server), 0);
    EXPECT_EQ(object_detach(nobox(), name, client), 0);
    // Detaching a client that is no longer attached still gives 0 as long as the name is
    // registered. Compare the -1 for an unknown name in InvalidArgumentsAreRefused.
    EXPECT_EQ(object_detach(nobox(), name, client), 0);
    // Both flags must go with the last client of their kind, since they say whether there is
    // anyone to tell.
    EXPECT_EQ(record(server)->r_flags & (OBEX_FLAG_NOTIFYSELF | OBEX_FLAG_HASCLIENTS), 0u);
    object_notify(server, gensym("poke"), nullptr);
    EXPECT_EQ(Journal::get().words(client), std::vector<std::string>{});
    // The box hears the word through the "#B" entry and not as a client, so detaching does not
    // silence it.
    EXPECT_EQ(Journal::get().words(box), std::vector<std::string>{"poke"});

    // Emptied before the frees, so that the server no longer refers to a box that the test frees
    // itself.
    object_obex_store(server, gensym("#B"), nullptr);
    freeobject(server);
    freeobject(client);
    freeobject(box);
}

// The box flag alone lets a notice through to the box; with the interface flag added, or with
// neither, the box hears nothing.
TEST_F(Registration, OnlyBoxClassesThatAreNotInterfacesTellTheirBox)
{
    struct Case {
        t_class *cls;
        bool told;
    } cases[] = {{box_class(), true}, {ui_class(), false}, {alpha_class(), false}};
    for (const Case &c : cases) {
        Journal::get().clear();
        t_object *x = make(c.cls);
        t_object *box = make(alpha_class());
        object_obex_store(x, gensym("#B"), box);
        object_obex_autostimulate_set(box, 1);
        object_notify(x, gensym("hello"), nullptr);
        EXPECT_EQ(Journal::get().words(box).size(), c.told ? 1u : 0u) << object_classname(x)->s_name;
        object_obex_store(x, gensym("#B"), nullptr);
        freeobject(x);
        freeobject(box);
    }
}

// Calls that return an object answer null and calls that return a status answer -1; none of them
// may crash on a null object or an unknown name.
TEST_F(Registration, InvalidArgumentsAreRefused)
{
    t_object *x = make(alpha_class());
    EXPECT_EQ(object_register(nobox(), gensym("regtest_x"), nullptr), nullptr);
    EXPECT_EQ(object_attach(nobox(), gensym("regtest_nobody"), x), nullptr);
    EXPECT_EQ(object_attach(nobox(), gensym("regtest_nobody"), nullptr), nullptr);
    EXPECT_EQ(object_detach(nobox(), gensym("regtest_nobody"), x), -1);
    EXPECT_EQ(object_notify(nullptr, gensym("poke"), nullptr), -1);
    EXPECT_EQ(object_findregistered(nobox(), nullptr), nullptr);
    EXPECT_EQ(object_findregistered(nobox(), gensym("")), nullptr);
    EXPECT_EQ(object_findregisteredbyptr(nullptr, nullptr, x), -1);
    EXPECT_EQ(object_unsubscribe(nobox(), gensym("regtest_nobody"), nullptr, x), -1);
    EXPECT_EQ(object_subscribe(nobox(), gensym("regtest_nobody"), nullptr, nullptr), nullptr);

    t_object *server = make(beta_class());
    // A client can be attached by pointer when the server has a registration to hold it. This
    // server has none, and the message gives both class names.
    EXPECT_EQ(object_attach_byptr(x, server), -1);
    EXPECT_TRUE(console_has("object_attach_byptr: regtest_beta is not registered. trying to attach regtest_alpha"));
    EXPECT_EQ(object_detach_byptr(x, server), -1);
    freeobject(server);
    freeobject(x);
}

TEST_F(Registration, AttachByPointer)
{
    t_symbol *space = gensym("regtest_byptr");
    t_object *server = make(alpha_class());
    t_object *client = make(beta_class());
    // Registers the server under a generated name in the given namespace and attaches the client
    // in one call, which the plain form refuses for an unregistered server.
    EXPECT_EQ(object_attach_byptr_register(client, server, space), 0);
    t_symbol *got_space = nullptr;
    t_symbol *name = nullptr;
    ASSERT_EQ(object_findregisteredbyptr(&got_space, &name, server), 0);
    EXPECT_EQ(got_space, space);
    EXPECT_TRUE(symbol_is_unique(name));

    object_notify(server, gensym("one"), nullptr);
    EXPECT_EQ(object_detach_byptr(client, server), 0);
    object_notify(server, gensym("two"), nullptr);
    // The registration outlasts the detach, so the plain form works now. "two" fell in between and
    // is missing from what the client heard.
    EXPECT_EQ(object_attach_byptr(client, server), 0);
    object_notify(server, gensym("three"), nullptr);
    EXPECT_EQ(Journal::get().words(client), (std::vector<std::string>{"one", "three"}));
    freeobject(client);
    freeobject(server);
}

TEST_F(Registration, FreeReachesClientsBeforeTheyAreRemoved)
{
    t_symbol *name = gensym("regtest_going");
    t_object *server = make(alpha_class());
    t_object *client = make(beta_class());
    ASSERT_EQ(object_register(nobox(), name, server), server);
    // The client is attached by now, so anything the server's unregistering sends will reach it.
    ASSERT_EQ(object_attach(nobox(), name, client), server);
    /* While "free" is delivered the client is still one of the server's. */
    long servers_during_free = -1;
    Journal::get().set_hook([&](const Event &e) {
        if (e.receiver == client && e.word == "free")
            servers_during_free = servers_of(client);
    });
    EXPECT_EQ(object_unregister(server), 0);
    EXPECT_EQ(servers_during_free, 1);
    EXPECT_EQ(servers_of(client), 0);
    EXPECT_EQ(Journal::get().words(client), std::vector<std::string>{"free"});
    // Unregistering has already sent "free" and removed the client, so the real free must not send
    // it a second time.
    freeobject(server);
    EXPECT_EQ(Journal::get().words(client), std::vector<std::string>{"free"});
    freeobject(client);
}

TEST_F(Registration, FreedClientIsDetachedFromEveryServer)
{
    t_object *client = make(alpha_class());
    std::vector<t_object *> servers;
    for (const char *n : {"regtest_s1", "regtest_s2", "regtest_s3"}) {
        t_object *s = make(beta_class());
        ASSERT_EQ(object_register(nobox(), gensym(n), s), s);
        ASSERT_EQ(object_attach(nobox(), gensym(n), client), s);
        servers.push_back(s);
    }
    EXPECT_EQ(servers_of(client), 3);
    ASSERT_EQ(object_detach(nobox(), gensym("regtest_s2"), client), 0);
    EXPECT_EQ(servers_of(client), 2);
    // Attached again after a detach, so the free has to cope with a list of servers that has lost
    // and regained an entry.
    ASSERT_EQ(object_attach(nobox(), gensym("regtest_s2"), client), servers[1]);

    // The message about clients still attached is looked for with debugging on. It is switched off
    // again at once because the setting is global and would affect later tests.
    g_vyl_debug = 1;
    freeobject(client);
    g_vyl_debug = 0;
    EXPECT_TRUE(console_has("was freed but was still attached to 3 registered object(s)"));
    for (t_object *s : servers) {
        // Both sides hold the link: the client's list of servers and the server's table of
        // clients. The free has to clear the server's side too, or the next notice would go to
        // freed memory.
        EXPECT_EQ(hashtab_getsize(record(s)->r_registration->r_clients), 0) << object_classname(s)->s_name;
        EXPECT_EQ(record(s)->r_flags & OBEX_FLAG_HASCLIENTS, 0u);
        object_notify(s, gensym("after"), nullptr); /* must not reach the freed client */
        freeobject(s);
    }
}

TEST_F(Registration, StaleServerEntryDoesNotStopTheFree)
{
    t_object *server = make(beta_class());
    t_object *client = make(alpha_class());
    ASSERT_EQ(object_register(nobox(), gensym("regtest_stale"), server), server);
    // The client needs a record before a server can be added to it; nothing here has made one yet.
    object_obex_enforce(client);
    /* The client lists the server, but the server never stored the client. */
    ASSERT_EQ(object_attach_addserver(client, server), 0);
    freeobject(client);
    EXPECT_TRUE(Journal::get().was_freed(client));
    freeobject(server);
}

TEST_F(Registration, SubscribeBeforeRegistration)
{
    t_symbol *name = gensym("regtest_awaited");
    t_object *waiting = make(beta_class());
    t_object *any_class = make(beta_class());
    // Nothing has the name yet, so the result is null although the subscription is kept. Null
    // therefore does not mean failure here.
    EXPECT_EQ(object_subscribe(nobox(), name, gensym("regtest_alpha"), waiting), nullptr);
    EXPECT_EQ(object_subscribe(nobox(), name, nullptr, any_class), nullptr);
    EXPECT_EQ(object_subscribe(nobox(), name, gensym("regtest_alpha"), waiting), nullptr); /* already */

    /* An object of another class attaches only the subscriber that takes any class. */
    t_object *wrong = make(beta_class());
    ASSERT_EQ(object_register(nobox(), name, wrong), wrong);
    // The class filter is applied when the name is registered: an object of class regtest_beta
    // does not satisfy a subscriber waiting for regtest_alpha.
    EXPECT_EQ(servers_of(waiting), 0);
    EXPECT_EQ(servers_of(any_class), 1);
    freeobject(wrong);

    t_object *wanted = make(alpha_class());
    // Cleared so that the events read next belong to this registration alone.
    Journal::get().clear();
    ASSERT_EQ(object_register(nobox(), name, wanted), wanted);
    auto events = Journal::get().events();
    // Subscribed twice, but told once: a repeated subscription adds nothing.
    ASSERT_EQ(Journal::get().words(waiting), std::vector<std::string>{"subscribe_attach"});
    for (const Event &e : events) {
        if (e.receiver == waiting) {
            EXPECT_EQ(e.data, wanted);
        }
    }

    /* The subscription survives the name going and attaches the next holder. */
    freeobject(wanted);
    t_object *next = make(alpha_class());
    ASSERT_EQ(object_register(nobox(), name, next), next);
    // One and not two: the link to the freed holder is gone, and the subscription has made a new
    // one.
    EXPECT_EQ(servers_of(waiting), 1);

    // A null class matches the subscription although it was made with a class, and unsubscribing
    // also detaches from the present holder. The second attempt finds nothing and gives -1.
    EXPECT_EQ(object_unsubscribe(nobox(), name, nullptr, waiting), 0);
    EXPECT_EQ(servers_of(waiting), 0);
    EXPECT_EQ(object_unsubscribe(nobox(), name, nullptr, waiting), -1);
    EXPECT_EQ(object_unsubscribe(nobox(), name, nullptr, any_class), 0);
    // The entry for the name goes with its last subscriber.
    EXPECT_EQ(object_regob_subscription_entry_lookup(nobox(), name), nullptr);
    freeobject(next);
    freeobject(waiting);
    freeobject(any_class);
}

TEST_F(Registration, SubscribeToARegisteredNameAttachesAtOnce)
{
    t_symbol *name = gensym("regtest_present");
    t_object *server = make(alpha_class());
    t_object *bystander = make(beta_class());
    t_object *subscriber = make(beta_class());
    ASSERT_EQ(object_register(nobox(), name, server), server);
    ASSERT_EQ(object_attach(nobox(), name, bystander), server);
    // The server is of class regtest_alpha, yet a subscriber asking for another class is attached:
    // the filter, which decides when a name is registered later, does not hold back an attach to a
    // name already there.
    EXPECT_EQ(object_subscribe(nobox(), name, gensym("some_other_class"), subscriber), server);
    EXPECT_EQ(Journal::get().words(subscriber), std::vector<std::string>{"subscribe_attach"});
    // The notice about the attach goes to the new subscriber and not to clients already there.
    EXPECT_TRUE(Journal::get().words(bystander).empty());
    object_unsubscribe(nobox(), name, nullptr, subscriber);
    freeobject(subscriber);
    freeobject(bystander);
    freeobject(server);
}

/* Other names' subscriptions going, in each way they can go, leave a
   waiting subscription in force: its subscriber is attached when the name
   is registered. */
TEST_F(Registration, AWaitingSubscriptionOutlivesOthersGoing)
{
    // A way for the other name's subscription to go; it gets that name and the subscriber that
    // still holds it.
    struct Case {
        const char *how;
        std::function<void(t_symbol *, t_object *)> drop;
    };
    const Case cases[] = {
        {"unsubscribed", [](t_symbol *name, t_object *x) { object_unsubscribe(nobox(), name, nullptr, x); }},
        {"subscriber freed", [](t_symbol *, t_object *x) { freeobject(x); }},
        {"entry deleted, then deleted again",
         [](t_symbol *name, t_object *) {
             EXPECT_EQ(object_regob_subscription_entry_delete(nobox(), name), 0);
             EXPECT_NE(object_regob_subscription_entry_delete(nobox(), name), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        t_symbol *awaited = gensym("regtest_still_awaited");
        t_symbol *other = gensym("regtest_given_up");
        t_object *waiting = make(beta_class());
        t_object *leaving = make(beta_class());
        object_subscribe(nobox(), awaited, nullptr, waiting);
        object_subscribe(nobox(), other, nullptr, leaving);
        // The waiting object holds two subscriptions for a moment and gives up one, so cancelling
        // by name must not disturb its other one.
        object_subscribe(nobox(), other, nullptr, waiting);
        object_unsubscribe(nobox(), other, nullptr, waiting);
        c.drop(other, leaving);
        EXPECT_EQ(object_regob_subscription_entry_lookup(nobox(), other), nullptr);
        t_object *server = make(alpha_class());
        ASSERT_EQ(object_register(nobox(), awaited, server), server);
        // The count would be 0 if dropping the other name's entry had taken the awaited one along.
        EXPECT_EQ(servers_of(waiting), 1);
        object_unsubscribe(nobox(), awaited, nullptr, waiting);
        freeobject(server);
        freeobject(waiting);
        // In that case the drop has freed the object already, and a second free would act on freed
        // memory. The comparison goes through std::string because comparing char pointers would
        // compare addresses.
        if (c.how != std::string("subscriber freed"))
            freeobject(leaving);
    }
}

/* Subscribed on this thread or on another one, then freed here: either
   way the free cancels the subscription. */
TEST_F(Registration, FreedSubscriberIsNotAttachedLater)
{
    for (bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "subscribed on another thread" : "subscribed here");
        t_symbol *name = gensym("regtest_forgotten");
        t_object *subscriber = make(beta_class());
        auto subscribe = [&] { object_subscribe(nobox(), name, nullptr, subscriber); };
        // Joined at once, so the subscription is complete before the entry is looked up, and the
        // local variables captured by reference are still there.
        if (elsewhere)
            std::thread(subscribe).join();
        else
            subscribe();
        ASSERT_NE(object_regob_subscription_entry_lookup(nobox(), name), nullptr);
        freeobject(subscriber);
        EXPECT_EQ(object_regob_subscription_entry_lookup(nobox(), name), nullptr);
        t_object *server = make(alpha_class());
        // Were the subscription still in force, this would attach the freed object; the flag below
        // shows that no client was added.
        ASSERT_EQ(object_register(nobox(), name, server), server);
        EXPECT_EQ(record(server)->r_flags & OBEX_FLAG_HASCLIENTS, 0u);
        freeobject(server);
    }
}

TEST_F(Registration, NotifyMethodsRunWithoutTheRegistrationMutex)
{
    t_symbol *name = gensym("regtest_reentrant");
    t_object *server = make(alpha_class());
    t_object *client = make(beta_class());
    ASSERT_EQ(object_register(nobox(), name, server), server);
    ASSERT_EQ(object_attach(nobox(), name, client), server);

    /* The notify method registers from another thread and waits for it:
       this would hang if the notifying thread held the mutex.  It also
       registers and detaches on its own thread, which the recursive mutex
       allows either way. */
    std::atomic<bool> other_thread_done{false};
    t_object *side = make(alpha_class());
    Journal::get().set_hook([&](const Event &e) {
        if (e.receiver != client || e.word != "ping")
            return;
        /* Detached, so that a failure shows as a timeout and not a hang. */
        auto finished = std::make_shared<std::promise<void>>();
        std::future<void> done = finished->get_future();
        std::thread([finished] {
            t_object *elsewhere = make(alpha_class());
            object_register(nobox(), gensym("regtest_from_thread"), elsewhere);
            freeobject(elsewhere);
            finished->set_value();
        }).detach();
        // True when the other thread registered its object within five seconds; a held mutex makes
        // this false, and the test fails without hanging.
        other_thread_done = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        object_register(nobox(), gensym("regtest_side"), side);
        // The client removes itself while the server is still going through its clients, so the
        // walk must bear the table changing under it.
        object_detach(nobox(), name, client);
    });
    object_notify(server, gensym("ping"), nullptr);
    Journal::get().set_hook(nullptr);
    EXPECT_TRUE(other_thread_done);
    EXPECT_EQ(object_findregistered(nobox(), gensym("regtest_side")), side);
    EXPECT_EQ(servers_of(client), 0);
    freeobject(side);
    freeobject(client);
    freeobject(server);
}

// A unique name is a "u" followed by exactly nine digits. The test looks at the form alone, so
// "u000000000" passes whether or not it was ever generated; null gives 0.
TEST_F(Registration, UniqueNameText)
{
    struct Case {
        const char *text;
        long unique;
    } cases[] = {{"u123456789", 1}, {"u000000000", 1}, {"u12345678", 0}, {"u1234567890", 0},
                 {"x123456789", 0}, {"u12345678a", 0}, {"u", 0},          {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(symbol_is_unique(gensym(c.text)), c.unique) << c.text;
    EXPECT_EQ(symbol_is_unique(nullptr), 0);

    t_symbol *a = symbol_unique();
    t_symbol *b = symbol_unique();
    EXPECT_NE(a, b);
    EXPECT_TRUE(symbol_is_unique(a));
    EXPECT_TRUE(symbol_is_unique(b));
}

TEST_F(Registration, FreedUniqueNamesAreReusedOldestFirst)
{
    /* Names freed by earlier tests may already be pooled; they are older
       and come out first.  Ours follow in the order they were freed, and
       reuse stops when fewer than 10,001 names are left in the pool. */
    constexpr int kFreed = 10001 + 4;
    std::vector<t_symbol *> freed;
    std::vector<t_object *> objects;
    // All the objects are held at once, so no name can be reused while the list is being made.
    // freed[i] is then the name of the i-th object to go.
    for (int i = 0; i < kFreed; ++i) {
        t_object *x = make(alpha_class());
        ASSERT_EQ(object_register(nobox(), nullptr, x), x);
        t_symbol *space = nullptr;
        t_symbol *name = nullptr;
        object_findregisteredbyptr(&space, &name, x);
        freed.push_back(name);
        objects.push_back(x);
    }
    for (t_object *x : objects)
        freeobject(x);

    /* A pooled name registered again by name is not handed out. */
    t_object *claimant = make(beta_class());
    ASSERT_EQ(object_register(nobox(), freed[1], claimant), claimant);

    std::set<t_symbol *> ours(freed.begin(), freed.end());
    t_symbol *s = symbol_unique();
    // Older pooled names are drawn first until one of ours appears. The bound ends the loop should
    // none ever come.
    for (int guard = 0; !ours.count(s) && guard < 1000000; ++guard)
        s = symbol_unique();
    EXPECT_EQ(s, freed[0]);
    EXPECT_EQ(symbol_unique(), freed[2]);
    EXPECT_EQ(symbol_unique(), freed[3]);
    EXPECT_EQ(symbol_unique(), freed[4]);
    // Of our 10,005 names one is claimed and four are handed out, which leaves 10,000. That is
    // fewer than 10,001, so a new name is made.
    t_symbol *fresh = symbol_unique();
    EXPECT_EQ(ours.count(fresh), 0u);
    EXPECT_TRUE(symbol_is_unique(fresh));
    freeobject(claimant);
}

TEST_F(Registration, AttachDetachAndFreeFromTwoThreads)
{
    t_symbol *name = gensym("regtest_shared");
    t_object *server = make(alpha_class());
    ASSERT_EQ(object_register(nobox(), name, server), server);
    std::atomic<bool> stop{false};
    std::thread notifier([&] {
        // Notices run all through the churn, so a client may be detached or freed while a notice
        // is on its way to it.
        while (!stop)
            object_notify(server, gensym("tick"), nullptr);
    });
    auto churn = [&] {
        for (int i = 0; i < 400; ++i) {
            t_object *client = make(beta_class());
            object_attach(nobox(), name, client);
            // Every third client is detached and attached again by pointer, which brings the
            // second attach path into the contest.
            if (i % 3 == 0) {
                object_detach(nobox(), name, client);
                object_attach_byptr(client, server);
            }
            freeobject(client); /* still attached: the free detaches it */
        }
    };
    std::thread a(churn);
    std::thread b(churn);
    a.join();
    b.join();
    // The notifier is stopped after both churning threads are done, and the server is freed after
    // all three, as every thread uses it.
    stop = true;
    notifier.join();
    EXPECT_EQ(hashtab_getsize(record(server)->r_registration->r_clients), 0);
    EXPECT_EQ(record(server)->r_flags & OBEX_FLAG_HASCLIENTS, 0u);
    freeobject(server);
}

/* Clients that stay attached hear every notice exactly once while others
   come and go on two threads, enough of them at once that the clients table
   grows while notices are being sent. */
TEST_F(Registration, ClientsThatStayHearEveryNoticeOnceWhileOthersComeAndGo)
{
    t_symbol *name = gensym("regtest_crowded");
    t_object *server = make(alpha_class());
    ASSERT_EQ(object_register(nobox(), name, server), server);
    std::vector<t_object *> staying;
    for (int i = 0; i < 3; ++i) {
        staying.push_back(make(beta_class()));
        ASSERT_EQ(object_attach(nobox(), name, staying.back()), server);
    }
    // Counts the churning threads still at work; the sending loop ends when it reaches 0.
    std::atomic<int> churning{2};
    auto churn = [&] {
        for (int round = 0; round < 12; ++round) {
            std::vector<t_object *> passing;
            for (int i = 0; i < 30; ++i) {
                passing.push_back(make(beta_class()));
                object_attach(nobox(), name, passing.back());
            }
            // Odd places are detached first and the rest go attached, so both ways of leaving are
            // used in every round.
            for (size_t i = 0; i < passing.size(); ++i)
                if (i % 2)
                    object_detach(nobox(), name, passing[i]);
            for (t_object *p : passing)
                freeobject(p);
        }
        --churning;
    };
    std::thread a(churn);
    std::thread b(churn);
    long sent = 0;
    // At least 50 notices are sent even if the other threads finish early, so the count below
    // always means something.
    while (churning > 0 || sent < 50) {
        object_notify(server, gensym("crowded"), nullptr);
        ++sent;
    }
    a.join();
    b.join();
    for (t_object *client : staying) {
        std::vector<std::string> words = Journal::get().words(client);
        // The exact number: fewer would mean a client skipped while the table changed or grew,
        // more would mean one visited twice.
        EXPECT_EQ(std::count(words.begin(), words.end(), "crowded"), sent);
    }
    EXPECT_EQ(hashtab_getsize(record(server)->r_registration->r_clients), 3);
    for (t_object *client : staying)
        freeobject(client);
    freeobject(server);
}

namespace {

struct Phoenix {
    t_object ob;
};

// Atomic because the free methods that add to it run on four threads at once.
std::atomic<int> g_phoenix_refused{0};

/* Tries to register itself again while its free is under way. */
void phoenix_free(Phoenix *x)
{
    if (!object_register(nobox(), gensym("regtest_phoenix"), x))
        ++g_phoenix_refused;
}

t_class *phoenix_class()
{
    static t_class *c = [] {
        t_class *made = class_new("regtest_phoenix", nullptr, as_method(phoenix_free), sizeof(Phoenix), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

/* The free map: objects on several threads, some freed inside the free of
   others, are refused while their free runs and leave no name behind. */
TEST_F(Registration, ObjectsBeingFreedCannotRegister)
{
    g_phoenix_refused = 0;
    constexpr int kPerThread = 300;
    auto churn = [] {
        for (int i = 0; i < kPerThread; ++i) {
            t_dictionary *holder = dictionary_new();
            // The dictionary owns the object from here on and frees it in its own free, so the
            // test does not free it.
            dictionary_appendobject(holder, gensym("inner"), make(phoenix_class()));
            object_free(make(phoenix_class()));
            object_free(holder); /* frees the inner one during its own free */
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(churn);
    for (auto &t : threads)
        t.join();
    // Two objects in each round, one freed directly and one with its dictionary: 4 * 300 * 2 =
    // 2,400 refusals.
    EXPECT_EQ(g_phoenix_refused.load(), 4 * kPerThread * 2);
    EXPECT_EQ(object_findregistered(nobox(), gensym("regtest_phoenix")), nullptr);
}

namespace {

/* A link of a chain whose free frees the next link, so that the frees nest
   as deep as the chain is long; the innermost free tries to register every
   link. */
struct ChainLink {
    t_object ob;
    t_object *next;
};

// The links of the present chain, first to last. Plain globals are enough, since the chain is
// built and freed on one thread.
std::vector<t_object *> g_chain;
int g_chain_refused = 0;

// Recursion down the chain: every link but the last frees its successor and returns. When the last
// one reaches the loop, all the earlier frees are still unfinished on the stack, so every link in
// g_chain is being freed at that moment.
void chain_free(ChainLink *x)
{
    if (x->next) {
        object_free(x->next);
        return;
    }
    for (t_object *link : g_chain)
        if (!object_register(nobox(), gensym("regtest_chain"), link))
            ++g_chain_refused;
}

t_class *chain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("regtest_chain", nullptr, as_method(chain_free), sizeof(ChainLink), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

/* Frees nested far deeper than a free usually nests: every link is refused
   while its free runs, and none stays marked once the chain is gone (a new
   link, most likely at a freed link's address, registers). */
TEST_F(Registration, DeeplyNestedFreesAreAllRefused)
{
    constexpr int kLinks = 80;
    g_chain.clear();
    g_chain_refused = 0;
    for (int i = 0; i < kLinks; ++i) {
        auto *link = reinterpret_cast<ChainLink *>(make(chain_class()));
        // Set explicitly, because chain_free follows this pointer and the last link must end the
        // chain.
        link->next = nullptr;
        if (!g_chain.empty())
            reinterpret_cast<ChainLink *>(g_chain.back())->next = &link->ob;
        g_chain.push_back(&link->ob);
    }
    // Freeing the first link frees them all, one inside the other, so the others must not be freed
    // separately.
    object_free(g_chain.front());
    EXPECT_EQ(g_chain_refused, kLinks);
    EXPECT_EQ(object_findregistered(nobox(), gensym("regtest_chain")), nullptr);
    // The pointers are stale now. The free of the later link below runs the same loop and would
    // otherwise try to register freed objects.
    g_chain.clear();

    auto *later = reinterpret_cast<ChainLink *>(make(chain_class()));
    later->next = nullptr;
    EXPECT_EQ(object_register(nobox(), gensym("regtest_chain"), later), later);
    object_free(later);
}
