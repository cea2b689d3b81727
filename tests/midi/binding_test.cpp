// How MIDI objects bind to ports: by name or letter with a channel, to all
// input ports, to none, following the channel number (outputs), with
// "matchport" refusing every fallback; "port" and the attribute "name"
// change the binding; a port that changes or goes moves the objects that
// held it.
#include "midi_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/midicommon.h"
#include "vyl/internal/mess.h"

namespace {

using miditest::Midi;

t_midicommon *common(t_object *x)
{
    return reinterpret_cast<t_midicommon *>(x);
}

class Binding : public Midi {
protected:
    void SetUp() override
    {
        Midi::SetUp();
        a = port("Port A", 1, 1, 0);
        b = port("Port B", 1, 2, 16);
        out_a = port("Out A", 0, 1, 0);
        out_b = port("Out B", 0, 2, 16);
    }
    t_midiportinfo *a = nullptr, *b = nullptr, *out_a = nullptr, *out_b = nullptr;
};

TEST_F(Binding, CreationArgumentsChooseThePortAndChannel)
{
    struct Case {
        const char *text;
        const char *port; /* the bound port's name, "" for none */
        short channel, letter;
        unsigned char mode;
        char matchport;
    } cases[] = {
        {"notein b 2", "Port B", 18, 2, MIDICOMMON_BYCHANNEL, 0},
        {"notein 2", "", 2, 0, MIDICOMMON_ALLPORTS, 0},
        {"notein", "", 0, 0, MIDICOMMON_ALLPORTS, 0},
        {"notein b 2 @matchport 1", "Port B", 18, 2, MIDICOMMON_NOPORT, 1},
        {"notein c 2 @matchport 1", "", 2, 0, MIDICOMMON_NOPORT, 1},
        {"notein none", "", 0, 0, MIDICOMMON_NOPORT, 0},
        {"notein all 3", "", 3, 0, MIDICOMMON_ALLPORTS, 0},
        {"notein \"Port A\" 20", "Port A", 4, 1, MIDICOMMON_BYCHANNEL, 0}, // 20 of 32 channels: 4 of A
        {"notein \"Port A\" 33", "Port A", 0, 1, MIDICOMMON_BYCHANNEL, 0},
        {"midiin", "Port A", 0, 0, MIDICOMMON_NOPORT, 0},
        {"midiin 1", "Port B", 1, 0, MIDICOMMON_NOPORT, 0},
        {"sysexin", "", 0, 0, MIDICOMMON_ALLPORTS, 0},
        {"noteout 18", "Out B", 18, 0, MIDICOMMON_BYCHANNEL, 0},
        {"noteout a 2", "Out A", 2, 1, MIDICOMMON_BYCHANNEL, 0},
        {"midiout 1", "Out B", 0, 0, MIDICOMMON_NOPORT, 0},
        {"ctlin Nonesuch 7", "", 0, 0, MIDICOMMON_ALLPORTS, 0},
    };
    for (const Case &c : cases) {
        t_object *x = box(c.text);
        ASSERT_NE(x, nullptr) << c.text;
        const t_midicommon *m = common(x);
        EXPECT_EQ(m->m_port ? std::string(m->m_port->p_name->s_name) : "", c.port) << c.text;
        EXPECT_EQ(m->m_letter, c.letter) << c.text;
        EXPECT_EQ(m->m_portmode, c.mode) << c.text;
        EXPECT_EQ(m->m_matchport, c.matchport) << c.text;
        if (std::string(c.text).rfind("notein", 0) == 0) {
            EXPECT_EQ(m->m_channel, c.channel) << c.text;
        }
        EXPECT_EQ(m->m_enabled, 1);
    }
    EXPECT_EQ(gensym("##sysmidi_savedportname##")->s_thing, nullptr) << "the side channel is cleared";
}

TEST_F(Binding, AnArgumentThatIsNoIntegerMakesNoObject)
{
    for (const char *text : {"notein 1.5", "ctlout 7 two", "noteout b 1 2.5"}) {
        vyl::console::clear();
        EXPECT_EQ(objectstest::make(text), nullptr) << text;
        const std::string name = std::string(text).substr(0, std::string(text).find(' '));
        EXPECT_EQ(objectstest::texts(), std::vector<std::string>{name + ": bad argument"}) << text;
    }
}

TEST_F(Binding, PortAndNameChangeTheBinding)
{
    t_object *in = box("notein a 1");
    t_object *raw = box("midiin");
    struct Step {
        t_object *x;
        const char *message;
        const char *port;
        unsigned char mode;
        const char *name; /* the attribute "name" after the step */
    } steps[] = {
        {in, "port b", "Port B", MIDICOMMON_NOPORT, "Port B"},
        {in, "port Nothing", "Port B", MIDICOMMON_NOPORT, "Port B"},
        {in, "none", "", MIDICOMMON_NOPORT, "none"},
        {in, "port all", "", MIDICOMMON_ALLPORTS, "all"},
        {in, "name A", "Port A", MIDICOMMON_ALLPORTS, "Port A"},
        {in, "name \"t B\"", "Port B", MIDICOMMON_ALLPORTS, "Port B"},
        {in, "name Nowhere", "Port B", MIDICOMMON_ALLPORTS, "Port B"},
        {in, "name none", "", MIDICOMMON_NOPORT, "none"},
        {raw, "port all", "", MIDICOMMON_NOPORT, "none"},
        {raw, "port b", "Port B", MIDICOMMON_NOPORT, "Port B"},
        {raw, "port none", "", MIDICOMMON_NOPORT, "none"},
    };
    for (const Step &s : steps) {
        objectstest::send(s.x, s.message);
        const t_midicommon *m = common(s.x);
        EXPECT_EQ(m->m_port ? std::string(m->m_port->p_name->s_name) : "", s.port) << s.message;
        EXPECT_EQ(m->m_portmode, s.mode) << s.message;
        EXPECT_EQ(object_attr_getsym(s.x, gensym("name")), gensym(s.name)) << s.message;
    }
    object_attr_setlong(in, gensym("matchport"), 5);
    EXPECT_EQ(object_attr_getlong(in, gensym("matchport")), 1);
}

TEST_F(Binding, APortChangeMovesTheObjectsThatHeldItOrItsLetter)
{
    t_midiportinfo *plain = port("Plain", 1);
    t_object *by_letter = box("notein b 1");
    t_object *by_name = box("notein Plain 1");
    t_object *everywhere = box("notein");
    t_object *other = box("notein a 1");
    // Port B gives its letter to a new port: the letter's objects follow it.
    t_midiportinfo *c = port("Port C", 1);
    b->p_abbrev = 0;
    c->p_abbrev = 2;
    object_method(by_letter, gensym("inportupdate"), b, reinterpret_cast<void *>(1));
    EXPECT_EQ(common(by_letter)->m_port, c);
    EXPECT_EQ(common(by_letter)->m_letter, 2);
    // An update of a port that is not theirs leaves the others alone.
    object_method(other, gensym("inportupdate"), b, reinterpret_cast<void *>(1));
    object_method(everywhere, gensym("inportupdate"), b, reinterpret_cast<void *>(1));
    EXPECT_EQ(common(other)->m_port, a);
    EXPECT_EQ(common(everywhere)->m_port, nullptr);
    EXPECT_EQ(common(everywhere)->m_portmode, MIDICOMMON_ALLPORTS);
    // Its own port changing keeps an object without a letter where it is.
    object_method(by_name, gensym("inportupdate"), plain, reinterpret_cast<void *>(1));
    EXPECT_EQ(common(by_name)->m_port, plain);
    // A port that goes moves its objects to the port with their letter, or
    // to the first port that stays.
    c->p_abbrev = 0;
    c->p_deleted = 1;
    object_method(by_letter, gensym("inportdeleted"), c);
    EXPECT_EQ(common(by_letter)->m_port, a);
    plain->p_deleted = 1;
    object_method(by_name, gensym("inportdeleted"), plain);
    EXPECT_EQ(common(by_name)->m_port, a);
}

TEST_F(Binding, AnOutputFollowsItsChannelUntilAPortIsChosen)
{
    t_object *x = box("noteout");
    EXPECT_EQ(common(x)->m_port, out_a);
    objectstest::send(inlet_nth(x, 2), "40");
    EXPECT_EQ(common(x)->m_channel, 32) << "two output ports: at most channel 32";
    EXPECT_EQ(common(x)->m_port, out_b);
    objectstest::send(inlet_nth(x, 2), "-3");
    EXPECT_EQ(common(x)->m_channel, 1);
    EXPECT_EQ(common(x)->m_port, out_a);
    objectstest::send(x, "port b");
    objectstest::send(inlet_nth(x, 2), "1");
    EXPECT_EQ(common(x)->m_port, out_b) << "a chosen port stays";
}

} // namespace
