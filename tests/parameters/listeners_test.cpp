// Following parameters by name: a listener reads and sets one parameter's
// value and tells its clients of its own sets; an info provider lists and
// describes the parameters and says which came and went.
#include <string>
#include <vector>

#include "parameter_fixtures.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/sched.h"

namespace paramtest {
namespace {

// A client that counts the "modified" notices it hears.
struct ModifiedCounter {
    // Stands first, so that a pointer to the struct is also a valid object pointer; counting()
    // relies on this when it attaches the counter and lists it for freeing.
    t_object ob;
    long modified;
};

// Runs for every notice of the object the counter is attached to; any message other than
// "modified" leaves the count as it is.
void modified_counter_notify(ModifiedCounter *x, t_symbol *, t_symbol *msg, void *, void *)
{
    if (msg == gensym("modified"))
        ++x->modified;
}

class Listeners : public ParameterTest {
protected:
    // Frees in list order: make() puts its objects at the front, newest first, and counting() puts
    // counters at the back. An object therefore goes before the counter attached to it, and a
    // notice sent while it is being freed still finds its client alive.
    void TearDown() override
    {
        for (t_object *x : followers)
            object_free(x);
        followers.clear();
        ParameterTest::TearDown();
    }
    // Without a name the object is created with no argument at all, so this helper cannot pass a
    // null name on; the test of a null name calls object_new itself.
    t_object *make(const char *classname, t_symbol *name = nullptr)
    {
        t_object *x = name ? static_cast<t_object *>(object_new(gensym("nobox"), gensym(classname), patcher, name))
                           : static_cast<t_object *>(object_new(gensym("nobox"), gensym(classname), patcher));
        followers.insert(followers.begin(), x);
        return x;
    }
    ModifiedCounter *counting(t_object *x)
    {
        // The lambda runs on the first call alone, so the class is registered once and then shared
        // by all later tests.
        static t_class *c = [] {
            t_class *made = class_new("ptest_counter", nullptr, nullptr, sizeof(ModifiedCounter), nullptr, 0);
            class_addmethod(made, as_method(modified_counter_notify), "notify", ATOMTYPE_CANT, 0);
            class_register(gensym("nobox"), made);
            return made;
        }();
        auto *counter = static_cast<ModifiedCounter *>(object_alloc(c));
        // Attaching makes the counter a client of x, which is what brings the notices of x to
        // modified_counter_notify().
        object_attach_byptr(counter, x);
        followers.push_back(&counter->ob);
        return counter;
    }
    // The main queue served until nothing is left in it (a pass serves a
    // limited number of elements, and other tests may have left some).
    static void drain()
    {
        for (int pass = 0; pass < 20; ++pass)
            sched_dequeue();
    }
    // Joins the symbols with single spaces and frees the array, so the caller must not touch atoms
    // afterwards. A count of 0 gives an empty string, which is how changes() comes to print "+ -".
    static std::string names(long count, t_atom *atoms)
    {
        std::string out;
        for (long k = 0; k < count; ++k)
            out += (k ? " " : "") + std::string(atom_getsym(atoms + k)->s_name);
        sysmem_freeptr(atoms);
        return out;
    }
    std::vector<t_object *> followers;
};

TEST_F(Listeners, AListenerFindsItsParameterOnceItExistsAndTellsOfItsOwnSets)
{
    t_object *listener = make("paramlistener", gensym("gain"));
    ASSERT_NE(listener, nullptr);
    ModifiedCounter *counter = counting(listener);
    long count = 0;
    t_atom *atoms = nullptr;
    // The listener exists before its parameter does, and asking for the value then answers -1
    // instead of 0.
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(listener, gensym("getvalue"), &count, &atoms)), -1);

    loaded(owner(), "gain");
    t_atom v;
    atom_setfloat(&v, 12.0);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(listener, gensym("setvalue"), 1, &v)), 0);
    atom_setfloat(&v, 13.0);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(listener, gensym("setvalue"), 1, &v)), 0);
    // The notice of a set waits in the main queue, so nothing can be counted before this. Both
    // sets, 12 and 13, have gone by then and share one notice.
    drain();
    EXPECT_EQ(counter->modified, 1) << "two sets before the main thread ran: one notice";
    atom_setfloat(&v, 14.0);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(listener, gensym("setvalue_silent"), 1, &v)), 0);
    drain();
    EXPECT_EQ(counter->modified, 1) << "a silent set tells nobody";
    // The silent set left the count at 1 but did store its value: 14 is read back, not 13.
    ASSERT_EQ(reinterpret_cast<t_atom_long>(object_method(listener, gensym("getvalue"), &count, &atoms)), 0);
    EXPECT_EQ(taken_text(count, atoms), "14.");
    EXPECT_EQ(object_new(gensym("nobox"), gensym("paramlistener"), patcher, nullptr), nullptr) << "no name, none made";
}

// A change made anywhere else (here the owner's own, as when the user
// turns it) reaches the listener of that name through its hub, and no
// other listener.
TEST_F(Listeners, AListenerHearsItsParameterChangedElsewhere)
{
    // Both listeners are made before their parameters, so each has to find its own by name later.
    ModifiedCounter *gain = counting(make("paramlistener", gensym("gain")));
    ModifiedCounter *other = counting(make("paramlistener", gensym("other")));
    t_param_object *r = loaded(owner(), "gain");
    set(r, "parameter_range", "0. 10.");
    loaded(owner(), "other");
    object_method(parameter_get_hub_for_patcher(patcher, 1), gensym("gather"), 0);
    object_method(parameter_get_hub_for_patcher(patcher, 1), gensym("swap"));
    // Loading and setting the range may leave notices of their own. They are served here and the
    // counts put back to 0, so that what is counted below comes from the change to 3 alone.
    drain();
    gain->modified = other->modified = 0;
    t_atom v;
    atom_setfloat(&v, 3.0);
    // The value goes in through the owner and the owner gives the notice, so neither listener has
    // a part in the set.
    object_attr_setvalueof(r->owner, gensym("valueof"), 1, &v);
    object_notify(r->owner, gensym("modified"), nullptr);
    drain();
    EXPECT_EQ(gain->modified, 1);
    EXPECT_EQ(other->modified, 0);
}

TEST_F(Listeners, TheProviderListsOwnedParametersAndTheirChanges)
{
    t_object *provider = make("paraminfoprovider");
    ASSERT_NE(provider, nullptr);
    loaded(owner(), "zeta");
    t_param_object *alpha = loaded(owner(), "alpha"), *mid = loaded(owner(), "mid");
    auto getnames = [&] {
        long count = 0;
        t_atom *atoms = nullptr;
        object_method(provider, gensym("getnames"), &count, &atoms);
        return names(count, atoms);
    };
    // Asking has an effect: each answer covers what came and went since the question before, so
    // the order of the calls to changes() matters.
    auto changes = [&] {
        long added = 0, removed = 0;
        t_atom *a = nullptr, *r = nullptr;
        object_method(provider, gensym("getchanges"), &added, &a, &removed, &r);
        return "+" + names(added, a) + " -" + names(removed, r);
    };
    // Listed by name, not in order of loading, as zeta was loaded first.
    EXPECT_EQ(getnames(), "alpha mid zeta");
    EXPECT_EQ(changes(), "+alpha mid zeta -") << "the first question adds them all";
    EXPECT_EQ(changes(), "+ -");

    object_free(owner_box(mid->owner)); // orphaned: no longer listed
    // The record outlives its box, so it moves from records to the back of followers. TearDown()
    // then frees it after the provider, which make() put at the front.
    records.erase(std::find(records.begin(), records.end(), &mid->ob));
    followers.push_back(&mid->ob);
    loaded(owner(), "beta");
    EXPECT_EQ(getnames(), "alpha beta zeta");
    // Both events happened between two questions, so a single answer holds the arrival and the
    // departure.
    EXPECT_EQ(changes(), "+beta -mid");
    set(alpha, "parameter_longname", "omega");
    // Changes are told by name, so the same record shows as one name added and another removed.
    EXPECT_EQ(changes(), "+omega -alpha") << "a rename";
}

TEST_F(Listeners, TheDescriptionOfAnEnumGivesItsItemsAndRange)
{
    t_object *provider = make("paraminfoprovider");
    t_param_object *r = loaded(owner(), "mode");
    set(r, "parameter_type", "2");
    set(r, "parameter_enum", "low mid high");
    t_dictionary *info = nullptr;
    t_object *box = nullptr;
    ASSERT_EQ(reinterpret_cast<t_atom_long>(object_method(provider, gensym("getinfo"), gensym("mode"), &info, &box)), 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(box, owner_box(r->owner));
    // Start at -1, which neither end of the range should be, so a key missing from the dictionary
    // fails the checks below.
    double lo = -1, hi = -1;
    dictionary_getfloat(info, gensym("min"), &lo);
    dictionary_getfloat(info, gensym("max"), &hi);
    EXPECT_EQ(lo, 0.0);
    // The range of an enum runs over the indexes of its items: three items give 0 to 2.
    EXPECT_EQ(hi, 2.0);
    long count = 0;
    t_atom *items = nullptr;
    ASSERT_EQ(dictionary_getatoms(info, gensym("enumvals"), &count, &items), KERNEL_ERR_NONE);
    EXPECT_EQ(count, 3);
    t_symbol *type = nullptr;
    dictionary_getsym(info, gensym("type"), &type);
    EXPECT_EQ(type, gensym("enum"));
    // The dictionary belongs to the caller, who frees it; a name that no parameter has then
    // answers -1.
    object_free(info);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(provider, gensym("getinfo"), gensym("none"), &info, &box)), -1);
}

} // namespace
} // namespace paramtest
