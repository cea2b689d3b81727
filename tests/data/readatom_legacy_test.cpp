// The legacy message-text reader and the process-wide switch that routes
// readatom and readatom_flags to it, also while other threads read.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "reader_support.h"

namespace {

struct LegacyCase {
    std::string text;
    Atoms atoms;
};

TEST(ReadatomLegacy, QuoteMarksAndSeparators)
{
    const LegacyCase cases[] = {
        {"\"12\"", {"sym:\"12\""}},
        {"\"abc\"", {"sym:\"abc\""}},
        {"\"a b\"", {"sym:a b"}},
        {"\"1 2\"", {"sym:1 2"}},
        {"\"\"", {"sym:\"\""}},
        {"ab\"cd\"ef", {"sym:ab\"cd\"ef"}},
        {"x\"a b\"y\"cd\"", {"sym:xa by\"cd\""}},
        {"\"5", {"long:5"}},
        {"\"a;b\"", {"sym:a", "semi", "sym:b"}},
        {"\";", {"sym: ", "semi"}},
        {"x\",y", {"sym:x ", "comma", "sym:y"}},
        {"\"ab\" \"c\";", {"sym:\"ab\"", "sym:\"c\"", "semi"}},
        {"a b;c,d", {"sym:a", "sym:b", "semi", "sym:c", "comma", "sym:d"}},
        {"$1 $12 $1x -5 0x1F 1e5 .5", {"dollar:1", "sym:$12", "dollsym:1x", "long:-5", "long:31", "sym:1e5",
                                        "float:0.5"}},
        {"a\\;b \\\"1\\\"", {"sym:a;b", "sym:\"1\""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_all(c.text, 0, Reader::Legacy), c.atoms) << "text '" << c.text << "'";
}

/* Turns the legacy switch on for a scope and puts the old value back. */
class LegacyReader {
public:
    LegacyReader() : previous_(cmdlex_setoldreadatom(1)) {}
    ~LegacyReader() { cmdlex_setoldreadatom(previous_); }
    long previous() const { return previous_; }

private:
    long previous_;
};

std::vector<std::string> read_public(const std::string &text, long flags)
{
    std::vector<char> buf(READATOM_BUFFER);
    std::vector<std::string> atoms;
    const char *bytes = text.data();
    t_ptr_int pos = 0;
    t_atom atom;
    while (readatom_flags(buf.data(), &bytes, &pos, static_cast<t_ptr_int>(text.size()), &atom, flags))
        atoms.push_back(describe(atom));
    return atoms;
}

TEST(ReadatomSwitch, RoutesThePublicReadersAndRestores)
{
    EXPECT_EQ(read_public("\"12\" a;b", 3), (Atoms{"sym:12", "sym:a;b"}));
    {
        LegacyReader legacy;
        EXPECT_EQ(legacy.previous(), 0);
        EXPECT_EQ(cmdlex_setoldreadatom(1), 1) << "the switch answers its previous value";
        EXPECT_EQ(read_public("\"12\" a;b", 3), (Atoms{"sym:\"12\"", "sym:a", "semi", "sym:b"}))
            << "the legacy reader knows no flags";
        std::vector<char> buf(READATOM_BUFFER);
        const char *text = "\"7\"";
        t_ptr_int pos = 0;
        t_atom atom;
        ASSERT_EQ(readatom(buf.data(), &text, &pos, 3, &atom), 1);
        EXPECT_EQ(describe(atom), "sym:\"7\"");
    }
    EXPECT_EQ(read_public("\"12\" a;b", 3), (Atoms{"sym:12", "sym:a;b"}));
}

TEST(ReadatomSwitch, ThreadsReadWhileTheSwitchFlips)
{
    /* Both rule sets read this text alike, so every reading must match
       whatever the switch says at the moment. */
    const std::string text = "a b;c,d 1 -2.5 $1 $2x 0x10 \"x y\"";
    const Atoms expected = {"sym:a",     "sym:b",    "semi",       "sym:c",   "comma",  "sym:d",
                            "long:1",    "float:-2.5", "dollar:1", "dollsym:2x", "long:16", "sym:x y"};
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                if (read_public(text, 0) != expected)
                    ++mismatches;
        });
    std::thread flipper([&] {
        while (!stop.load())
            cmdlex_setoldreadatom(cmdlex_setoldreadatom(1));
    });
    for (auto &r : readers)
        r.join();
    stop = true;
    flipper.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(cmdlex_setoldreadatom(0), 0);
}

} // namespace
