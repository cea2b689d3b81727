// Object life: allocation and its header, construction by name from raw
// arguments and from atoms, the order of the teardown, retained and
// registered objects, cloning and the value protocol.
#include <atomic>
#include <cstring>
#include <thread>

#include "atom_fixtures.h"
#include "class_fixtures.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

using namespace classtest;

namespace {

// Follows objects from allocation through construction, cloning and the value protocol to the end
// of their teardown. The small classes made here have callbacks that write a line to a shared
// journal, and the tests compare the whole journal, so both the order and the number of calls are
// checked. Symbols such as #P, #B, #X and #N carry global state in s_thing that the kernel reads
// or clears, so a test that sets one has to leave it as other tests expect it.
class ObjectLife : public ObjectSystem {};

t_symbol *sym(const std::string &s)
{
    return gensym(s.c_str());
}

// The payload behind the header lets a test see that the whole instance is cleared, not just the
// header fields.
struct Wide {
    t_object ob;
    char payload[40];
};

// Mirrors a bare instance: two header words, then the class's own data at the place where a full
// t_object keeps its inlet slot.
struct BareThing {
    t_messlist *messlist;
    t_ptr_int magic;
    t_atom_long first_field;
};

// Holds -1 until journal_free runs, then the value of within_freeobject() at that moment; a
// positive value means the free function ran inside freeobject.
long g_life_freeing_seen = -1;

void journal_free(t_object *x)
{
    g_life_freeing_seen = within_freeobject();
    note("free function");
}

// Only the message name is recorded, which is enough to place a notification among the other
// journal lines.
void *listener_notify(t_object *x, t_symbol *s, t_symbol *msg, void *sender, void *data)
{
    note(std::string("notify ") + msg->s_name);
    return nullptr;
}

t_class *listener_class()
{
    // Made and registered once, on first use, and then shared by the tests that need a client.
    static t_class *c = [] {
        t_class *made = class_new("classtest_listener", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    return c;
}

// Notes the first and the last of the eight words, so a dropped or shifted argument shows in the
// journal. It returns the first word as the "object", which lets the caller check the result too.
void *words_new(void *a1, void *a2, void *a3, void *a4, void *a5, void *a6, void *a7, void *a8)
{
    note("words " + std::to_string(reinterpret_cast<t_ptr_int>(a1)) + " " +
                        std::to_string(reinterpret_cast<t_ptr_int>(a8)));
    return a1;
}

void *gimme_new(t_symbol *s, long ac, t_atom *av)
{
    note(std::string(s->s_name) + " " + std::to_string(ac));
    // A marker, not an object: callers may compare it but must not free or use it. typed_new
    // returns a different one, so a test can tell which constructor answered.
    return reinterpret_cast<void *>(0x51);
}

void *typed_new(t_atom_long n, t_symbol *s)
{
    note("typed " + std::to_string(n) + " " + s->s_name);
    return reinterpret_cast<void *>(0x52);
}

// A bare record chained in an object's outlet slot; its free function
// unlinks it unless told not to.
struct Link {
    // These two words must stay first and in this order, as a bare object's header is written over
    // them.
    t_messlist *messlist;
    t_ptr_int magic;
    t_object *owner;
    // False after allocation, since object_alloc clears the instance, so a link takes itself out
    // of the slot by default.
    bool stay_linked;
};

void link_free(Link *x)
{
    note("link free");
    // Clearing the owner's slot is how the teardown sees that this link is gone. The owner's
    // memory must therefore still be valid when its links are freed.
    if (!x->stay_linked)
        x->owner->o_outlet = nullptr;
}

t_class *link_class()
{
    static t_class *c = [] {
        t_class *made = class_new("classtest_link", nullptr, as_method(link_free), sizeof(Link), nullptr, 0);
        // Set before any instance exists: Link has no room for inlet and outlet slots, so it must
        // be allocated with the short header.
        made->c_tiny = 1;
        return made;
    }();
    return c;
}

} // namespace

TEST_F(ObjectLife, AllocationWritesTheHeaderAndClears)
{
    t_class *c = probe_class("alloc", nullptr, sizeof(Wide));
    auto *x = static_cast<Wide *>(object_alloc(c));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->ob.o_magic, 0x68cebd9b);
    // The header points at the second entry of the class's message list, not at its start.
    EXPECT_EQ(x->ob.o_messlist, c->c_messlist + 1);
    EXPECT_EQ(x->ob.o_inlet, nullptr);
    EXPECT_EQ(x->ob.o_outlet, nullptr);
    EXPECT_EQ(std::memcmp(x->payload, std::string(40, '\0').data(), 40), 0);
    EXPECT_EQ(object_isnogood(x), 0);
    freeobject(x);
    // A null class yields no object, and a null object counts as no good, so both can be checked
    // without a separate test for null.
    EXPECT_EQ(object_alloc(nullptr), nullptr);
    EXPECT_EQ(object_isnogood(nullptr), 1);
    class_free(c);
}

TEST_F(ObjectLife, ABareInstanceHasTwoHeaderWords)
{
    t_class *c = probe_class("bare", as_method(journal_free), sizeof(BareThing));
    c->c_tiny = 1;
    auto *x = static_cast<BareThing *>(object_alloc(c));
    EXPECT_EQ(x->magic, OB_MAGIC);
    EXPECT_EQ(x->first_field, 0);
    // A bare object has no place for an extension table, so asking for it gives null.
    EXPECT_EQ(object_obex_get(x), nullptr);
    freeobject(x);
    // Even without the full header, the class's free function runs, and just once.
    EXPECT_EQ(journal(), std::vector<std::string>{"free function"});
    class_free(c);
}

TEST_F(ObjectLife, AFixedOffsetGetsItsExtensionTableAtOnce)
{
    t_class *c = probe_class("offset");
    class_obexoffset_set(c, kProbeTableOffset);
    auto *x = static_cast<Probe *>(object_alloc(c));
    // With an offset set in the class, the table exists as soon as the object does and its address
    // lies in the instance itself. The retain count starts at 1, for the owner who will free it.
    ASSERT_NE(x->table, nullptr);
    EXPECT_EQ(object_obex_get(x), x->table);
    EXPECT_EQ(object_obex_record(x)->r_retaincount, 1);
    freeobject(x);

    t_class *bad = probe_class("offset_beyond");
    // A pointer stored 4 bytes before the end would run past the instance. The setter refuses such
    // an offset, leaves it at 0 and posts one error; the class can still make objects.
    class_obexoffset_set(bad, sizeof(Probe) - 4);
    EXPECT_EQ(class_obexoffset_get(bad), 0);
    EXPECT_EQ(posted_texts(1).size(), 1u);
    void *y = object_alloc(bad);
    ASSERT_NE(y, nullptr);
    freeobject(y);
    class_free(c);
    class_free(bad);
}

TEST_F(ObjectLife, BoxObjectsRememberTheirPatcherAndFreshBox)
{
    t_class *plain = probe_class("patcher");
    t_object *patcher = static_cast<t_object *>(object_alloc(plain));
    t_object *box = static_cast<t_object *>(object_alloc(plain));
    t_symbol *P = gensym("#P"), *B = gensym("#B"), *fresh = gensym("##fresh_#B##");
    // Allocation picks up the current patcher and box from these symbols, so they must be set
    // before the box object is made.
    P->s_thing = patcher;
    B->s_thing = box;

    t_class *c = probe_class("boxclass");
    c->c_flags |= CLASS_FLAG_BOX;
    fresh->s_thing = box;
    t_object *x = static_cast<t_object *>(object_alloc(c));
    t_object *found = nullptr;
    object_obex_lookup(x, P, &found);
    EXPECT_EQ(found, patcher);
    object_obex_lookup(x, B, &found);
    EXPECT_EQ(found, box);
    // The fresh box is used up by the first box object made, so a later one can't claim it as
    // well.
    EXPECT_EQ(fresh->s_thing, nullptr);

    class_set_ui(c);
    fresh->s_thing = box;
    t_object *ui = static_cast<t_object *>(object_alloc(c));
    // found still holds the box from the lookup above; without the reset, a failed lookup could
    // look like a hit.
    found = nullptr;
    object_obex_lookup(ui, B, &found);
    EXPECT_EQ(found, nullptr) << "a user-interface object is its own box";
    EXPECT_EQ(fresh->s_thing, nullptr);

    // The symbols are cleared before the objects go, or they would keep pointing at freed memory
    // that a later box object could pick up.
    P->s_thing = B->s_thing = nullptr;
    freeobject(ui);
    freeobject(x);
    freeobject(box);
    freeobject(patcher);
    class_free(c);
    class_free(plain);
}

TEST_F(ObjectLife, FreeingRefusesWhatIsNoObject)
{
    EXPECT_EQ(object_free(nullptr), KERNEL_ERR_INVALID_PTR);
    t_object empty{};
    // A zeroed header is turned down with an error code and the memory isn't touched, which is why
    // an object on the stack can be passed.
    EXPECT_EQ(object_free(&empty), KERNEL_ERR_INVALID_PTR);

    t_messlist list[3] = {};
    // The message list pointer looks plausible, but the magic is 0, and that alone must be enough
    // for freeobject to refuse it.
    t_object stale{list + 1, 0, nullptr, nullptr};
    freeobject(&stale);
    freeobject(nullptr);
    char expected[64];
    std::snprintf(expected, sizeof expected, "freeobject: %lx: bad object", reinterpret_cast<unsigned long>(&stale));
    // freeobject reports through the console as it returns nothing: the address in hex, or 0 for
    // null. The two object_free calls above answer by error code and add no row to this list.
    EXPECT_EQ(posted_texts(1), (std::vector<std::string>{expected, "freeobject: 0: bad object"}));
}

TEST_F(ObjectLife, TheTeardownRunsInOrder)
{
    t_class *c = probe_class("teardown", as_method(journal_free));
    auto *x = static_cast<t_object *>(object_alloc(c));
    t_object *client = static_cast<t_object *>(object_alloc(listener_class()));
    t_symbol *name = sym(fresh_name("server"));
    // The name is registered before the client attaches, and the call returns the object itself
    // when the name was free.
    ASSERT_EQ(object_register(_sym_(nobox), name, x), x);
    ASSERT_EQ(object_attach_byptr(client, x), KERNEL_ERR_NONE);
    gensym("#X")->s_thing = x;
    // The link goes into the outlet slot by hand, so the test sees when the teardown reaches the
    // outlets.
    auto *link = static_cast<Link *>(object_alloc(link_class()));
    link->owner = x;
    x->o_outlet = reinterpret_cast<struct outlet *>(link);

    g_life_freeing_seen = -1;
    EXPECT_EQ(object_free(x), KERNEL_ERR_NONE);
    // Clients hear "willfree" and "free" while the object is still whole, then its own free
    // function runs, and the outlets go last. A free function can therefore still use its outlets.
    EXPECT_EQ(journal(), (std::vector<std::string>{"notify willfree", "notify free", "free function", "link free"}));
    EXPECT_GT(g_life_freeing_seen, 0);
    EXPECT_EQ(within_freeobject(), 0);
    // The teardown also clears #X if it points at the dying object, and drops the registered name,
    // so neither leads to freed memory.
    EXPECT_EQ(gensym("#X")->s_thing, nullptr);
    EXPECT_EQ(object_findregistered(_sym_(nobox), name), nullptr);
    freeobject(client);
    class_free(c);
}

TEST_F(ObjectLife, ALinkThatStaysInItsSlotDoesNotHoldTheTeardown)
{
    t_class *c = probe_class("stuck");
    auto *x = static_cast<t_object *>(object_alloc(c));
    auto *link = static_cast<Link *>(object_alloc(link_class()));
    link->owner = x;
    link->stay_linked = true;
    x->o_outlet = reinterpret_cast<struct outlet *>(link);
    // The link leaves its freed address in the slot. Getting past this call shows that freeobject
    // doesn't wait for the slot to empty, and the single journal line shows that it doesn't free
    // the link twice.
    freeobject(x);
    EXPECT_EQ(journal(), std::vector<std::string>{"link free"});
    class_free(c);
}

TEST_F(ObjectLife, RetainedAndRegisteredObjectsSurviveOneFree)
{
    t_class *c = probe_class("survivor", as_method(journal_free));
    auto *retained = static_cast<t_object *>(object_alloc(c));
    // Retaining adds a second owner, so the first free only gives up one reference and the object
    // stays usable; the second runs the free function.
    ASSERT_EQ(object_retain(retained), KERNEL_ERR_NONE);
    freeobject(retained);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(object_isnogood(retained), 0);
    freeobject(retained);
    EXPECT_EQ(journal(), std::vector<std::string>{"free function"});

    journal().clear();
    auto *registered = static_cast<t_object *>(object_alloc(c));
    t_symbol *name = sym(fresh_name("twice"));
    object_register(_sym_(nobox), name, registered);
    // Registering the same object again under the same name counts as another reference. One
    // registration adds none, as the teardown test needs a single free; two registrations need
    // two.
    object_register(_sym_(nobox), name, registered);
    freeobject(registered);
    EXPECT_TRUE(journal().empty());
    // The name has to stay findable until the last reference goes, and must be gone right after
    // it.
    EXPECT_EQ(object_findregistered(_sym_(nobox), name), registered);
    freeobject(registered);
    EXPECT_EQ(journal(), std::vector<std::string>{"free function"});
    EXPECT_EQ(object_findregistered(_sym_(nobox), name), nullptr);
    class_free(c);
}

TEST_F(ObjectLife, ConstructionWithRawWords)
{
    // ATOMTYPE_CANT makes the constructor take its arguments as raw machine words, with no atoms
    // and no conversion.
    t_class *c = class_new(fresh_name("words").c_str(), as_method(words_new), nullptr, sizeof(Probe), nullptr,
                           ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    // Eight words follow the class name, 3 first and 8 last, so the journal line "words 3 8" shows
    // that all positions were kept.
    void *made = object_new(_sym_(nobox), c->c_sym, reinterpret_cast<void *>(3), nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, reinterpret_cast<void *>(8));
    EXPECT_EQ(made, reinterpret_cast<void *>(3));
    EXPECT_EQ(journal(), std::vector<std::string>{"words 3 8"});
    EXPECT_EQ(object_new(_sym_(nobox), gensym("classtest_unknown"), nullptr), nullptr);

    // A class may be registered without a constructor. Creating it by name then gives null, just
    // as for an unknown name.
    t_class *headless = class_new(fresh_name("noctor").c_str(), nullptr, nullptr, sizeof(Probe), nullptr, 0);
    class_register(_sym_(nobox), headless);
    EXPECT_EQ(object_new_imp(_sym_(nobox), headless->c_sym, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
}

TEST_F(ObjectLife, ConstructionFromAtoms)
{
    // Construction from atoms depends on #N, as the next test shows, so this scope has to last
    // until the final object_new_typed call.
    CreatorScope creator;
    t_class *gimme = class_new(fresh_name("gimme").c_str(), as_method(gimme_new), nullptr, sizeof(Probe), nullptr,
                               ATOMTYPE_GIMME, 0);
    class_register(_sym_(nobox), gimme);
    t_class *typed = class_new(fresh_name("typed").c_str(), as_method(typed_new), nullptr, sizeof(Probe), nullptr,
                               ATOMTYPE_LONG, ATOMTYPE_SYM, 0);
    class_register(_sym_(nobox), typed);
    t_class *wrapped = class_new(fresh_name("wrapped").c_str(), as_method(words_new), nullptr, sizeof(Probe),
                                 nullptr, ATOMTYPE_CANT, 0);
    // The raw constructor stays words_new, but the typed wrapper is what atoms go through: the
    // journal reads "typed 2 x" and has no "words" line.
    class_addtypedwrapper(wrapped, as_method(typed_new), "new", ATOMTYPE_LONG, ATOMTYPE_SYM, 0);
    class_register(_sym_(nobox), wrapped);

    // The atoms are converted to the declared types: 2.7 becomes the long 2. The third atom only
    // reaches the gimme constructor, as the typed calls pass a count of 2.
    t_atom atoms[] = {float_atom(2.7), sym_atom("x"), long_atom(1)};
    EXPECT_EQ(object_new_typed(_sym_(nobox), gimme->c_sym, 3, atoms), reinterpret_cast<void *>(0x51));
    EXPECT_EQ(object_new_typed(_sym_(nobox), typed->c_sym, 2, atoms), reinterpret_cast<void *>(0x52));
    EXPECT_EQ(object_new_typed(_sym_(nobox), wrapped->c_sym, 2, atoms), reinterpret_cast<void *>(0x52));
    EXPECT_EQ(journal(), (std::vector<std::string>{gimme->c_sym->s_name + std::string(" 3"), "typed 2 x", "typed 2 x"}));
    EXPECT_EQ(object_new_typed(_sym_(nobox), gensym("classtest_unknown"), 0, nullptr), nullptr);
    // The failed creation just above doesn't reset this: it still holds the result of the last one
    // that worked.
    EXPECT_EQ(g_vyl_newest, reinterpret_cast<void *>(0x52));
}

TEST_F(ObjectLife, WithoutACreatorNothingIsMadeFromAtoms)
{
    t_object *saved = gensym("#N")->s_thing;
    gensym("#N")->s_thing = nullptr;
    t_class *c = class_new(fresh_name("nocreator").c_str(), as_method(gimme_new), nullptr, sizeof(Probe), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_register(_sym_(nobox), c);
    EXPECT_EQ(object_new_typed(_sym_(nobox), c->c_sym, 0, nullptr), nullptr);
    // The constructor isn't even called, so the null comes from the missing creator and not from
    // the class.
    EXPECT_TRUE(journal().empty());
    // #N is put back because later tests share it; the checks above are EXPECTs, which carry on
    // after a failure, so this line is still reached.
    gensym("#N")->s_thing = saved;
}

TEST_F(ObjectLife, CloningCopiesTheBytesNotTheConnections)
{
    t_class *c = probe_class("clone");
    // With a fixed offset the table's address is part of the instance's bytes. A plain byte copy
    // would share it, and the second free would release the same table again, so the clone needs a
    // table of its own.
    class_obexoffset_set(c, kProbeTableOffset);
    class_addmethod(c, as_method(object_clone_generic), "object_clone", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    auto *x = static_cast<Probe *>(object_alloc(c));
    x->value = 99;
    // This attribute belongs to the one object and not to its class, so it has to be copied along
    // with the object's table.
    object_addattr(&x->ob, fakeattr_new("size"));

    auto *y = static_cast<Probe *>(object_clone(x));
    ASSERT_NE(y, nullptr);
    EXPECT_NE(y, x);
    EXPECT_EQ(y->value, 99);
    ASSERT_NE(y->table, nullptr);
    EXPECT_NE(y->table, x->table);
    t_object *copied = object_attr_get(&y->ob, gensym("size"));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, object_attr_get(&x->ob, gensym("size")));
    EXPECT_EQ(object_clonable(x), 1);
    EXPECT_EQ(class_clonable(nullptr), 0);
    EXPECT_EQ(object_clonable(nullptr), 0);
    freeobject(y);
    freeobject(x);
    // Two lines, one for each copy: neither object frees the other's attribute, and none is left
    // behind.
    EXPECT_EQ(journal(), (std::vector<std::string>{"free attr size", "free attr size"}));

    EXPECT_EQ(object_clone_generic(nullptr), nullptr);
    t_class *other = probe_class("noclone");
    void *z = object_alloc(other);
    // Being clonable depends on the class having an "object_clone" method; this one has none.
    EXPECT_EQ(object_clonable(z), 0);
    freeobject(z);
    class_free(other);
}

TEST_F(ObjectLife, EveryObjectAnswersGetvalueof)
{
    t_class *c = probe_class("valueless");
    class_register(_sym_(nobox), c);
    void *x = object_alloc(c);
    long count = 0;
    t_atom *atoms = nullptr;
    // The class defines no getvalueof, so the default answers with one symbol made of the word
    // "object" and the class name. As atoms was null, the array is allocated and the caller frees
    // it.
    EXPECT_EQ(object_getvalueof(x, &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getsym(atoms), sym(std::string("object (") + c->c_sym->s_name + ")"));
    sysmem_freeptr(atoms);

    t_atom mine[2];
    t_atom *given = mine;
    // Here the caller brings room for two atoms. The array is filled in place, the pointer stays
    // the same and count drops from 2 to the 1 atom written.
    count = 2;
    EXPECT_EQ(object_getvalueof_default(nullptr, &count, &given), KERNEL_ERR_NONE);
    EXPECT_EQ(given, mine);
    EXPECT_EQ(count, 1);
    // A null object is accepted and leaves the name between the brackets empty.
    EXPECT_EQ(atom_getsym(mine), gensym("object ()"));

    // The object may be missing, but count and atoms are where the answer goes, so a null for
    // either is an error.
    EXPECT_EQ(object_getvalueof(x, nullptr, &atoms), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(object_getvalueof(x, &count, nullptr), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(object_getvalueof_default(x, nullptr, &atoms), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(object_getvalueof_ext(x, &count, nullptr, nullptr), KERNEL_ERR_INVALID_PTR);
    freeobject(x);
}

TEST_F(ObjectLife, SetvalueofCallsTheMethodAndTellsTheClients)
{
    struct Valued {
        t_object ob;
        t_atom_long value;
    };
    t_class *c = probe_class("valued", nullptr, sizeof(Valued));
    auto setter = [](Valued *x, long ac, t_atom *av) -> void * {
        x->value = atom_getlong(av);
        return nullptr;
    };
    // The unary plus turns the captureless lambda into a plain function pointer, which as_method
    // can take.
    class_addmethod(c, as_method(+setter), "setvalueof", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    auto *x = static_cast<Valued *>(object_alloc(c));
    t_object *client = static_cast<t_object *>(object_alloc(listener_class()));
    object_register(_sym_(nobox), sym(fresh_name("valued")), x);
    object_attach_byptr(client, x);

    t_atom a = long_atom(12);
    EXPECT_EQ(object_setvalueof(x, 1, &a), KERNEL_ERR_NONE);
    EXPECT_EQ(x->value, 12);
    // The client gets a single "setvalueof" notice once the value is set, without the setter doing
    // anything for it.
    EXPECT_EQ(journal(), std::vector<std::string>{"notify setvalueof"});
    // At least one atom and a non-null array are required; otherwise the call returns an error.
    EXPECT_EQ(object_setvalueof(x, 0, &a), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(object_setvalueof(x, 1, nullptr), KERNEL_ERR_INVALID_PTR);
    t_atom b = long_atom(13);
    EXPECT_EQ(object_setvalueof_ext(x, 1, &b, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(x->value, 13);
    freeobject(client);
    freeobject(x);
}

TEST_F(ObjectLife, ObjectsComeAndGoOnSeveralThreads)
{
    t_class *c = probe_class("threads");
    class_obexoffset_set(c, kProbeTableOffset);
    class_register(_sym_(nobox), c);
    constexpr int kThreads = 4;
    // Worker threads only count failures here, and the check itself is made on the main thread
    // after they have all joined.
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([c, &bad] {
            for (int i = 0; i < 500; ++i) {
                auto *x = static_cast<Probe *>(object_alloc(c));
                // The null test comes first, so the later conditions never look into a missing
                // object.
                if (!x || object_isnogood(x) || !x->table)
                    ++bad;
                // The retain makes two frees necessary: the first only lowers the count, the
                // second destroys the object. Over 4 threads and 500 rounds, 2000 objects go
                // through both paths at the same time.
                object_retain(x);
                freeobject(x);
                freeobject(x);
            }
        });
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(bad.load(), 0);
    // Each freeobject must lower the counter it raised; one that got lost would leave this above
    // or below zero.
    EXPECT_EQ(within_freeobject(), 0);
}
