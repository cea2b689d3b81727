// The port settings as "#SM" takes them: letters and offsets by position
// and by name (a letter another port has is refused, and so are letters
// past z and negative offsets), "autosetup", enabling through the driver,
// the mapping switch and its count of outputs, the port information for
// patchers, the port list posted, and requests passed on to a driver.
#include "midi_fixtures.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/mess.h"

namespace {

using miditest::Midi;
using miditest::TestDriver;

/* Sends the message, written as text, to the MIDI system. */
void sm(const char *text)
{
    // Every test here drives the settings through this call, so what is exercised is the message
    // handling, with its argument checks and posted errors, and not only the functions behind it.
    objectstest::send(sysmidi_getinstance(), text);
}

class Settings : public Midi {};

// The "abbrev" and "offset" messages pick a port by its zero-based position, "portabbrev" and
// "portoffset" by its name. The word innum or outnum chooses the direction, so an input and an
// output may share a name.
TEST_F(Settings, LettersAndOffsetsAreSetByPositionOrByName)
{
    t_midiportinfo *a = port("A", 1);
    t_midiportinfo *gone = port("Gone", 1);
    t_midiportinfo *b = port("B", 1);
    t_midiportinfo *out = port("A", 0);
    // A port marked as deleted is passed over when positions are counted: A is 0 and B is 1,
    // although B was made third. If the marked port counted, the two messages below would change
    // Gone and leave B at 0.
    gone->p_deleted = 1;
    sm("abbrev innum 1 3");
    sm("offset innum 1 32");
    EXPECT_EQ(b->p_abbrev, 3) << "position 1 passes the marked port";
    EXPECT_EQ(b->p_offset, 32);
    sm("portabbrev outnum A 1");
    sm("portoffset outnum A 48");
    EXPECT_EQ(out->p_abbrev, 1);
    EXPECT_EQ(out->p_offset, 48);
    EXPECT_EQ(a->p_abbrev, 0) << "the input of the same name is another port";
    // Letter 3 is c, which B got above, so A stays at 0. The refusal posts nothing, as the empty
    // console at the end of the test shows.
    sm("portabbrev innum A 3");
    EXPECT_EQ(a->p_abbrev, 0) << "B has c";
    // Setting 0 gives the letter back. A has 0 at this moment too, so 0 means "no letter" and does
    // not count as taken.
    sm("portabbrev innum B 0");
    sm("portabbrev innum A 3");
    EXPECT_EQ(a->p_abbrev, 3);
    EXPECT_TRUE(objectstest::texts().empty());
}

TEST_F(Settings, LettersPastZAndNegativeOffsetsAreRefused)
{
    // The port starts with a letter and an offset other than 0, so a bad value that was clamped to
    // 0 or to the upper limit would show in the last two checks.
    t_midiportinfo *a = port("A", 1, 2, 16);
    struct Case {
        const char *message, *error;
    } cases[] = {
        {"abbrev innum 0 27", "sysmidi: abbrev: letter 27 is outside 0 to 26"},
        {"portabbrev innum A -1", "sysmidi: portabbrev: letter -1 is outside 0 to 26"},
        {"offset innum 0 -16", "sysmidi: offset: channel offset -16 is outside 0 to 32767"},
        {"portoffset innum A 40000", "sysmidi: portoffset: channel offset 40000 is outside 0 to 32767"},
    };
    for (const Case &c : cases) {
        // Clearing before each message lets the comparison below demand exactly one posted line,
        // with nothing left from the case before.
        vyl::console::clear();
        sm(c.message);
        EXPECT_EQ(objectstest::texts(), std::vector<std::string>{c.error}) << c.message;
    }
    EXPECT_EQ(a->p_abbrev, 2);
    EXPECT_EQ(a->p_offset, 16);
}

TEST_F(Settings, AutosetupNumbersEveryPortAndNoneGetsALetterPastZ)
{
    std::vector<t_midiportinfo *> inputs;
    // There is one input more than there are letters, and all start with letter 9 and offset 9.
    // The last one, index 26, must therefore lose its letter and not keep the old one, while its
    // offset still becomes 16 * 26 = 416.
    for (int i = 0; i < 27; ++i)
        inputs.push_back(port(("in" + std::to_string(i)).c_str(), 1, 9, 9));
    t_midiportinfo *out = port("out", 0, 5, 80);
    sm("autosetup");
    for (int i : {0, 1, 2, 25, 26}) {
        EXPECT_EQ(inputs[i]->p_abbrev, i < 26 ? i + 1 : 0) << i;
        EXPECT_EQ(inputs[i]->p_offset, 16 * i) << i;
    }
    // Outputs are numbered apart from the inputs: the only output gets letter 1 and offset 0, not
    // the values that would follow the 27 inputs.
    EXPECT_EQ(out->p_abbrev, 1);
    EXPECT_EQ(out->p_offset, 0);
}

TEST_F(Settings, NothingChangesWhileNoDriverIsLoaded)
{
    // This driver is made but not added as the other tests do with add_driver(), so the system has
    // a port to find while no driver counts as loaded.
    TestDriver *d = miditest::new_test_driver("unloaded");
    t_midiportinfo *p = sysmidi_createport(1, 0, gensym("P"), &d->d.d_ob, 1, SYSMIDI_PORT_ENABLED);
    // Each message would change a field or reach the driver if it were obeyed, so the unchanged
    // fields and the empty log together show that all five were dropped.
    for (const char *message : {"abbrev innum 0 2", "portoffset innum P 16", "portenable P 0", "enable 0 0",
                                "mappingenable P 0"})
        sm(message);
    EXPECT_EQ(p->p_abbrev, 0);
    EXPECT_EQ(p->p_offset, 0);
    EXPECT_EQ(p->p_enabled, 1);
    EXPECT_EQ(p->p_mapping, 1);
    EXPECT_TRUE(d->log->empty());
    object_free(d);
}

TEST_F(Settings, EnablingGoesThroughTheDriverWithTheOldValue)
{
    t_midiportinfo *in = port("in", 1);
    t_midiportinfo *out = port("out", 0);
    // Drops whatever was logged while the ports were made, so that the later comparison sees the
    // enabling calls alone.
    take_log();
    sm("portenable in 0");
    // The last number picks the direction: 1 is an output, and without it, as in the line above,
    // the input is meant.
    sm("portenable out 0 1");
    sm("outenable 0 1");
    // Any value but 0 should count as on: the 7 reaches the driver as 1, as the last log entry
    // shows.
    sm("enable 0 7");
    sm("enable 5 0"); // no such position
    EXPECT_EQ(take_log(), (std::vector<std::string>{"portenable in 0 was 1", "portenable out 0 was 1",
                                                    "portenable out 1 was 0", "portenable in 1 was 0"}));
    EXPECT_EQ(in->p_enabled, 1);
    EXPECT_EQ(out->p_enabled, 1);
}

TEST_F(Settings, TheMappingSwitchCountsMappedOutputs)
{
    t_midiportinfo *in = port("in", 1);
    port("out", 0);
    port("out2", 0);
    EXPECT_EQ(in->p_mapping, 1) << "inputs start mapped";
    EXPECT_EQ(sysmidi_has_outgoing_mapping(), 0);
    // Switching on an output that is already on must not count again. The two outputs give a count
    // of 2, which the two switch-offs below bring to 0; counting the repeat would give 3 and leave
    // 1 at the end.
    sm("mappingenable out 1 1");
    sm("mappingenable out 1 1");
    sm("mappingenable out2 1 1");
    EXPECT_EQ(sysmidi_has_outgoing_mapping(), 1);
    sm("mappingenable out 0 1");
    EXPECT_EQ(sysmidi_has_outgoing_mapping(), 1);
    sm("mappingenable out2 0 1");
    EXPECT_EQ(sysmidi_has_outgoing_mapping(), 0) << "switched on twice, off once";
    sm("mappingenable in 0");
    EXPECT_EQ(in->p_mapping, 0);
    // Setting p_deleted by hand runs no MIDI code, so the mapped port has to leave the count in
    // the sweep by sysmidi_deletemarked().
    sysmidi_domappingenable(sysmidi_nametoport(gensym("out"), 0), 1, 0);
    sysmidi_nametoport(gensym("out"), 0)->p_deleted = 1;
    sysmidi_deletemarked(0);
    EXPECT_EQ(sysmidi_has_outgoing_mapping(), 0) << "a mapped port that goes is counted out";
}

/* A receiver for "infolist" that keeps the atoms as text. */
std::vector<std::string> g_info;

void info_receive(t_object *, t_symbol *s, long argc, t_atom *argv)
{
    // The line starts with the message name, so a test can tell which message arrived as well as
    // its arguments. Atoms that are not symbols are read as integers.
    std::string line = s->s_name;
    for (long i = 0; i < argc; ++i)
        line += std::string(" ") + (atom_gettype(argv + i) == ATOMTYPE_SYM ? atom_getsym(argv + i)->s_name
                                                                           : std::to_string(atom_getlong(argv + i)));
    g_info.push_back(line);
}

TEST_F(Settings, PortInformationGoesToTheNamedReceiver)
{
    // The class is static, so it is made once and reused if the test body runs again.
    static t_class *c = objectstest::test_class("midi_info_receiver", sizeof(t_object), nullptr,
                                                {{"infolist", as_method(info_receive), ATOMTYPE_GIMME}});
    t_object *receiver = own(static_cast<t_object *>(object_alloc(c)));
    // A reply finds its receiver through s_thing of the symbol named in the request. Symbols
    // outlive the test, so the binding is undone below before anything is checked.
    gensym("midi_info_reply")->s_thing = receiver;
    t_midiportinfo *in = port("Keys", 1, 3, 32);
    t_midiportinfo *out = port("Synth", 0);
    in->p_recreate = 1;
    g_info.clear();
    sm("inportinfo Keys midi_info_reply");
    sm("outportinfo Synth midi_info_reply");
    sm("outportinfo Keys midi_info_reply");
    gensym("midi_info_reply")->s_thing = nullptr;
    // After the port's id come its letter and offset, then three flags: enabled, and the mapping
    // and recreate flags, which are both 1 for Keys and both 0 for Synth. Keys exists only as an
    // input, so the third request sends no reply and posts an error.
    EXPECT_EQ(g_info, (std::vector<std::string>{
                          "infolist Keys testdriver " + std::to_string(in->p_id) + " 3 32 1 1 1",
                          "infolist Synth testdriver " + std::to_string(out->p_id) + " 0 0 1 0 0"}));
    EXPECT_EQ(objectstest::texts(), std::vector<std::string>{"sysmidi: outportinfo: no port Keys"});
}

TEST_F(Settings, TheListOfPortsIsPostedInputsFirst)
{
    port("Keys", 1, 1, 0);
    port("Pads", 1, 0, 16);
    port("Synth", 0);
    sysmidi_listinfo();
    const std::vector<std::string> rows = objectstest::texts();
    // An assertion that stops the test, since the rows are indexed below. Two headings and three
    // ports make five.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "input ports");
    // Positions in the list count from 1, unlike those in the messages. Letter 1 is shown as a,
    // letter 0 as a dash, and the row ends with the channel offset.
    EXPECT_EQ(rows[1], " 1 -- Keys (testdriver) a 0 " + std::to_string(sysmidi_nametoport(gensym("Keys"), 1)->p_id) + " 0");
    EXPECT_EQ(rows[2], " 2 -- Pads (testdriver) - 0 " + std::to_string(sysmidi_nametoport(gensym("Pads"), 1)->p_id) + " 16");
    EXPECT_EQ(rows[3], "output ports");
    // Looking backwards from position 0 can only match at the start, so this checks the beginning
    // of the row and leaves the rest open.
    EXPECT_EQ(rows[4].rfind(" 1 -- Synth (testdriver) - 0 ", 0), 0u);
}

TEST_F(Settings, CreationRequestsAreCheckedThenPassedOnToTheDriver)
{
    add_driver("testdriver");
    add_driver("other");
    port("Taken", 1);
    // The last case names no driver, so the request goes to alsaseq, which is not loaded here. The
    // one before it finds its driver, but that driver has no way to make an output.
    struct Case {
        const char *message, *error;
    } cases[] = {
        {"createinport", "sysmidi: createinport: missing arguments"},
        {"createinport 3", "sysmidi: createinport: bad arguments"},
        {"createinport Taken testdriver", "sysmidi: createinport: port Taken already exists"},
        {"createinport New nodriver", "sysmidi: createinport: no driver nodriver"},
        {"createoutport New testdriver", "sysmidi: createoutport: testdriver does not support dynamic port creation"},
        {"createinport New", "sysmidi: createinport: no driver alsaseq"},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        sm(c.message);
        EXPECT_EQ(objectstest::texts(), std::vector<std::string>{c.error}) << c.message;
    }
    take_log();
    vyl::console::clear();
    sm("createinport New TESTDRIVER");
    EXPECT_EQ(take_log(), std::vector<std::string>{"createinport"}) << "driver names are compared without case";
    EXPECT_NE(sysmidi_nametoport(gensym("New"), 1), nullptr);
    EXPECT_TRUE(objectstest::texts().empty());
}

TEST_F(Settings, DeletionRequestsAskThePortsDriver)
{
    t_midiportinfo *keep = port("Keep", 1);
    port("Go", 1);
    port("Out", 0);
    struct Case {
        const char *message, *error;
    } cases[] = {
        {"deleteinport", "sysmidi: deleteinport: missing arguments"},
        {"deleteinport Nothing", "sysmidi: deleteinport: no port Nothing"},
        {"deleteoutport Out", "sysmidi: deleteoutport: driver doesn't delete ports"},
    };
    for (const Case &c : cases) {
        vyl::console::clear();
        sm(c.message);
        EXPECT_EQ(objectstest::texts(), std::vector<std::string>{c.error}) << c.message;
    }
    take_log();
    // The driver's answer decides: on 0 the port stays and an error is posted, on 1 it goes. The
    // log further down holds both requests, so the refused one was put to the driver too.
    driver->delete_answer = 0;
    vyl::console::clear();
    sm("deleteinport Keep");
    EXPECT_EQ(objectstest::texts(), std::vector<std::string>{"sysmidi: deleteinport: port Keep cannot be deleted"});
    EXPECT_EQ(sysmidi_nametoport(gensym("Keep"), 1), keep);
    driver->delete_answer = 1;
    sm("deleteinport Go");
    EXPECT_EQ(take_log(), (std::vector<std::string>{"deleteinport Keep 1", "deleteinport Go 1"}));
    EXPECT_EQ(sysmidi_nametoport(gensym("Go"), 1), nullptr);
}

TEST_F(Settings, TheDriverMessageReachesTheDriversThatHaveTheMethodAndOpensThePorts)
{
    TestDriver *d = add_driver();
    sm("driver hello 1 2");
    sm("driver nosuchmessage 1");
    sm("driver");
    // The ports are opened before the first message is delivered. The number after hello is the
    // count of arguments, not their values. The unknown message and the empty one leave no trace,
    // either here or in the console.
    EXPECT_EQ(take_log(d), (std::vector<std::string>{"openports", "hello 2"}));
    sysmidi_openports(nullptr);
    EXPECT_TRUE(take_log(d).empty()) << "the ports open once";
    sm("revert");
    EXPECT_EQ(objectstest::texts(), std::vector<std::string>{"sysmidi: revert"});
}

} // namespace
