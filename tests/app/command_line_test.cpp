// The documents of a command line: what ends the list, what is skipped
// without a word, a quoted name with blanks, and a name that is not a file
// reported to the system log while the next one still opens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

// Each test gets its own home directory with three small patchers in it, so open_arguments works
// on real files. A test that needs a name that fails to open uses one SetUp doesn't write, such as
// missing.vylpat.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        // Each stream is a temporary that ends with its statement, so the file is flushed and
        // closed before a test opens it.
        for (const char *name : {"a.vylpat", "b.vylpat", "with blank.vylpat"})
            std::ofstream(file(name)) << R"({"patcher":{"rect":[0,0,100,100],"boxes":[],"lines":[]}})";
    }
    std::string file(const char *name) { return home.path() + "/" + name; }

    // Keeps whole log lines, line end included, so a test can count them or compare the exact
    // text.
    std::vector<std::string> unable_lines(const LogCapture &log)
    {
        std::vector<std::string> found;
        for (const std::string &line : log.lines())
            if (line.find("Vyl: unable to open") != std::string::npos)
                found.push_back(line);
        return found;
    }

    TempHome home;
};

TEST_F(CommandLine, WhatEndsSkipsAndOpens)
{
    struct Case {
        const char *what;
        std::vector<std::string> arguments;
        // named counts the arguments taken as documents, opened those that did open, and logged
        // the "unable to open" lines.
        size_t named, opened, logged;
    };
    // In the first row b.vylpat exists but stands after "/sms", so named stays 1. In the third,
    // "vfs_" has no number, counts as a name and fails: 2 named, 1 opened, 1 logged.
    const std::vector<Case> cases = {
        {"\"/sms\" ends the list", {file("a.vylpat"), "/sms", "7400", file("b.vylpat")}, 1, 1, 0},
        {"\"vfs_<n>\" ends the list", {file("a.vylpat"), "vfs_12", file("b.vylpat")}, 1, 1, 0},
        {"\"vfs_\" alone is a name", {"vfs_", file("a.vylpat")}, 2, 1, 1},
        {"options are skipped", {"-psn_0_1234", "-NSDocumentRevisionsDebugMode", file("a.vylpat")}, 1, 1, 0},
        {"a quoted name with blanks", {"  \"" + file("with blank.vylpat") + "\"  "}, 1, 1, 0},
        {"both documents", {file("a.vylpat"), file("b.vylpat")}, 2, 2, 0},
    };
    for (const Case &c : cases) {
        // A fresh capture for each case keeps one case's lines out of the next count.
        LogCapture log;
        vyl::app::Opened got = vyl::app::open_arguments(c.arguments);
        EXPECT_EQ(got.named, c.named) << c.what;
        EXPECT_EQ(got.opened, c.opened) << c.what;
        EXPECT_EQ(unable_lines(log).size(), c.logged) << c.what;
    }
}

TEST_F(CommandLine, ANameThatIsNoFileIsLoggedAndTheNextStillOpens)
{
    LogCapture log;
    vyl::app::Opened got = vyl::app::open_arguments({file("missing.vylpat"), file("a.vylpat")});
    EXPECT_EQ(got.named, 2u);
    EXPECT_EQ(got.opened, 1u);
    std::vector<std::string> unable = unable_lines(log);
    ASSERT_EQ(unable.size(), 1u);
    EXPECT_EQ(unable[0], "Vyl: unable to open " + file("missing.vylpat") + "\n");
}

TEST_F(CommandLine, AnotherInstancesLineKeepsQuotedNamesWhole)
{
    // The two blanks after a.vylpat make no empty token, and the quotes stay on the second one;
    // open_arguments takes them off, as the last step here shows.
    std::vector<std::string> tokens = vyl::app::split_command_line("a.vylpat  \"my patch.vylpat\" -x");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], "a.vylpat");
    EXPECT_EQ(tokens[1], "\"my patch.vylpat\"");
    EXPECT_EQ(tokens[2], "-x");
    LogCapture log;
    vyl::app::Opened got = vyl::app::open_arguments(
        vyl::app::split_command_line("\"" + file("with blank.vylpat") + "\" -psn_1_2"));
    EXPECT_EQ(got.opened, 1u);
}

} // namespace
