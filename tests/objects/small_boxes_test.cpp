// "abs", "savebang", "freebang", "error" and "key"/"keyup": what each
// sends and in which order, the error listeners under posting threads,
// and the key entry points' answers.
#include <atomic>
#include <thread>

#include "wiring.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/error_listen.h"
#include "vyl/internal/key.h"
#include "vyl/internal/post.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

// Sends messages, posts errors or calls the key entry points directly, then reads the outcome from
// console rows or from small classes made for the test. Those helper classes are held in function
// statics, so each is created once however often its code runs. Their handlers are plain functions
// that cannot capture a test's locals, so they write to statics that each test resets or repoints
// first. Objects passed to own or made with box are left to the fixture, and one freed early has
// to leave owned as well.
class SmallBoxes : public objectstest::Wired {};

/* An object whose post name is the one given, to post errors from. */
struct Named {
    // Must stay the first member: the pointer from object_alloc is used both as a Named and as a
    // t_object.
    t_object ob;
    t_symbol *name;
};

// Answers through the pointer, so the name shown with a posted error comes from the instance and
// not from its class.
void named_postname(Named *x, t_symbol **name)
{
    *name = x->name;
}

t_object *named(const char *name)
{
    static t_class *const c = objectstest::test_class("objectstest_named", sizeof(Named), nullptr,
                                                      {{"postname", as_method(named_postname), ATOMTYPE_CANT}});
    auto *x = static_cast<Named *>(object_alloc(c));
    x->name = gensym(name);
    return &x->ob;
}

} // namespace

TEST_F(SmallBoxes, AbsSendsIntegersOrFloatsByItsArgument)
{
    // Without an argument the result is an int, so 2.7 loses its fraction; "0." selects floats,
    // where even -0. comes out without its sign. The last input is one above the smallest 64-bit
    // integer, whose absolute value would not fit.
    struct Case {
        const char *box, *in, *out;
    } cases[] = {{"abs", "-3", "3"},        {"abs", "-2.7", "2"},          {"abs", "4", "4"},
                 {"abs 0.", "-2.7", "2.700000"}, {"abs 0.", "-3", "3.000000"}, {"abs 0.", "-0.", "0.000000"},
                 {"abs", "-9223372036854775807", "9223372036854775807"}};
    for (const Case &c : cases) {
        vyl::console::clear();
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr) << c.box;
        wire(x, {"out"});
        send(x, c.in);
        EXPECT_EQ(rows(), (Rows{{"out", c.out}})) << c.box << " " << c.in;
    }
}

TEST_F(SmallBoxes, SavebangAndFreebangBangOnTheirMessagesAndADoubleClick)
{
    for (const char *name : {"savebang", "freebang"}) {
        vyl::console::clear();
        t_object *x = box(name);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(inlet_count(x), 1);
        wire(x, {"out"});
        // Each box answers to a message of its own name, as well as to bang and a double click.
        send(x, name);
        send(x, "bang");
        object_method(x, _sym_(dblclick));
        EXPECT_EQ(rows(), (Rows{{"out", "bang"}, {"out", "bang"}, {"out", "bang"}})) << name;
    }
    t_object *save = box("savebang");
    wire(save, {"out"});
    vyl::console::clear();
    // The two boxes do not accept each other's message; the refusal is posted under the box's
    // name.
    send(save, "freebang");
    EXPECT_EQ(rows(), (Rows{{"savebang", "doesn't understand \"freebang\""}}));
}

TEST_F(SmallBoxes, AnErrorListenerGetsEveryErrorWithThePostersName)
{
    t_object *listener = box("error 1");
    ASSERT_NE(listener, nullptr);
    send(listener, "1"); // already listening: still once
    wire(listener, {"caught"});
    t_object *foo = own(named("foo"));
    // The console row comes first and the listener's output after it, with the poster's name and a
    // colon in front.
    object_error(foo, "hello 1");
    // Posted without an object, so the row's name is empty and the listener gets the text alone.
    error("hello 2");
    post("not an error");
    Rows got = rows();
    EXPECT_EQ(got, (Rows{{"foo", "hello 1"},
                         {"caught", "error foo: hello 1"},
                         {"", "hello 2"},
                         {"caught", "error hello 2"},
                         {"", "not an error"}}));

    vyl::console::clear();
    send(listener, "0.5"); // truncated: off
    error("unheard");
    EXPECT_EQ(rows(), (Rows{{"", "unheard"}}));
}

TEST_F(SmallBoxes, AnErrorListenerKeepsTheFirst256AtomsAndDoesNotHearItsOwnEcho)
{
    t_object *listener = box("error 1");
    long count = 0;
    t_object *counter = own(objectstest::new_action([&] { count++; }));
    outlet_add(outlet_nth(listener, 0), counter);
    std::string text;
    // 300 numbers and the name make 301 atoms, more than the 256 that are kept.
    for (int i = 0; i < 300; i++)
        text += std::to_string(i) + " ";
    // Passing the text through "%s" keeps it from being read as a format.
    object_error(own(named("foo")), "%s", text.c_str());
    // A long error still arrives as one message, not split into several.
    EXPECT_EQ(count, 1);

    // What arrives: 256 atoms in all, the name first.
    static std::vector<t_atom> seen;
    seen.clear();
    struct Keep {
        static void error(t_object *, t_symbol *, long argc, t_atom *argv) { seen.assign(argv, argv + argc); }
    };
    static t_class *const c = objectstest::test_class("objectstest_errorkeeper", sizeof(t_object), nullptr,
                                                      {{"error", as_method(Keep::error), ATOMTYPE_GIMME}});
    t_object *k = own(static_cast<t_object *>(object_alloc(c)));
    error_subscribe(k);
    object_error(own(named("foo")), "%s", text.c_str());
    // Unsubscribed at once, so the errors posted later do not overwrite what was kept.
    error_unsubscribe(k);
    ASSERT_EQ(seen.size(), 256u);
    EXPECT_EQ(atom_getsym(&seen[0]), gensym("foo:"));
    // The name takes index 0, so number n sits at index n + 1 and the last one kept is 254.
    EXPECT_EQ(atom_getlong(&seen[255]), 254);

    // A listener whose output posts another error hears only the first.
    vyl::console::clear();
    t_object *echo = box("error 1");
    // Posts from inside the delivery of the first error, while the earlier listener with its
    // counter is still on.
    t_object *poster = own(objectstest::new_action([] { error("echo"); }));
    outlet_add(outlet_nth(echo, 0), poster);
    count = 0;
    error("first");
    EXPECT_EQ(count, 1) << "the echo was not dispatched to the other listener either";
}

TEST_F(SmallBoxes, ErrorsPostedFromFourThreadsWhileListenersComeAndGo)
{
    std::atomic<long> heard{0};
    struct Counter {
        // A local struct cannot have a static data member, so a static inside a function holds the
        // pointer.
        static std::atomic<long> *&target()
        {
            static std::atomic<long> *t = nullptr;
            return t;
        }
        static void error(t_object *, t_symbol *, long argc, t_atom *argv)
        {
            // These errors have no object and so no name in front: their first atom is the word
            // "from". Anything else posted meanwhile is not counted.
            if (argc > 0 && atom_getsym(argv) == gensym("from"))
                target()->fetch_add(1);
        }
    };
    Counter::target() = &heard;
    static t_class *const c = objectstest::test_class("objectstest_errorcounter", sizeof(t_object), nullptr,
                                                      {{"error", as_method(Counter::error), ATOMTYPE_GIMME}});
    // A class of its own, so that the listeners that come and go add nothing to the count.
    static t_class *const quiet = objectstest::test_class(
        "objectstest_errorquiet", sizeof(t_object), nullptr,
        {{"error", as_method(+[](t_object *, t_symbol *, long, t_atom *) {}), ATOMTYPE_GIMME}});
    t_object *steady = own(static_cast<t_object *>(object_alloc(c)));
    error_subscribe(steady);
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; i++)
        posters.emplace_back([&] {
            for (int n = 0; n < 200; n++)
                error("from a thread %d", n);
        });
    std::thread churn([&] {
        while (!stop.load()) {
            t_object *x = static_cast<t_object *>(object_alloc(quiet));
            error_subscribe(x);
            // Has to come before the free, since other threads are posting errors to the
            // subscribed objects all the while.
            error_unsubscribe(x);
            object_free(x);
        }
    });
    for (std::thread &t : posters)
        t.join();
    // Stopped only after the posters have finished, so that listeners can come and go throughout
    // the posting.
    stop = true;
    churn.join();
    error_unsubscribe(steady);
    // 4 threads * 200 errors: the steady listener misses none and hears none twice.
    EXPECT_EQ(heard.load(), 800);
}

TEST_F(SmallBoxes, KeyObjectsSendEachKeyRightToLeft)
{
    EXPECT_EQ(vyl_unicodekeyup('a', 0, 0, 'a'), 0) << "no keyup object yet";
    t_object *first = box("key");
    t_object *second = box("key");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(inlet_count(first), 0) << "the box shows no inlet";
    wire(first, {"c1", "p1", "m1", "k1"});
    wire(second, {"c2", "p2", "m2", "k2"});
    // The answer is 1 once a key object exists. The modifiers leave multiplied by 256, so 2 is
    // sent as 512.
    EXPECT_EQ(vyl_unicodekeydown('A', 38, 2, 'a'), 1);
    Rows got = rows();
    Rows left, right;
    for (const auto &r : got)
        (r.first.back() == '1' ? left : right).push_back(r);
    EXPECT_EQ(left, (Rows{{"k1", "97"}, {"m1", "512"}, {"p1", "38"}, {"c1", "65"}}));
    EXPECT_EQ(right, (Rows{{"k2", "97"}, {"m2", "512"}, {"p2", "38"}, {"c2", "65"}}));

    vyl::console::clear();
    object_free(second);
    owned.erase(std::find(owned.begin(), owned.end(), second));
    vyl_unicodekeydown(0, -1, 1 | 8, -30); // an arrow with Command and Option
    // The key code -1 and the character 0 send nothing from their outlets. The modifiers give (1 +
    // 8) * 256 = 2304.
    EXPECT_EQ(rows(), (Rows{{"k1", "-30"}, {"m1", "2304"}}));

    vyl::console::clear();
    // A key already consumed is still answered with 1, but the boxes send nothing; the same holds
    // for the repeat below.
    EXPECT_EQ(vyl_unicodekeydown_flags('b', 11, 0, 'b', KEY_FLAG_CONSUMED), 1);
    EXPECT_EQ(vyl_unicodekeydown('b', 11, 512, 'b'), 1); // auto-repeat
    EXPECT_EQ(rows(), Rows{});
}

TEST_F(SmallBoxes, TheEventNotifierHearsEveryKeyFirst)
{
    static std::vector<std::string> heard;
    heard.clear();
    struct Notifier {
        static void notify(t_object *, t_symbol *s, t_symbol *msg, void *, void *data)
        {
            // The data is four integers in the order of the entry point's arguments: character,
            // key code, modifiers, text character.
            auto *v = static_cast<t_atom_long *>(data);
            heard.push_back(std::string(msg->s_name) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                            std::to_string(v[2]) + " " + std::to_string(v[3]));
            (void)s;
        }
    };
    static t_class *const c = objectstest::test_class("objectstest_notifier", sizeof(t_object), nullptr,
                                                      {{"notify", as_method(Notifier::notify), ATOMTYPE_CANT}});
    static t_class *const plain = objectstest::test_class("objectstest_plain", sizeof(t_object), nullptr, {});
    t_object *notifier = own(static_cast<t_object *>(object_alloc(plain)));
    t_object *mapping = own(static_cast<t_object *>(object_alloc(c)));
    // Registered on the notifier, the mapping object receives what the notifier sends out.
    ASSERT_EQ(object_attach_byptr_register(mapping, notifier, _sym_(nobox)), KERNEL_ERR_NONE);
    // The key entry points find the notifier through this symbol.
    gensym("##eventnotifier##")->s_thing = notifier;
    t_object *up = box("keyup");
    wire(up, {"c", "p", "m", "k"});
    // A repeat still reaches the notifier, though key boxes ignore it.
    vyl_unicodekeydown('x', 7, 512, 'x');
    vyl_unicodekeyup('x', 7, 0, 'x');
    // Unbound before the fixture frees the notifier, so that later key events do not find a dead
    // object.
    gensym("##eventnotifier##")->s_thing = nullptr;
    object_detach_byptr(mapping, notifier);
    EXPECT_EQ(heard, (std::vector<std::string>{"key 120 7 512 120", "keyup 120 7 0 120"}));
    // The keyup box sends for the release only; the press before it leaves no row.
    EXPECT_EQ(rows(), (Rows{{"k", "120"}, {"m", "0"}, {"p", "7"}, {"c", "120"}}));
}
