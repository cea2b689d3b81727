// What the file database's utilities answer without a database: the
// database form of path names (also path type 10), and texts quoted for
// SQL literals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>

#include "path_internal.h"
#include "temp_home.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/vyldb.h"
#include "vyl/path_names.h"

namespace {

// Checks the two quote-doubling helpers, then the short forms that path names take in the
// database. One helper hands back either the caller's own text or a new block, the other fills a
// buffer of a stated size, so their tests turn on ownership and on bounds. The path tests depend
// on a home and an application file, which their fixture places in temporary folders.
TEST(FileDatabaseUtilities, SingleQuotesAreDoubledInANewBlockOnlyWhenThereAreAny)
{
    const char *plain = "abc";
    char *out = nullptr;
    EXPECT_EQ(vyldb_escape_singlequotes(plain, &out), 0);
    // An answer of 0 means no block was made, so the caller must not free the result; only an
    // answer of 1 hands over a block to release with sysmem_freeptr.
    EXPECT_EQ(out, plain) << "the same text";
    const struct {
        const char *text, *doubled;
    } cases[] = {{"it's", "it''s"}, {"''", "''''"}, {"'a'b'", "''a''b''"}};
    for (const auto &c : cases) {
        ASSERT_EQ(vyldb_escape_singlequotes(c.text, &out), 1) << c.text;
        EXPECT_STREQ(out, c.doubled);
        EXPECT_NE(out, c.text);
        sysmem_freeptr(out);
    }
    EXPECT_EQ(vyldb_escape_singlequotes(nullptr, &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(FileDatabaseUtilities, DoubleQuotesAreDoubledIntoABufferOfItsSize)
{
    // The text say "hi" has 8 characters; doubling its two quotes makes 10, and the terminator 11,
    // so a size of 10 fails. A lone quote needs 3 and fails in 2.
    const struct {
        const char *text;
        long size;
        long answer;
        const char *out;
    } cases[] = {
        {"say \"hi\"", 64, 0, "say \"\"hi\"\""},
        {"say \"hi\"", 11, 0, "say \"\"hi\"\""}, // exactly fits with its terminator
        {"say \"hi\"", 10, -1, ""},
        {"\"", 2, -1, ""},
        {"", 1, 0, ""},
    };
    for (const auto &c : cases) {
        char out[64];
        // The filler shows that the empty text expected after a failure was written by the call.
        std::memset(out, 'z', sizeof out);
        EXPECT_EQ(vyldb_escape_doublequotes(c.text, out, c.size), c.answer) << c.text << " in " << c.size;
        EXPECT_STREQ(out, c.out) << c.text << " in " << c.size;
    }
    EXPECT_EQ(vyldb_escape_doublequotes("x", nullptr, 8), -1);
}

class DatabasePathNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/vyl-app-XXXXXX";
        app = mkdtemp(pattern);
        std::filesystem::create_directories(app + "/resources/patchers");
        std::ofstream(app + "/vyl") << "";
        vyl::files::set_application_file(app + "/vyl");
    }
    void TearDown() override
    {
        // The setting is cleared first, so that it never names a folder already removed.
        vyl::files::set_application_file("");
        std::filesystem::remove_all(app);
    }
    std::string conformed(const std::string &name)
    {
        // The starting text would show up in the comparison if a call left its buffer untouched.
        char out[MAX_PATH_CHARS] = "unchanged";
        EXPECT_EQ(vyldb_pathname_conform(name.c_str(), out), 0);
        char typed[MAX_PATH_CHARS] = "unchanged";
        EXPECT_EQ(path_nameconform(name.c_str(), typed, PATH_STYLE_SYSTEM, PATH_TYPE_DATABASE), 0);
        EXPECT_STREQ(out, typed) << "path type 10 is the same form";
        return out;
    }

    TempHome home;
    std::string app;
};

TEST_F(DatabasePathNames, TheApplicationsResourcesTheHomeAndTheApplicationFolderHaveShortForms)
{
    const std::string h = home.path();
    // The resources folder lies inside the application folder, yet its form wins: the first case
    // gives Wuz:/patchers and not ./resources/patchers. A volume prefix is dropped before the home
    // is recognised, as the third case shows.
    const struct {
        std::string name, expected;
    } cases[] = {
        {app + "/resources/patchers/x.vylpat", "Wuz:/patchers/x.vylpat"},
        {h + "/drums/kick.wav", "~/drums/kick.wav"},
        {"Macintosh HD:" + h + "/drums", "~/drums"},
        {app + "/extras/y.vylpat", "./extras/y.vylpat"},
        {"/usr/share/z.txt", "/usr/share/z.txt"}, // from the boot volume's root
        {"Macintosh HD:/usr/share/z.txt", "/usr/share/z.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(conformed(c.name), c.expected) << c.name;
    char out[MAX_PATH_CHARS] = "unchanged";
    EXPECT_EQ(vyldb_pathname_conform(nullptr, out), -1);
    EXPECT_STREQ(out, "");
}

} // namespace
