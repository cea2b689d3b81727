// The MIDI file object: reading Standard MIDI Files (tracks merged, times
// in milliseconds, files that are not whole refused), writing them at 960
// ticks to the quarter note as one track or as the tracks read with the
// recorded messages sorted in by channel, a failed write that keeps the
// old file, the byte assembler and the time edits.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "console_rows.h"
#include "temp_home.h"
#include "whole_file_savers.h"
#include "vyl/internal/jmidifile.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

using Events = std::vector<std::string>; /* "(ms) byte byte ..." */

// Ticks are the unit the toolkit's MIDI file tracks hold, so `ticks` is stored as the time stamp
// without conversion. The tempo counts microseconds in a quarter note: 500,000 is 120 beats per
// minute, 1,000,000 is 60.
juce::MidiMessage tempo_at(double ticks, int microseconds_per_quarter)
{
    juce::MidiMessage m = juce::MidiMessage::tempoMetaEvent(microseconds_per_quarter);
    m.setTimeStamp(ticks);
    return m;
}

// The message comes by value, so the stamp goes on a copy and the result can be handed straight to
// addEvent.
juce::MidiMessage at(double ticks, juce::MidiMessage m)
{
    m.setTimeStamp(ticks);
    return m;
}

// The old file is deleted first because the toolkit's output stream opens an existing file at its
// end, and the new bytes would follow the old. A failed ASSERT_TRUE leaves this helper only; the
// calling test goes on.
void save(const std::string &file, const juce::MidiFile &midi)
{
    juce::File(file).deleteFile();
    juce::FileOutputStream out{juce::File(file)};
    ASSERT_TRUE(midi.writeTo(out, 1));
}

/* Two notes at 480 ticks to the quarter note and 120 beats per minute. */
juce::MidiFile two_notes()
{
    juce::MidiMessageSequence track;
    track.addEvent(tempo_at(0, 500000));
    track.addEvent(at(0, juce::MidiMessage::noteOn(1, 60, juce::uint8(100))));
    // This note-off shares tick 480 with the next note-on. Events of equal time stay in the order
    // they are added, and the expected rows list the note-off first.
    track.addEvent(at(480, juce::MidiMessage::noteOff(1, 60, juce::uint8(0))));
    track.addEvent(at(480, juce::MidiMessage::noteOn(1, 62, juce::uint8(100))));
    track.addEvent(at(960, juce::MidiMessage::noteOff(1, 62, juce::uint8(0))));
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(480);
    midi.addTrack(track);
    return midi;
}

/* Two tracks: the tempo map (120, then 60 beats per minute from the second
   beat) and notes on channel 3. */
juce::MidiFile two_tracks()
{
    juce::MidiMessageSequence tempo;
    tempo.addEvent(tempo_at(0, 500000));
    tempo.addEvent(tempo_at(480, 1000000));
    juce::MidiMessageSequence notes;
    notes.addEvent(at(0, juce::MidiMessage::noteOn(3, 60, juce::uint8(90))));
    notes.addEvent(at(960, juce::MidiMessage::noteOff(3, 60, juce::uint8(0))));
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(480);
    midi.addTrack(tempo);
    midi.addTrack(notes);
    return midi;
}

// Times stay in ticks, since nothing here converts them to seconds, so tests compare tick numbers
// directly. A failed read is reported but the MidiFile is still returned.
juce::MidiFile read_back(const std::string &file, int *type = nullptr)
{
    juce::FileInputStream in{juce::File(file)};
    juce::MidiFile midi;
    EXPECT_TRUE(midi.readFrom(in, true, type)) << file;
    return midi;
}

std::string text_of(double ms, const unsigned char *data, int64_t size)
{
    char stamp[32];
    // Rounding to a millionth of a millisecond removes the noise of the conversion from seconds,
    // so 499.9999999999 prints as 500. Adding 0.0 turns a negative zero into 0, which would
    // otherwise print as "(-0)".
    std::snprintf(stamp, sizeof stamp, "(%g)", std::round(ms * 1e6) / 1e6 + 0.0); // times kept in seconds
    std::string row = stamp;
    for (int64_t i = 0; i < size; ++i)
        row += " " + std::to_string(data[i]);
    return row;
}

// Gives each test a new object and a folder of its own. The helpers wrap the object's message
// calls, so a test speaks in names, bytes and milliseconds, and events() turns the sequence into
// text that compares in one step.
class MidiFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        jmidifile_initclass();
        x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jmidifile")));
        ASSERT_NE(x, nullptr);
        char rest[MAX_PATH_CHARS] = "";
        ASSERT_EQ(path_frompathname((home.path() + "/").c_str(), &folder, rest), 0);
    }
    void TearDown() override { object_free(x); }

    std::string path_of(const std::string &name) const { return home.path() + "/" + name; }
    // A negative `in`, which is also the default, is replaced by the test's folder. The value 0 is
    // passed on as it is, and goes with a whole path in `name`.
    t_atom_long read(const char *name, t_pathid in = -1)
    {
        return call("read", const_cast<char *>(name), reinterpret_cast<void *>(t_ptr_int(in < 0 ? folder : in)));
    }
    t_atom_long write(const char *name, bool multitrack)
    {
        return call("write", const_cast<char *>(name), reinterpret_cast<void *>(t_ptr_int(folder)),
                    reinterpret_cast<void *>(t_ptr_int(multitrack)));
    }
    // Every byte of one call carries the same time, and only the result of the last byte comes
    // back. A message may be spread over several calls, because the partly built message is kept
    // in the object and not here.
    t_atom_long add(std::vector<int> bytes, double ms = 0)
    {
        t_atom_long last = 0;
        for (int b : bytes) {
            t_midifile_byte record{ms, static_cast<unsigned char>(b)};
            last = call("addbyte", &record);
        }
        return last;
    }
    // Sends each byte through its own add() at time 0, so that the answer to every byte is kept:
    // 0x90, 0x3C, 0x64 gives 0, 0, 3.
    std::vector<t_atom_long> results(std::vector<int> bytes)
    {
        std::vector<t_atom_long> got;
        for (int b : bytes)
            got.push_back(add({b}));
        return got;
    }
    /* The float methods, through their method pointer with a double. */
    t_atom_long timed(const char *selector, double value)
    {
        using Float = t_atom_long (*)(t_object *, double);
        // The method is called directly with its real signature, because a double is not passed
        // the way the pointer-sized arguments of object_method are. The signature must match the
        // method exactly; the step through void (*)() changes nothing but the pointer's type.
        return reinterpret_cast<Float>(reinterpret_cast<void (*)()>(object_getmethod(x, gensym(selector))))(x, value);
    }
    // Separate from timed() because this method is called as one that returns nothing; a result
    // read through the other signature would be meaningless.
    void scale(double factor)
    {
        using Scale = void (*)(t_object *, double);
        reinterpret_cast<Scale>(reinterpret_cast<void (*)()>(object_getmethod(x, gensym("scaleevents"))))(x, factor);
    }
    // Each event becomes text before the next getevent call, so the rows do not depend on how long
    // e_data stays valid.
    Events events()
    {
        Events rows;
        const t_atom_long n = call("getnumevents");
        for (t_atom_long i = 0; i < n; ++i) {
            t_midifile_event e{};
            EXPECT_EQ(call("getevent", reinterpret_cast<void *>(i), &e), 0);
            rows.push_back(text_of(e.e_time, e.e_data, e.e_size));
        }
        return rows;
    }
    // Arguments go on unchanged, so integers have to be widened to pointer size by the caller, as
    // read() and write() do. The returned pointer is taken back as an integer.
    template <typename... Args>
    t_atom_long call(const char *selector, Args... args)
    {
        return reinterpret_cast<t_ptr_int>(object_method(x, gensym(selector), args...));
    }

    TempHome home;
    t_pathid folder = 0;
    t_object *x = nullptr;
};

// At 480 ticks and 500,000 microseconds to the quarter note, tick 480 is 500 ms and tick 960 is
// 1,000 ms. The tempo event takes no row. The status bytes show the channel: 144 is a note-on of
// channel 1, 146 one of channel 3.
TEST_F(MidiFile, ReadingMergesTheTracksWithoutMetaEventsInMilliseconds)
{
    save(path_of("two.mid"), two_notes());
    ASSERT_EQ(read("two.mid"), 0);
    const Events two = {"(0) 144 60 100", "(500) 128 60 0", "(500) 144 62 100", "(1000) 128 62 0"};
    EXPECT_EQ(events(), two);
    save(path_of("tracks.mid"), two_tracks());
    ASSERT_EQ(read(path_of("tracks.mid").c_str(), 0), 0) << "a whole path without a folder";
    // The note-off at tick 960 spans both tempos: 480 ticks at 500 ms a quarter, then 480 at 1,000
    // ms, which makes 1,500 ms. The tempo comes from the other track, so the tracks have to be
    // merged before times are converted.
    EXPECT_EQ(events(), (Events{"(0) 146 60 90", "(1500) 130 60 0"})) << "the second beat lasts a second";
}

// A good file is read first, so that there is a sequence which a refused read could damage.
TEST_F(MidiFile, WhatIsNoWholeMidiFileIsRefusedAndChangesNothing)
{
    save(path_of("two.mid"), two_notes());
    ASSERT_EQ(read("two.mid"), 0);
    const std::string whole = file_contents(path_of("two.mid"));
    // The broken files are cut from a good one. The first 14 bytes are the header, which promises
    // a track that does not follow; dropping 3 bytes leaves the track chunk shorter than its
    // stated length; bytes 10 and 11 hold the track count, raised here to 5 with one track
    // present.
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"text.mid", "0 144 60 100;\n"},
        {"empty.mid", ""},
        {"header.mid", whole.substr(0, 14)},
        {"cut.mid", whole.substr(0, whole.size() - 3)},
        {"no tracks.mid", whole.substr(0, 10) + std::string("\x00\x05", 2) + whole.substr(12)},
    };
    for (const Case &c : cases) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the read.
        std::ofstream(path_of(c.name), std::ios::binary) << c.bytes;
        EXPECT_EQ(read(c.name), -1) << c.name;
    }
    EXPECT_EQ(read("missing.mid"), -1);
    EXPECT_EQ(read(""), -1);
    EXPECT_EQ(events().size(), 4u) << "the sequence read before stays";
}

TEST_F(MidiFile, OneTrackIsWrittenAt960TicksAnd120BeatsWhateverTheTempoRead)
{
    juce::MidiFile slow = two_notes();
    juce::MidiMessageSequence track(*slow.getTrack(0));
    // Event 0 is the tempo, because two_notes() adds it before the note-on of the same tick. The
    // track is a copy: getTrack gives a const pointer, so a second file has to be built from it.
    track.getEventPointer(0)->message = tempo_at(0, 1000000); // 60 beats per minute
    juce::MidiFile sixty;
    sixty.setTicksPerQuarterNote(480);
    sixty.addTrack(track);
    save(path_of("slow.mid"), sixty);
    ASSERT_EQ(read("slow.mid"), 0);
    ASSERT_EQ(write("out.mid", false), 0);
    int type = -1;
    juce::MidiFile out = read_back(path_of("out.mid"), &type);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(out.getTimeFormat(), 960);
    ASSERT_EQ(out.getNumTracks(), 1);
    juce::MidiMessageSequence tempo;
    out.findAllTempoEvents(tempo);
    // Without a tempo event a MIDI file plays at 120 beats per minute, so the times have to be
    // written for that tempo.
    EXPECT_EQ(tempo.getNumEvents(), 0);
    std::vector<double> ticks;
    for (const auto *e : *out.getTrack(0))
        if (!e->message.isMetaEvent())
            ticks.push_back(e->message.getTimeStamp());
    // At 60 beats per minute the 480 ticks read last 1,000 ms. Written at 960 ticks per 500 ms
    // that is 1,920 ticks, and reading the file again gives the same milliseconds.
    EXPECT_EQ(ticks, (std::vector<double>{0, 1920, 1920, 3840})) << "a second is two beats";
    ASSERT_EQ(read("out.mid"), 0);
    EXPECT_EQ(events(), (Events{"(0) 144 60 100", "(1000) 128 60 0", "(1000) 144 62 100", "(2000) 128 62 0"}));
}

TEST_F(MidiFile, ManyTracksKeepTheirTempoMapAndTakeTheRecordedMessagesByChannel)
{
    save(path_of("tracks.mid"), two_tracks());
    ASSERT_EQ(read("tracks.mid"), 0);
    add({0x92, 64, 80}, 250);  // channel 3: joins the notes' track
    add({0x82, 64, 0}, 500);
    add({0x94, 67, 80}, 250);  // channel 5: a track of its own
    add({0x84, 67, 0}, 2000);  // after the tempo change
    ASSERT_EQ(write("out.mid", true), 0);
    juce::MidiFile out = read_back(path_of("out.mid"));
    // The three are the tempo track, the track of channel 3 and a new one for channel 5.
    ASSERT_EQ(out.getNumTracks(), 3);
    juce::MidiMessageSequence tempo;
    out.findAllTempoEvents(tempo);
    ASSERT_EQ(tempo.getNumEvents(), 2);
    EXPECT_EQ(tempo.getEventPointer(1)->message.getTimeStamp(), 960) << "the second beat at 960 ticks";
    auto channels = [&](int t) {
        std::vector<std::pair<int, double>> got;
        for (const auto *e : *out.getTrack(t))
            if (!e->message.isMetaEvent())
                got.emplace_back(e->message.getChannel(), e->message.getTimeStamp());
        return got;
    };
    EXPECT_EQ(channels(0), (std::vector<std::pair<int, double>>{}));
    // 250 ms at 120 beats is 480 ticks.  An event after the change takes
    // the whole time since the event before it at the new rate, 960 ticks
    // a second: the note-off read 1,500 ms after its note-on, the one
    // recorded at 2,000 ms 1,500 ms after the one at 500 ms.
    EXPECT_EQ(channels(1), (std::vector<std::pair<int, double>>{{3, 0}, {3, 480}, {3, 960}, {3, 1440}}));
    // The message before the one at 2,000 ms is the recorded one of channel 3 at tick 960, though
    // the two land in different tracks, so the sum is 2,400.
    EXPECT_EQ(channels(2), (std::vector<std::pair<int, double>>{{5, 480}, {5, 960 + 1440}}));
}

TEST_F(MidiFile, AOneTrackFileWrittenAsManyTracksWithNothingRecordedHasNoTrack)
{
    save(path_of("two.mid"), two_notes());
    ASSERT_EQ(read("two.mid"), 0);
    ASSERT_EQ(write("out.mid", true), 0);
    EXPECT_EQ(read_back(path_of("out.mid")).getNumTracks(), 0);
    // A header chunk is 4 bytes of name, 4 of length and 6 for format, track count and time
    // division, 14 together.
    EXPECT_EQ(file_contents(path_of("out.mid")).size(), 14u) << "the header alone";
}

TEST_F(MidiFile, WritingNeedsANameAndASequence)
{
    // Has to come before the first add(), which gives the object a sequence. The failures after it
    // are then due to the name or folder.
    EXPECT_EQ(write("out.mid", false), -1) << "a new object has no sequence";
    add({0x90, 60, 100});
    EXPECT_EQ(write("", false), -1);
    EXPECT_EQ(write("no/such/folder/out.mid", false), -1);
    EXPECT_EQ(write("out.mid", false), 0);
    // 200 hours are 720,000 seconds, at 1,920 ticks a second 1,382,400,000 ticks from the note
    // before. A variable-length time of 28 bits ends at 268,435,455.
    add({0x90, 62, 100}, 200 * 3600 * 1000.0); // 200 hours on: past the 28 bits of ticks a file holds
    EXPECT_EQ(write("late.mid", false), -1);
    EXPECT_FALSE(std::filesystem::exists(path_of("late.mid")));
}

TEST_F(MidiFile, AFailedWriteKeepsTheOldFileWhole)
{
    add({0x90, 60, 100});
    int generation = 0;
    WholeFileSaver saver{"jmidifile",
                         [&] { return path_of("kept.mid"); },
                         [&](int n) {
                             generation = n;
                             // One more message goes in on every call, so the content grows from
                             // save to save. The key 60 + n has to stay below 128 to be a data
                             // byte.
                             add({0x90, 60 + n, 100}, 10.0 * n);
                             return write("kept.mid", false) == 0;
                         }};
    whole_file_savers::check_full_disk(saver);
    // Shows that the check went past the first generation, so there was an old file to keep.
    EXPECT_GT(generation, 1);
}

TEST_F(MidiFile, BytesBecomeMessages)
{
    // A result is 0 while a message is incomplete, otherwise the number of bytes that went into
    // the one just finished. With running status the status byte is not counted again: 0xC0, 5, 6
    // gives 0, 2, 1, though both stored events have two bytes. A clock inside another message is
    // stored at once and leaves the outer count alone, so the note around it still answers 3.
    struct Case {
        const char *name;
        std::vector<int> bytes;
        std::vector<t_atom_long> results;
        Events events;
    } cases[] = {
        {"a note", {0x90, 0x3C, 0x64}, {0, 0, 3}, {"(0) 144 60 100"}},
        {"system exclusive", {0xF0, 0x7E, 0x01, 0xF7}, {0, 0, 0, 4}, {"(0) 240 126 1 247"}},
        {"a clock", {0xF8}, {1}, {"(0) 248"}},
        {"running status", {0xC0, 5, 6}, {0, 2, 1}, {"(0) 192 5", "(0) 192 6"}},
        {"running status of three bytes", {0x90, 60, 1, 62, 0}, {0, 0, 3, 0, 2}, {"(0) 144 60 1", "(0) 144 62 0"}},
        {"data before any status", {60, 100, 0x90, 60, 1}, {0, 0, 0, 0, 3}, {"(0) 144 60 1"}},
        {"a clock inside a note", {0x90, 60, 0xF8, 1}, {0, 0, 1, 3}, {"(0) 248", "(0) 144 60 1"}},
        {"a clock inside system exclusive", {0xF0, 1, 0xF8, 2, 0xF7}, {0, 0, 1, 0, 4}, {"(0) 248", "(0) 240 1 2 247"}},
        {"a status byte cuts a note short", {0x90, 60, 0xB0, 7, 64}, {0, 0, 0, 0, 3}, {"(0) 176 7 64"}},
        {"an end without a start", {0xF7, 0xC0, 1}, {0, 0, 2}, {"(0) 192 1"}},
        {"data after a system message", {0xF6, 60, 0x90, 60, 1}, {1, 0, 0, 0, 3}, {"(0) 246", "(0) 144 60 1"}},
    };
    for (const Case &c : cases) {
        // A new object for each case keeps events and running status from carrying over into the
        // next; TearDown frees the last one.
        object_free(x);
        x = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jmidifile")));
        EXPECT_EQ(results(c.bytes), c.results) << c.name;
        EXPECT_EQ(events(), c.events) << c.name;
    }
}

TEST_F(MidiFile, AssembledMessagesJoinTheSequenceInTimeOrderAndSurviveARead)
{
    add({0x90, 60, 100}, 300);
    add({0x90, 61, 100}, 100);
    EXPECT_EQ(events(), (Events{"(100) 144 61 100", "(300) 144 60 100"}));
    save(path_of("tracks.mid"), two_tracks());
    ASSERT_EQ(read("tracks.mid"), 0);
    ASSERT_EQ(write("out.mid", true), 0);
    // The file brings two tracks and the notes recorded before the read add the third.
    EXPECT_EQ(read_back(path_of("out.mid")).getNumTracks(), 3) << "the recorded notes of channel 1 have a track";
    call("clear");
    EXPECT_EQ(call("getnumevents"), 0);
    ASSERT_EQ(write("out.mid", true), 0);
    EXPECT_EQ(read_back(path_of("out.mid")).getNumTracks(), 0) << "clear forgets the file read and the recording";
}

TEST_F(MidiFile, TimeEdits)
{
    EXPECT_EQ(call("getnumevents"), 0);
    t_midifile_event e{};
    EXPECT_EQ(call("getevent", reinterpret_cast<void *>(0), &e), -1);
    EXPECT_EQ(timed("delayevents", 10), -1) << "no sequence";
    EXPECT_EQ(timed("setinitialdelay", 10), -1) << "no sequence";
    // Adding and then clearing leaves a sequence that exists but is empty, a state apart from
    // having none: setinitialdelay now answers 0 instead of -1.
    add({0x90, 60, 100});
    call("clear");
    EXPECT_EQ(timed("setinitialdelay", 10), 0) << "an empty sequence";
    EXPECT_EQ(timed("delayevents", -1), -1) << "an empty sequence starts at 0";
    add({0x90, 60, 100}, 100);
    add({0x90, 62, 100}, 400);
    EXPECT_EQ(call("getevent", reinterpret_cast<void *>(2), &e), -1);
    EXPECT_EQ(call("getevent", reinterpret_cast<void *>(-1), &e), -1);
    EXPECT_EQ(call("getevent", reinterpret_cast<void *>(0), nullptr), -1);
    // The steps run in order on one sequence, so each `after` is the start of the next and rows
    // cannot be moved alone. A shift of -150 is refused while the first event is at 100 and taken
    // once it is at 150, landing on 0. setinitialdelay moves the first event to the given time and
    // keeps the gaps: 0 and 300 become 1,000 and 1,300. For scaleevents the `result` column is not
    // looked at.
    struct Step {
        const char *selector;
        double value;
        t_atom_long result;
        Events after;
    } steps[] = {
        {"delayevents", 0, -1, {"(100) 144 60 100", "(400) 144 62 100"}},
        {"delayevents", -150, -1, {"(100) 144 60 100", "(400) 144 62 100"}},
        {"delayevents", 50, 0, {"(150) 144 60 100", "(450) 144 62 100"}},
        {"delayevents", -150, 0, {"(0) 144 60 100", "(300) 144 62 100"}},
        {"setinitialdelay", 1000, 0, {"(1000) 144 60 100", "(1300) 144 62 100"}},
        {"setinitialdelay", -1, -1, {"(1000) 144 60 100", "(1300) 144 62 100"}},
        {"setinitialdelay", std::nan(""), -1, {"(1000) 144 60 100", "(1300) 144 62 100"}},
        {"scaleevents", 0.5, 0, {"(500) 144 60 100", "(650) 144 62 100"}},
        {"scaleevents", -2, 0, {"(500) 144 60 100", "(650) 144 62 100"}},
        {"scaleevents", std::nan(""), 0, {"(500) 144 60 100", "(650) 144 62 100"}},
        {"scaleevents", std::numeric_limits<double>::infinity(), 0, {"(500) 144 60 100", "(650) 144 62 100"}},
    };
    for (const Step &s : steps) {
        if (std::string(s.selector) == "scaleevents")
            scale(s.value);
        else
            EXPECT_EQ(timed(s.selector, s.value), s.result) << s.selector << " " << s.value;
        EXPECT_EQ(events(), s.after) << s.selector << " " << s.value;
    }
}

} // namespace
