// The drivers' setup files and the loading of the drivers: a file holds
// the settings of the driver's saved ports (with the requests that make
// its made-on-request ports again) and the driver's own lines; the next
// start reads it back; the default driver falls back on the old file name;
// the drivers come from the "mididrivers" folder, the ALSA driver only
// where the sequencer opens.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "midi_fixtures.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/preferences.h"

namespace {

using miditest::Midi;
using miditest::TestDriver;

class SetupFiles : public Midi {
protected:
    // The folder lies under the fixture's own home directory. VYL_MAKER_FOLDER is a string literal
    // that joins its neighbours when compiled.
    std::string settings() { return home.path() + "/.config/" VYL_MAKER_FOLDER "/vyl_midi_tests/Settings/"; }
    std::string setup_file(const char *driver) { return file_contents(settings() + "midi@" + driver + ".txt"); }
    void write_setup_file(const char *name, const std::string &text)
    {
        // An ofstream does not create missing folders, so they are made first. The stream is a
        // temporary that closes at the end of its statement, so the file is complete when this
        // returns.
        std::filesystem::create_directories(settings());
        std::ofstream(settings() + name) << text;
    }
};

TEST_F(SetupFiles, TheFileHoldsTheSavedPortsOfItsDriverThenTheDriversOwnLines)
{
    TestDriver *d = add_driver("testdriver");
    TestDriver *other = add_driver("other");
    t_midiportinfo *made = port("Made", 1, 3, 32);
    // Marks the port as made on request, which puts a createinport line ahead of its settings;
    // read back, those lines need a port of that name to exist.
    made->p_recreate = 1;
    port("Kept Out", 0, 0, 16)->p_enabled = 0;
    // This port and the next must be missing from the file: one is not to be saved, the other
    // belongs to a different driver.
    port("Unsaved", 1)->p_saved = 0;
    port("Other's", 1, 0, 0, other);
    sysmidi_domappingenable(sysmidi_nametoport(gensym("Kept Out"), 0), 1, 0);
    sysmidi_writesetupfile(&d->d.d_ob);
    // Lines for #SM go to the MIDI system, lines for #MD to the driver itself. The last number of
    // portenable and mappingenable is the direction, 0 for the input and 1 for the output, and a
    // name with a space is quoted.
    EXPECT_EQ(setup_file("testdriver"), "vyl midi driverselect ;\n"
                                        "#SM createinport Made testdriver;\n"
                                        "#SM portabbrev innum Made 3;\n"
                                        "#SM portoffset innum Made 32;\n"
                                        "#SM portenable Made 1 0;\n"
                                        "#SM mappingenable Made 1 0;\n"
                                        "#SM portabbrev outnum \"Kept Out\" 0;\n"
                                        "#SM portoffset outnum \"Kept Out\" 16;\n"
                                        "#SM portenable \"Kept Out\" 0 1;\n"
                                        "#SM mappingenable \"Kept Out\" 1 1;\n"
                                        "#MD testsetting 7;\n");
}

TEST_F(SetupFiles, StoppingWritesEveryDriversFileThenStopsThem)
{
    TestDriver *d = add_driver("testdriver");
    port("Keys", 1, 2, 16);
    // Empties the log, so that the stop is the only call left to find.
    take_log(d);
    sysmidi_stop();
    EXPECT_EQ(take_log(d), std::vector<std::string>{"stop"});
    EXPECT_NE(setup_file("testdriver").find("#SM portabbrev innum Keys 2;"), std::string::npos);
}

TEST_F(SetupFiles, ReadingTheFileBringsTheSettingsBackWithTheDriverAsMD)
{
    // The file must be in place before add_driver(), because the settings are already applied when
    // that call returns.
    write_setup_file("midi@testdriver.txt", "vyl midi driverselect ;\n"
                                            "#SM createinport Made testdriver;\n"
                                            "#SM portabbrev innum Made 3;\n"
                                            "#SM portoffset innum Made 32;\n"
                                            "#SM portenable Made 0 0;\n"
                                            "#MD hello 1 2 3;\n");
    TestDriver *d = add_driver("testdriver");
    t_midiportinfo *made = sysmidi_nametoport(gensym("Made"), 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->p_abbrev, 3);
    EXPECT_EQ(made->p_offset, 32);
    EXPECT_EQ(made->p_enabled, 0);
    // No line in the file sets this flag; it comes from the port having been made by createinport.
    EXPECT_EQ(made->p_recreate, 1);
    // The order is that of the file. The port is created enabled, hence "was 1" when the file
    // switches it off, and hello is logged with its argument count of 3.
    EXPECT_EQ(take_log(d), (std::vector<std::string>{"createinport", "portenable Made 0 was 1", "hello 3"}));
    EXPECT_EQ(gensym("#MD")->s_thing, nullptr) << "bound only while the file is read";
}

TEST_F(SetupFiles, OnlyTheDefaultDriverFallsBackOnTheOldFileName)
{
    write_setup_file("vylmidiprefs.txt", "#MD hello 1;\n");
    // Neither driver has a file under its own name. This one is added first and must leave the old
    // file alone; alsaseq then reads it.
    TestDriver *other = add_driver("testdriver");
    TestDriver *standard = add_driver("alsaseq");
    EXPECT_TRUE(take_log(other).empty());
    EXPECT_EQ(take_log(standard), std::vector<std::string>{"hello 1"});
}

/* The built drivers on the search path, as the start-up finds them. */
class DriverLoading : public SetupFiles {
protected:
    void SetUp() override
    {
        SetupFiles::SetUp();
        path_build(path_listhead(PATHLIST_SEARCH), drivers_folder(), 0);
    }
    void TearDown() override
    {
        // The search path is shared by the whole process, so the folder must come off again or it
        // would still be found by later tests.
        path_removefromlist(path_listhead(PATHLIST_SEARCH), drivers_folder());
        SetupFiles::TearDown();
    }
};

bool sequencer_exists()
{
    struct stat device;
    // Asks only whether the device file exists, without opening it.
    return stat("/dev/snd/seq", &device) == 0;
}

TEST_F(DriverLoading, TheDriversFolderGivesTheLoopbackAndTheSequencerWhereItOpens)
{
    sysmidi_initdrivers();
    t_midiportinfo *in = sysmidi_nametoport(gensym("loopback"), 1);
    // Stops the test here if the port is missing, because its driver is read through this pointer
    // below.
    ASSERT_NE(in, nullptr);
    EXPECT_NE(sysmidi_nametoport(gensym("loopback"), 0), nullptr);
    // Symbols are unique per name, so comparing the pointers compares the names.
    EXPECT_EQ(reinterpret_cast<t_sysmididriver *>(in->p_driver)->d_name, gensym("loopback"));
    EXPECT_TRUE(sysmidi_usingdriver());
    const std::vector<std::string> rows = objectstest::texts();
    // The expected result depends on the machine: with the device there is a sequencer port,
    // without it exactly one line is posted and the loopback ports remain.
    if (sequencer_exists()) {
        EXPECT_NE(sysmidi_nametoport(gensym("to Vyl 1"), 1), nullptr);
    } else {
        EXPECT_EQ(rows, std::vector<std::string>{
                            "alsaseq: no ALSA sequencer (/dev/snd/seq is missing); only the loopback ports are offered"});
        EXPECT_EQ(sysmidi_nametoport(gensym("to Vyl 1"), 1), nullptr);
    }
    EXPECT_EQ(gensym("#SM_DI")->s_thing, nullptr) << "bound only while a driver is made";
}

TEST_F(DriverLoading, WithoutAFolderOrTheDefaultDriverThereIsNoMidi)
{
    // Takes back what SetUp() added, so neither the folder nor the default driver can be found.
    // One line is posted and not even the loopback port appears.
    path_removefromlist(path_listhead(PATHLIST_SEARCH), drivers_folder());
    sysmidi_initdrivers();
    EXPECT_EQ(objectstest::texts(), std::vector<std::string>{"No midi driver folder or default driver"});
    EXPECT_EQ(sysmidi_nametoport(gensym("loopback"), 1), nullptr);
}

} // namespace
