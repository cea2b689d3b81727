// Global symbols: references before and after binding, the notifications
// clients hear, the life of a name, refusals, and concurrent use.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "notice_listener.h"
#include "vyl/internal/console.h"
#include "vyl/globalsymbol.h"
#include "vyl/vyl.h"

namespace {

using notice::Listener;
using Words = std::vector<std::string>;

// globalsymbol_bind takes no class name, so the bound object's own class has to match the one the
// clients give when they reference the name.
constexpr const char *kThing = "gstest_thing";

// A name no other test uses.
std::string fresh(const char *stem)
{
    // Names live in one table for the whole process, so the counter keeps the tests apart. It is a
    // plain int and must not be used from several threads at once.
    static int counter = 0;
    return std::string("gs_") + stem + "_" + std::to_string(++counter);
}

// The bound objects are listeners as well, made under a class name of choice and passed on as
// plain objects.
t_object *new_thing(const char *classname = kThing)
{
    return reinterpret_cast<t_object *>(notice::listener_new(classname));
}

// Looks for the text anywhere in a row, so whatever the console adds around it does not matter.
bool console_has(const std::string &text)
{
    for (const auto &row : vyl::console::rows())
        if (row.text.find(text) != std::string::npos)
            return true;
    return false;
}

// Objects given to keep live until TearDown, after the test body has ended. Each test therefore
// unbinds and dereferences while its objects still exist.
class GlobalSymbolTest : public ::testing::Test {
protected:
    // Rows left by an earlier test could otherwise satisfy console_has.
    void SetUp() override { vyl::console::clear(); }
    void TearDown() override
    {
        for (void *x : made)
            object_free(x);
    }
    // Returns its argument with its type intact, so that creating and keeping an object fit in one
    // expression.
    template <class T>
    T *keep(T *x)
    {
        made.push_back(x);
        return x;
    }
    std::vector<void *> made;
};

TEST_F(GlobalSymbolTest, ClientHearsABindingMadeAfterItsReference)
{
    std::string name = fresh("late");
    Listener *client = keep(notice::listener_new());
    // Nothing is bound yet, so the result is null, but the client is registered all the same and
    // hears of the later binding.
    EXPECT_EQ(globalsymbol_reference(&client->ob, name.c_str(), kThing), nullptr);

    t_object *thing = keep(new_thing());
    EXPECT_EQ(globalsymbol_bind(thing, name.c_str()), 0);
    std::vector<notice::Heard> heard = notice::heard(client);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].word, "globalsymbol_binding");
    EXPECT_EQ(heard[0].data, thing);
    // The sender is the global symbol, which knows its name.
    auto *gs = static_cast<t_globalsymbol *>(heard[0].sender);
    // The name comes back as given, without the class.
    EXPECT_EQ(globalsymbol_getname(gs), gensym(name.c_str()));
    EXPECT_EQ(object_method(gs, gensym("getname")), gensym(name.c_str()));

    // This is a second reference by the same client, which is why two dereferences follow at the
    // end.
    EXPECT_EQ(globalsymbol_reference(&client->ob, name.c_str(), kThing), thing);
    globalsymbol_unbind(thing, name.c_str());
    // Although the client holds two references, it hears the unbinding once.
    EXPECT_EQ(notice::words(client), (Words{"globalsymbol_binding", "globalsymbol_unbinding"}));
    globalsymbol_dereference(&client->ob, name.c_str(), kThing);
    globalsymbol_dereference(&client->ob, name.c_str(), kThing);
}

TEST_F(GlobalSymbolTest, ReferenceAfterBindingFindsTheObject)
{
    std::string name = fresh("early");
    t_object *thing = keep(new_thing());
    ASSERT_EQ(globalsymbol_bind(thing, name.c_str()), 0);
    Listener *client = keep(notice::listener_new());
    // The reference returns the object at once, so a client that comes late need not wait for a
    // notice.
    EXPECT_EQ(globalsymbol_reference(&client->ob, name.c_str(), kThing), thing);
    // Another class under the same name is another global symbol.
    EXPECT_EQ(globalsymbol_reference(&client->ob, name.c_str(), "gstest_other"), nullptr);
    globalsymbol_dereference(&client->ob, name.c_str(), "gstest_other");
    globalsymbol_dereference(&client->ob, name.c_str(), kThing);
    globalsymbol_unbind(thing, name.c_str());
}

TEST_F(GlobalSymbolTest, NameLivesWhileReferencedOrBound)
{
    // "<name>_gstest" with the class "thing" gives the same key text as
    // "<name>" with the class "gstest_thing", so binding a gstest_thing
    // under <name> is refused exactly while the other global symbol lives.
    std::string name = fresh("life");
    // With a name such as gs_life_3, both pairs lead to the key text gs_life_3_gstest_thing.
    std::string clash = name + "_gstest";
    Listener *client = keep(notice::listener_new());
    t_object *thing = keep(new_thing());

    // No object is bound here: a reference alone is enough to keep the key in use.
    globalsymbol_reference(&client->ob, clash.c_str(), "thing");
    EXPECT_EQ(globalsymbol_bind(thing, name.c_str()), -1);
    EXPECT_TRUE(console_has(name + ": already bound to a thing"));

    // This gives back the only reference, so the same bind that was just refused must now succeed.
    globalsymbol_dereference(&client->ob, clash.c_str(), "thing");
    EXPECT_EQ(globalsymbol_bind(thing, name.c_str()), 0) << "the last dereference frees the name";
    globalsymbol_unbind(thing, name.c_str());
    // A later reference makes a new one, refused by the other pair again.
    globalsymbol_reference(&client->ob, clash.c_str(), "thing");
    // The refusal returns with the new reference, which shows that the earlier unbind released the
    // key as well.
    EXPECT_EQ(globalsymbol_bind(thing, name.c_str()), -1);
    globalsymbol_dereference(&client->ob, clash.c_str(), "thing");
}

TEST_F(GlobalSymbolTest, DereferencedClientHearsNoMore)
{
    std::string name = fresh("gone");
    // This client is the control: its notice proves that the binding was announced, so the silence
    // of the other one means something.
    Listener *stays = keep(notice::listener_new());
    Listener *leaves = keep(notice::listener_new());
    globalsymbol_reference(&stays->ob, name.c_str(), kThing);
    globalsymbol_reference(&leaves->ob, name.c_str(), kThing);
    globalsymbol_dereference(&leaves->ob, name.c_str(), kThing);
    t_object *thing = keep(new_thing());
    globalsymbol_bind(thing, name.c_str());
    EXPECT_EQ(notice::words(stays), (Words{"globalsymbol_binding"}));
    EXPECT_TRUE(notice::words(leaves).empty());
    globalsymbol_unbind(thing, name.c_str());
    globalsymbol_dereference(&stays->ob, name.c_str(), kThing);
}

TEST_F(GlobalSymbolTest, OnlyTheBoundObjectUnbinds)
{
    std::string name = fresh("replace");
    Listener *client = keep(notice::listener_new());
    globalsymbol_reference(&client->ob, name.c_str(), kThing);
    t_object *first = keep(new_thing());
    t_object *second = keep(new_thing());
    globalsymbol_bind(first, name.c_str());
    // A second bind under the name succeeds by replacing the first object, with no unbind in
    // between.
    globalsymbol_bind(second, name.c_str());
    // The replaced object leaving must not take the newer binding away.
    globalsymbol_unbind(first, name.c_str());
    // The clients hear two bindings and no unbinding, neither for the replacement nor for the late
    // unbind of the first object.
    EXPECT_EQ(notice::words(client), (Words{"globalsymbol_binding", "globalsymbol_binding"}));
    // A null client only looks the object up, but the reference still counts and is given back on
    // the next line.
    EXPECT_EQ(globalsymbol_reference(nullptr, name.c_str(), kThing), second);
    globalsymbol_dereference(nullptr, name.c_str(), kThing);
    globalsymbol_unbind(second, name.c_str());
    globalsymbol_dereference(&client->ob, name.c_str(), kThing);
}

TEST_F(GlobalSymbolTest, NotifyReachesTheClientsOfTheName)
{
    std::string name = fresh("notify");
    Listener *client = keep(notice::listener_new());
    globalsymbol_reference(&client->ob, name.c_str(), kThing);
    t_object *thing = keep(new_thing());
    int payload = 5;
    // The object was never bound. Its class and the name are enough to find the clients.
    globalsymbol_notify(thing, name.c_str(), gensym("custom"), &payload);
    std::vector<notice::Heard> heard = notice::heard(client);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].word, "custom");
    // The data arrives as the same pointer, so whatever it points to has to outlive the notice.
    EXPECT_EQ(heard[0].data, &payload);
    // A name nobody uses: nothing happens.
    globalsymbol_notify(thing, fresh("unused").c_str(), gensym("custom"), nullptr);
    globalsymbol_dereference(&client->ob, name.c_str(), kThing);
}

TEST_F(GlobalSymbolTest, EmptyNamesAreRefused)
{
    Listener *client = keep(notice::listener_new());
    t_object *thing = keep(new_thing());
    // Empty and null names get the same answer as a name with nothing bound.
    EXPECT_EQ(globalsymbol_reference(&client->ob, "", kThing), nullptr);
    EXPECT_EQ(globalsymbol_reference(&client->ob, nullptr, kThing), nullptr);
    EXPECT_EQ(globalsymbol_bind(thing, ""), -1);
    EXPECT_EQ(globalsymbol_bind(nullptr, "x"), -1);
    // Unbinding and dereferencing return no status, so the check is that they do nothing and that
    // no client hears of it.
    globalsymbol_unbind(thing, "");
    globalsymbol_dereference(&client->ob, "", kThing);
    EXPECT_TRUE(notice::words(client).empty());
}

TEST_F(GlobalSymbolTest, SurvivesConcurrentUse)
{
    // Clients reference and dereference one name while binders bind and
    // unbind under it: no count is lost, nothing is freed under a user.
    std::string name = fresh("threads");
    constexpr int kClients = 4;
    constexpr int kRounds = 200;
    std::vector<Listener *> clients;
    std::vector<t_object *> things;
    for (int i = 0; i < kClients; ++i) {
        // Everything is created on the main thread, because keep adds to a vector that has no
        // lock.
        clients.push_back(keep(notice::listener_new()));
        things.push_back(keep(new_thing()));
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        // The index is captured by value, since the loop changes it while the thread runs.
        threads.emplace_back([&, i] {
            for (int r = 0; r < kRounds; ++r) {
                globalsymbol_reference(&clients[i]->ob, name.c_str(), kThing);
                globalsymbol_dereference(&clients[i]->ob, name.c_str(), kThing);
            }
        });
        // Eight threads run in all: four that reference the name and four that bind under it.
        threads.emplace_back([&, i] {
            for (int r = 0; r < kRounds; ++r) {
                globalsymbol_bind(things[i], name.c_str());
                globalsymbol_notify(things[i], name.c_str(), gensym("tick"), nullptr);
                // Another binder may have replaced this object by now, so the unbind often comes
                // from one that is no longer bound and must leave the newer binding alone.
                globalsymbol_unbind(things[i], name.c_str());
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    // Everything was given back: the name is gone, so a fresh reference
    // finds nothing bound.
    EXPECT_EQ(globalsymbol_reference(nullptr, name.c_str(), kThing), nullptr);
    // Gives back the reference of the check above, so the test leaves no count behind.
    globalsymbol_dereference(nullptr, name.c_str(), kThing);
}

} // namespace
