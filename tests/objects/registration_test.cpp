// Start-up's registration of the built-in classes: the classes built so far
// are found in "box" under their names, the MIDI classes among them.
#include "objects_fixtures.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/sched.h"

namespace {

class Registration : public objectstest::Objects {};

} // namespace

TEST_F(Registration, EveryBuiltClassIsRegisteredInBox)
{
    const char *const names[] = {"accum",     "int",     "receive",   "send",     "trigger", "unpack",  "value",
                                 "closebang", "print",   "stripnote", "loadbang", "bendin",  "bendout", "ctlin",
                                 "ctlout",    "midiformat", "midiin", "notein",   "noteout", "midiout", "midiparse",
                                 "pgmin",     "pgmout",  "polyin",    "polyout",  "rtin",    "sysexin", "touchin",
                                 "touchout"};
    for (const char *name : names)
        EXPECT_NE(class_getifloaded(_sym_(box), gensym(name)), nullptr) << name;
}

TEST_F(Registration, ShortNamesMakeTheFullClasses)
{
    const std::pair<const char *, const char *> aliases[] = {{"i 3", "int"},
                                                             {"r regtest_name", "receive"},
                                                             {"s regtest_name", "send"},
                                                             {"t b i", "trigger"},
                                                             {"v regtest_name", "value"}};
    for (const auto &[alias, full] : aliases) {
        t_object *x = box(alias);
        ASSERT_NE(x, nullptr) << alias;
        EXPECT_EQ(object_class(x), class_getifloaded(_sym_(box), gensym(full))) << alias;
    }
    EXPECT_NE(class_getifloaded(_sym_(nobox), gensym("through")), nullptr);
    EXPECT_EQ(class_getifloaded(_sym_(box), gensym("through")), nullptr);
}

TEST_F(Registration, AMidiClassMakesItsObjectOrSaysWhyNot)
{
    EXPECT_NE(box("notein 1"), nullptr);
    EXPECT_TRUE(objectstest::rows().empty());
    EXPECT_EQ(objectstest::make("notein 1.5"), nullptr);
    const auto posted = objectstest::rows();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].second, "notein: bad argument");
}

TEST_F(Registration, TheMidiStepInstallsTheSchedulersHooks)
{
    // A MIDI message through the scheduler reaches the hooks, which have no
    // input objects to hand it to here: nothing breaks, nothing is posted.
    t_midiportinfo port = {};
    unsigned char note[] = {0x90, 60, 100};
    sched_midipacket_dispatch(&port, note, 3, nullptr, 0.0, 1);
    EXPECT_TRUE(objectstest::rows().empty());
}
