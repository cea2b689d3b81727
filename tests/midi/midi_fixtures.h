// What the MIDI tests share: a fresh MIDI system for each test (its class
// registered once, with the built-in classes), a test-only driver that
// records what the MIDI system asks of it and what its ports send, ports
// of that driver, delivery of packets as the scheduler's poll hands them
// on, and the real loopback driver loaded from the built drivers folder.
#ifndef VYL_TESTS_MIDI_FIXTURES_H
#define VYL_TESTS_MIDI_FIXTURES_H

#include <string>
#include <vector>

#include "temp_home.h"
#include "wiring.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/sched.h"

namespace miditest {

/* A driver that accepts, and writes every request and every sent message
   into its log as text ("out NAME 144 60 100", "portenable NAME 1", ...). */
struct TestDriver {
    t_sysmididriver d;
    std::vector<std::string> *log;
    t_atom_long delete_answer; /* what "deleteinport" answers */
};

TestDriver *new_test_driver(const char *name);

class Midi : public objectstest::Wired {
protected:
    void SetUp() override;
    void TearDown() override;

    /* A test driver added to the MIDI system. */
    TestDriver *add_driver(const char *name = "testdriver");
    /* A port of the driver (the first test driver made when none is given). */
    t_midiportinfo *port(const char *name, long isinput, short letter = 0, short offset = 0,
                         TestDriver *driver = nullptr);
    /* Hands a packet to the scheduler's delivery, as the poll does. */
    static void deliver(t_midiportinfo *port, std::vector<unsigned char> bytes, long mapping = 1);
    /* Polls until no packet waits. */
    static void poll();
    /* The driver's log since the last look. */
    std::vector<std::string> take_log(TestDriver *driver = nullptr);
    /* The loopback driver, from its bundle in the built drivers folder. */
    t_sysmididriver *add_loopback();
    /* The built drivers folder. */
    static t_pathid drivers_folder();

    TempHome home;
    TestDriver *driver = nullptr;
};

} // namespace miditest

#endif
