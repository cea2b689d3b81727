// The swatch store: its built-in colours, read from the preferences folder
// on first use and written back only after a change; swatch files of every
// length and with bad entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_home.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/swatches.h"
#include "vyl/vyl.h"

namespace {

// Finds the preferences folder after startup, both as a path id for the library calls and as a
// system path for the standard streams. A failed ASSERT here ends the test before its body runs.
class Swatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        ASSERT_EQ(preferences_path("", 1, &prefs_), 0);
        char name[MAX_PATH_CHARS];
        ASSERT_EQ(path_toabsolutesystempath(prefs_, "", name), 0);
        prefs_dir_ = name;
    }
    std::string prefs_file(const char *name) const { return prefs_dir_ + "/" + name; }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read right after.
    void write(const char *name, const std::string &text) const { std::ofstream(prefs_file(name)) << text; }
    // Writes count entries that differ from other files only in red; the comma goes before every
    // entry but the first.
    static std::string entries(int count, double red)
    {
        std::string out = R"({"swatches":[)";
        for (int i = 0; i < count; i++)
            out += std::string(i ? "," : "") + R"({"color":[)" + std::to_string(red) + ",0.5,0.25,1.0]}";
        return out + "]}";
    }
    // The colour starts as -1, which the store clamps away, so a red of -1 means that nothing was
    // read for the index.
    static t_jrgba at(long index)
    {
        t_jrgba c = {-1, -1, -1, -1};
        swatches_getcolor(index, &c);
        return c;
    }
    TempHome home_;
    short prefs_ = 0;
    std::string prefs_dir_;
};

// First in the file: the store is the process's own, and a fresh one here.
TEST_F(Swatches, AFreshStoreHasItsColoursAndIsWrittenOnlyAfterAChange)
{
    ASSERT_EQ(swatches_count(), 56);
    const struct {
        long index;
        t_jrgba expected;
    } cases[] = {
        {0, {0, 0, 0, 1}},
        {1, {1, 1, 1, 1}},
        {7, {0.258824, 0.258824, 0.258824, 1}},
        {55, {0.741176, 0.184314, 0.756863, 1}},
    };
    for (const auto &c : cases) {
        t_jrgba got = at(c.index);
        EXPECT_DOUBLE_EQ(got.red, c.expected.red) << c.index;
        EXPECT_DOUBLE_EQ(got.green, c.expected.green) << c.index;
        EXPECT_DOUBLE_EQ(got.blue, c.expected.blue) << c.index;
        EXPECT_DOUBLE_EQ(got.alpha, c.expected.alpha) << c.index;
    }
    // The 56 colours have the indices 0 to 55, so 56 is the first one past the end.
    EXPECT_EQ(at(56).red, -1) << "an index past the store reads nothing";

    swatches_shutdown();
    EXPECT_FALSE(std::filesystem::exists(prefs_file("swatches.vylswatches"))) << "nothing changed, nothing written";

    const t_jrgba red = {1, 0, 0, 0.5};
    // Only this change makes the second shutdown write the file; the first one, without a change,
    // left none.
    swatches_setcolor(3, &red);
    swatches_shutdown();
    t_dictionary *d = nullptr;
    ASSERT_EQ(dictionary_read("swatches.vylswatches", prefs_, &d), KERNEL_ERR_NONE);
    t_object *array = nullptr;
    ASSERT_EQ(dictionary_getatomarray(d, gensym("swatches"), &array), KERNEL_ERR_NONE);
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    // The file holds the whole store and not just the changed colour.
    EXPECT_EQ(count, 56);
    // The array and its atoms belong to the dictionary, so this one call frees them all and they
    // must not be used afterwards.
    object_free(d);

    // Read back into the store, the colour survives.
    const t_jrgba black = {0, 0, 0, 1};
    // Index 3 is overwritten first, so the red and the alpha of 0.5 can only come from the file.
    swatches_setcolor(3, &black);
    ASSERT_EQ(swatches_read("swatches.vylswatches", prefs_), 0);
    EXPECT_DOUBLE_EQ(at(3).red, 1);
    EXPECT_DOUBLE_EQ(at(3).alpha, 0.5);
}

TEST_F(Swatches, FilesOfEveryLengthAndWithBadEntries)
{
    // The rows run in order on one store, and later ones rely on earlier ones. Index 10 keeps
    // 0.125 from the sixty entries, and the three skipped entries leave the 0.0 of the clamped -3.
    // A skipped entry still uses up its index: after the bare 3, the colour goes to index 1, and
    // its 0.75 must survive the failing files.
    const struct {
        const char *what;
        std::string text;
        short result;
        long index;
        double red;
    } cases[] = {
        {"sixty entries load the first 56", entries(60, 0.125), 0, 55, 0.125},
        {"ten entries change the first ten", entries(10, 0.375), 0, 9, 0.375},
        {"and leave the eleventh", entries(10, 0.375), 0, 10, 0.125},
        {"255 is clamped", R"({"swatches":[{"color":[255,0,0,1]}]})", 0, 0, 1.0},
        {"negative is clamped", R"({"swatches":[{"color":[-3,0,0,1]}]})", 0, 0, 0.0},
        {"symbols skip the entry", R"({"swatches":[{"color":["a","b","c","d"]}]})", 0, 0, 0.0},
        {"three atoms skip the entry", R"({"swatches":[{"color":[0.5,0.5,0.5]}]})", 0, 0, 0.0},
        {"no colour skips the entry", R"({"swatches":[{"colour":[0.5,0.5,0.5,1]}]})", 0, 0, 0.0},
        {"no dictionary entry", R"({"swatches":[3, {"color":[0.75,0,0,1]}]})", 0, 1, 0.75},
        {"no swatches", R"({"other":1})", -1, 1, 0.75},
        {"no dictionary", R"([1,2,3])", -1, 1, 0.75},
        {"no JSON", "swatches", -1, 1, 0.75},
    };
    for (const auto &c : cases) {
        write("in.json", c.text);
        EXPECT_EQ(swatches_read("in.json", prefs_), c.result) << c.what;
        EXPECT_DOUBLE_EQ(at(c.index).red, c.red) << c.what;
    }
    EXPECT_EQ(swatches_read("missing.json", prefs_), -1);
}

TEST_F(Swatches, TheOlderFileIsReadWhenTheStoreFileIsMissingOrBroken)
{
    // The temporary home has no store file yet, so the older one is used. Its single entry changes
    // index 0 alone.
    write("swatches.vylpref", entries(1, 0.625));
    swatches_init();
    EXPECT_DOUBLE_EQ(at(0).red, 0.625);
    write("swatches.vylswatches", "not a dictionary");
    // A new value, so that reading it proves the older file was opened again after the broken one.
    write("swatches.vylpref", entries(1, 0.875));
    swatches_init();
    EXPECT_DOUBLE_EQ(at(0).red, 0.875);
    // Now both files can be read, and the store file's 0.25 wins over the older file's 0.875.
    write("swatches.vylswatches", entries(1, 0.25));
    swatches_init();
    EXPECT_DOUBLE_EQ(at(0).red, 0.25);
}

} // namespace
