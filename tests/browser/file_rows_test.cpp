// The row of one file: its kind by name and folder, and what its content
// tells (descriptions, tags, the texts of comments and boxes, the classes
// a snippet uses), read from outside input that may be anything.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filedb_internal.h"
#include "temp_home.h"
#include "vyl/path.h"
#include "vyl/sndfile.h"
#include "vyl/sysfile.h"
#include "vyl/internal/startup.h"

namespace {

using vyl::filedb::Folder;
using vyl::filedb::Row;

class FileRows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startup_application();
    }
};

// Keeps a missing text apart from an empty one, which a plain value_or("") would make equal.
std::string shown(const std::optional<std::string> &text)
{
    return text ? *text : "(null)";
}

TEST_F(FileRows, KindsComeFromTheFileTypeTableAndTheFolder)
{
    // The folder can override what the suffix says: drums.vylpat is a patcher in a plain folder
    // and a clipping in one marked clippings. The projects folder also carries a package for its
    // files to take over.
    Folder plain, clippings, projects;
    clippings.clippings = true;
    projects.kind = "project";
    projects.package = "Brix";
    // An empty kind marks a file that must be refused. The table covers a suffix in capitals
    // (kick.WAV), a suffix of two parts (metro.vylref.xml gives "metro") and a name starting with
    // a dot, refused although .vylpat is known. The folders are held by reference and have to
    // outlive the table.
    const struct {
        const char *name;
        const Folder &folder;
        const char *kind, *shown_name, *type;
    } cases[] = {
        {"drums.vylpat", plain, "patcher", "drums", "JSON"},
        {"drums.vylpat", clippings, "clipping", "drums", "JSON"},
        {"drums.vylhelp", plain, "helpfile", "drums", "JSON"},
        {"a.vylsnip", plain, "snippetfile", "a", "mSnp"},
        {"counter.vyo", plain, "object", "counter", "iLaX"},
        {"kick.WAV", plain, "audiofile", "kick.WAV", "WAVE"},
        {"loop.aiff", plain, "audiofile", "loop.aiff", "AIFF"},
        {"photo.jpeg", plain, "imagefile", "photo.jpeg", "JPEG"},
        {"shape.svg", plain, "vectorimagefile", "shape.svg", "svg "},
        {"readme.txt", plain, "textfile", "readme.txt", "TEXT"},
        {"metro.vylref.xml", plain, "reffile", "metro", ""},
        {"tour.vylproj", projects, "project", "tour", "mPrj"},
        {"notes.o", plain, "", "", ""},
        {"no suffix", plain, "", "", ""},
        {".hidden.vylpat", plain, "", "", ""},
    };
    for (const auto &c : cases) {
        Row row;
        const bool kept = vyl::filedb::kind_of_file(c.name, c.folder, row);
        EXPECT_EQ(kept, c.kind[0] != '\0') << c.name;
        // A refused file has no row worth checking, so the other columns are skipped.
        if (!kept)
            continue;
        EXPECT_EQ(row.kind, c.kind) << c.name;
        EXPECT_EQ(row.name, c.shown_name) << c.name;
        // Here a missing type and an empty one count as the same, which is what the reference file
        // relies on.
        EXPECT_EQ(row.type.value_or(""), c.type) << c.name;
    }
    // The loop does not look at the package, so one project is read again to show that it comes
    // from the folder.
    Row project;
    vyl::filedb::kind_of_file("tour.vylproj", projects, project);
    EXPECT_EQ(shown(project.package), "Brix");
}

TEST_F(FileRows, ContentGivesDescriptionTagsTextsAndClasses)
{
    // The good cases show how texts are joined: comments by a newline ("one\ntwo"), the filter
    // text by a space, going into nested patchers in order ("one p two"). In the Echo snippet
    // "odd:name" is kept out of refs, as a colon separates the classes there, and the box whose
    // text is a number adds nothing. The last cases are not objects, cut off, or hold boxes of the
    // wrong shape.
    const struct {
        const char *kind, *json;
        const char *desc, *tags, *text, *filtertext, *refs, *meta, *name;
    } cases[] = {
        {"patcher", R"({"patcher":{"description":"drum kit","tags":["loop","kick"]}})", "drum kit",
         "loop, kick, abstraction", "(null)", "(null)", "(null)", "(null)", "x"},
        {"helpfile", R"({"patcher":{"description":"help","tags":"a"}})", "help", "a", "(null)", "(null)", "(null)",
         "(null)", "x"},
        {"patcher",
         R"({"patcher":{"boxes":[{"box":{"maxclass":"comment","text":"one"}},{"box":{"maxclass":"newobj","text":"p",)"
         R"("patcher":{"boxes":[{"box":{"maxclass":"comment","text":"two"}}]}}}]}})",
         "(null)", "abstraction", "one\ntwo", "one p two", "(null)", "(null)", "x"},
        {"snippetfile",
         R"({"patcher":{"snippetinfo":{"name":"Echo","type":"a\"b"},"boxes":[{"box":{"maxclass":"newobj","text":" delay 10"}},)"
         R"({"box":{"maxclass":"newobj","text":"odd:name"}},{"box":{"maxclass":"slider"}},{"box":{"text":7}}]}})",
         "(null)", "(null)", "(null)", " delay 10 odd:name", ":delay:slider:", R"({ "type" : "a\"b" })", "Echo"},
        {"snippetfile", R"({"patcher":{}})", "(null)", "(null)", "(null)", "(null)", "(null)", "(null)", "x"},
        {"patcher", R"([1,2,3])", "(null)", "abstraction", "(null)", "(null)", "(null)", "(null)", "x"},
        {"patcher", R"({"patcher":{"description":"cut off)", "(null)", "abstraction", "(null)", "(null)", "(null)",
         "(null)", "x"},
        {"patcher", R"({"patcher":{"boxes":[7,"x",{"box":[]},{"nobox":{}}]}})", "(null)", "abstraction", "(null)",
         "(null)", "(null)", "(null)", "x"},
    };
    for (const auto &c : cases) {
        Row row;
        // Set by hand because kind_of_file is not called here; the kind decides what describe
        // takes from the same JSON, such as refs for a snippet and none for a patcher.
        row.kind = c.kind;
        row.name = "x";
        // A patcher comes to describe with this tag already in its row, and the file's own tags
        // are put in front of it: "loop, kick" gives "loop, kick, abstraction". A help file has no
        // such tag and ends with just "a".
        if (row.kind == "patcher")
            row.tags = "abstraction";
        vyl::filedb::describe(row, c.json, std::strlen(c.json));
        EXPECT_EQ(shown(row.desc), c.desc) << c.json;
        EXPECT_EQ(shown(row.tags), c.tags) << c.json;
        EXPECT_EQ(shown(row.text), c.text) << c.json;
        EXPECT_EQ(shown(row.filtertext), c.filtertext) << c.json;
        EXPECT_EQ(shown(row.refs), c.refs) << c.json;
        EXPECT_EQ(shown(row.meta), c.meta) << c.json;
        // The name stays "x" unless a snippet brings its own, as the one called "Echo" does.
        EXPECT_EQ(row.name, c.name) << c.json;
    }
}

TEST_F(FileRows, TextsAreCutAtTheirLimitBetweenCharacters)
{
    // Must end up longer than kTextLimit, or nothing would be cut and the checks below would not
    // test the limit.
    std::string long_text;
    while (long_text.size() < 5000)
        long_text += "\xc3\xa9"; // two bytes a character
    long_text = "x" + long_text; // so that the limit falls inside a character
    const std::string json = R"({"patcher":{"description":")" + long_text + R"("}})";
    Row row;
    row.kind = "helpfile";
    vyl::filedb::describe(row, json.data(), json.size());
    // Stops the test before the optional is read without a value.
    ASSERT_TRUE(row.desc);
    EXPECT_LE(row.desc->size(), vyl::filedb::kTextLimit);
    // At most one byte may be lost to keep a character whole. With a limit of 10, say, the text
    // would be cut to 9 bytes: the "x" and four characters of two bytes.
    EXPECT_GE(row.desc->size(), vyl::filedb::kTextLimit - 1);
    // The leading "x" makes a whole number of characters odd in length; an even size would mean
    // that half a character was left at the end.
    EXPECT_EQ(row.desc->size() % 2, 1u) << "whole characters after the first byte";
}

// A sound file in the folder, its header written by the sound-file
// writer and followed by the bytes of its samples.
void sound_file(const std::string &posix, t_fourcc type, long channels, long rate, long frames)
{
    t_filehandle f = nullptr;
    ASSERT_EQ(path_createsysfile(posix.c_str(), 0, type, &f), 0);
    // The header is told the size of the samples in bytes: 48000 mono frames of 2 bytes give
    // 96000, and 11025 stereo frames give 44100. The same product sizes the buffer below, so
    // header and content agree.
    ASSERT_EQ(sndfile_writeheader(f, type, frames * channels * 2, channels, 2, rate, vyl_fourcc("NONE")), 0);
    std::vector<char> samples(size_t(frames * channels * 2), 0);
    // The write takes its length by address, so it needs a variable of its own.
    t_ptr_size n = samples.size();
    ASSERT_EQ(sysfile_write(f, &n, samples.data()), 0);
    sysfile_close(f);
}

// A sound file's row carries its length, format and channels, which the
// audio browser lists and filters by; a header not understood, none.
TEST_F(FileRows, SoundFilesGiveTheirLengthFormatAndChannels)
{
    TempHome home;
    Folder folder;
    // read_file_row is given a folder and a bare name, so the path set here is what leads it to
    // the file.
    folder.posix = home.folder("sounds");
    // Duration is in milliseconds, frames over rate: 48000 / 48000 gives 1000, and 11025 / 22050
    // in the next file gives 500.
    sound_file(folder.posix + "/kick.wav", vyl_fourcc("WAVE"), 1, 48000, 48000);
    sound_file(folder.posix + "/pad.aiff", vyl_fourcc("AIFF"), 2, 22050, 11025);
    // The suffix alone makes this an audio file, so its row is kept and just the meta stays empty.
    home.file("sounds/broken.wav", "RIFF, but nothing a sound file holds");
    const struct {
        const char *name, *meta;
    } cases[] = {
        {"kick.wav", R"({ "duration" : 1000.000, "format" : "WAVE", "channels" : 1 })"},
        {"pad.aiff", R"({ "duration" : 500.000, "format" : "AIFF", "channels" : 2 })"},
        {"broken.wav", "(null)"},
    };
    for (const auto &c : cases) {
        Row row;
        ASSERT_TRUE(vyl::filedb::read_file_row(folder, c.name, row)) << c.name;
        EXPECT_EQ(row.kind, "audiofile") << c.name;
        EXPECT_EQ(shown(row.meta), c.meta) << c.name;
    }
}

TEST_F(FileRows, DeeplyNestedPatchersEndWithoutRecursion)
{
    // A level opens five brackets, so the text goes 25000 deep. A reader that called itself for
    // nested values could run out of stack here.
    std::string json;
    for (int i = 0; i < 5000; ++i)
        json += R"({"patcher":{"boxes":[{"box":{"maxclass":"comment","text":"t",)";
    // The levels end in a comma, so the innermost box needs one more member to be valid JSON.
    // Without it the text would be refused by the parser and the nested patchers would never be
    // walked.
    json += R"("x":1)";
    for (int i = 0; i < 5000; ++i)
        json += "}}]}}";
    Row row;
    row.kind = "helpfile";
    vyl::filedb::describe(row, json.data(), json.size());
    SUCCEED() << "no crash";
}

} // namespace
