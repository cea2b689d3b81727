// "gate", "switch" and "grab": which outlet or input is open after each
// control number, that messages pass without the object and drop while
// closed, the bang that reports the state, and grab catching what another
// object answers, over its connect outlet, by name and over the named bus.
#include "wiring.h"
#include "vyl/internal/console.h"

namespace {

using objectstest::Rows;
using objectstest::rows;
using objectstest::send;

// Makes boxes from their text, wires the outlets to named sinks and compares the rows, pairs of
// sink name and message in order of arrival. One comparison thus covers destination, order and
// silence. Rows pile up until the console is cleared, so a test either clears it between steps or
// expects the whole history. The grab tests put an ordinary int box behind the grabber and give it
// a sink of its own, to show where its answer went.
class Steering : public objectstest::Wired {};

} // namespace

TEST_F(Steering, GateOpensTheClampedOutlet)
{
    struct Case {
        const char *box, *control;
        Rows sent;
    };
    // "hi" is sent before the reporting bang, so its row comes first and is absent when the gate
    // is closed. 5 on two outlets clamps to 2, -3 goes to 1 and not to 0, and 1.9 is cut to 1. The
    // initial 9 of "gate 3 9" clamps to 3, and "gate 150" gets 100 outlets.
    const Case cases[] = {
        {"gate 2", "5", {{"o2", "hi"}, {"o1", "2"}}},  {"gate 2", "-3", {{"o1", "hi"}, {"o1", "1"}}},
        {"gate 2", "0", {{"o1", "0"}}},                {"gate 2", "1.9", {{"o1", "hi"}, {"o1", "1"}}},
        {"gate 3 9", "bang", {{"o3", "hi"}, {"o1", "3"}}}, {"gate", "bang", {{"o1", "0"}}},
        {"gate 150", "120", {{"o100", "hi"}, {"o1", "100"}}},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        t_object *x = box(c.box);
        ASSERT_NE(x, nullptr) << c.box;
        const long outlets = outlet_count(x);
        std::vector<std::string> names;
        for (long i = 0; i < outlets; i++)
            names.push_back("o" + std::to_string(i + 1));
        // Filled in a second loop once names is complete: a push_back that reallocates would move
        // the strings and could leave earlier c_str pointers dangling.
        std::vector<const char *> pointers;
        for (const std::string &n : names)
            pointers.push_back(n.c_str());
        wire(x, pointers);
        // "bang" as control means that no number is sent, so the case shows the state the box
        // starts in.
        if (std::string(c.control) != "bang")
            send(x, c.control);
        send_to_inlet(x, 1, "hi");
        send(x, "bang");
        EXPECT_EQ(rows(), c.sent) << c.box << " given " << c.control;
    }
}

TEST_F(Steering, SwitchPassesOnlyTheSelectedInput)
{
    t_object *x = box("switch 3");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(inlet_count(x), 4);
    wire(x, {"out"});
    auto all_inputs = [&] {
        send_to_inlet(x, 1, "one");
        send_to_inlet(x, 2, "two");
        send_to_inlet(x, 3, "three");
        send(x, "bang");
    };
    // A new switch is closed, so this round yields only the 0 from the bang.
    all_inputs();
    // The sign is dropped and input 2 opens, unlike gate, where -3 selects the first outlet. The 7
    // sent later clamps to 3.
    send(x, "-2");
    all_inputs();
    send(x, "7");
    all_inputs();
    send(x, "0");
    all_inputs();
    EXPECT_EQ(rows(), (Rows{{"out", "0"}, {"out", "two"}, {"out", "2"}, {"out", "three"}, {"out", "3"},
                            {"out", "0"}}));
    // The control inlet only chooses an input and reports itself cold, 1. The message inputs pass
    // things on at once and stay hot, 0.
    char cold = 0, hot = 0;
    object_method(x, gensym("inletinfo"), nullptr, reinterpret_cast<void *>(0), &cold);
    object_method(x, gensym("inletinfo"), nullptr, reinterpret_cast<void *>(1), &hot);
    EXPECT_EQ(cold, 1);
    EXPECT_EQ(hot, 0);
    // One input is raised to two, which with the control inlet makes three. The initial 5 clamps
    // to 2, so "in2" passes without a control number being sent.
    t_object *y = box("switch 1 5");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(inlet_count(y), 3) << "at least two inputs";
    wire(y, {"y"});
    send_to_inlet(y, 2, "in2");
    EXPECT_EQ(rows().back(), (objectstest::Row{"y", "in2"}));
}

TEST_F(Steering, GrabCatchesTheAnswerOfTheConnectedObject)
{
    t_object *g = box("grab");
    t_object *answer = box("int 5");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(outlet_count(g), 2);
    wire(g, {"caught"});
    wire(answer, {"own"});
    // Outlet 1 is the connect outlet: what grab receives goes to the object wired here, and that
    // object's answer leaves by outlet 0.
    outlet_add(outlet_nth(g, 1), answer);
    send(g, "bang");
    send(g, "8");
    // Banged directly, the int box answers on its own cord again. It says 8 because the number
    // sent through grab was stored as well as caught.
    send(answer, "bang");
    EXPECT_EQ(rows(), (Rows{{"caught", "5"}, {"caught", "8"}, {"own", "8"}}))
        << "outlets are restored after the call";
}

TEST_F(Steering, GrabByNameAndOverTheBus)
{
    t_object *g = box("grab 1 steering_target");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(outlet_count(g), 1);
    wire(g, {"caught"});
    send(g, "bang"); // bound to nothing: nothing happens
    t_object *answer = box("int 3");
    wire(answer, {"own"});
    // The name is bound only after grab was made and banged once, so grab has to look it up at
    // each message.
    gensym("steering_target")->s_thing = answer;
    send(g, "bang");
    gensym("steering_target")->s_thing = nullptr;
    EXPECT_EQ(rows(), (Rows{{"caught", "3"}}));

    vyl::console::clear();
    t_object *r = box("receive steering_bus");
    t_object *held = box("int 11");
    ASSERT_NE(r, nullptr);
    // The answer comes from the int box behind the receive, so grab has to catch the output of the
    // objects the receive is wired to.
    outlet_add(outlet_nth(r, 0), held);
    wire(held, {"own"});
    t_object *busgrab = box("grab 1 steering_bus");
    wire(busgrab, {"caught"});
    send(busgrab, "bang");
    send(held, "bang");
    EXPECT_EQ(rows(), (Rows{{"caught", "11"}, {"own", "11"}}));
}
