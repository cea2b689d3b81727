// Parsing and ordering of semantic versions.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <type_traits>
#include <vector>

#include "vyl/internal/semver.h"
#include "vyl/vyl.h"

namespace {

// Owns a parsed record for the length of a test.
struct Version {
    // The result is kept instead of asserted, so tests that expect -1 can use the same type. Both
    // members have their initial values before this body runs, so each parse starts from a zeroed
    // record.
    explicit Version(const char *text) { result = semver_parse(text, &record); }
    // Freeing is needed after a failed parse too: a bad numeric core can leave the prerelease and
    // metadata texts allocated. Copying is deleted because two owners would free the same texts.
    ~Version() { semver_free(&record); }
    Version(const Version &) = delete;
    Version &operator=(const Version &) = delete;

    long result = 0;
    t_semver record {};
};

// Keeps a null pointer apart from an empty text: null becomes null without quotes, "" becomes ''.
// That is how "1.0.0-" (empty prerelease) is told from "1.0.0" (none).
std::string text_or_null(const char *text)
{
    return text ? std::string("'") + text + "'" : "null";
}

TEST(SemverParse, SplitsIntoNumbersPrereleaseAndMetadata)
{
    struct Case {
        const char *text;
        int32_t major, minor, patch;
        const char *prerelease;
        const char *metadata;
    };
    // Missing or empty parts count as 0, so "1..2" gives 1, 0, 2. A fourth number is checked but
    // dropped, and text after it is not looked at. In "1.0.0+a-b" the plus comes first, so the
    // hyphen belongs to the metadata. A number too large for int32_t is clamped to INT32_MAX.
    const Case cases[] = {
        {"1.2.3", 1, 2, 3, nullptr, nullptr},
        {"", 0, 0, 0, nullptr, nullptr},
        {"1.2", 1, 2, 0, nullptr, nullptr},
        {"7", 7, 0, 0, nullptr, nullptr},
        {"1..2", 1, 0, 2, nullptr, nullptr},
        {"1.2.3.4", 1, 2, 3, nullptr, nullptr},
        {"1.2.3.4.x", 1, 2, 3, nullptr, nullptr},
        {"01.002.0003", 1, 2, 3, nullptr, nullptr},
        {"1.0.0-alpha.1", 1, 0, 0, "alpha.1", nullptr},
        {"1.0.0-rc-2", 1, 0, 0, "rc-2", nullptr},
        {"1.0.0-", 1, 0, 0, "", nullptr},
        {"1.0.0+build.7", 1, 0, 0, nullptr, "build.7"},
        {"1.0.0+a-b", 1, 0, 0, nullptr, "a-b"},
        {"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, "beta", "exp.sha.5114f85"},
        {"3.1.4-x+", 3, 1, 4, "x", ""},
        {"1.2.99999999999999999999", 1, 2, INT32_MAX, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        Version v(c.text);
        ASSERT_EQ(v.result, 0) << c.text;
        EXPECT_EQ(v.record.major, c.major) << c.text;
        EXPECT_EQ(v.record.minor, c.minor) << c.text;
        EXPECT_EQ(v.record.patch, c.patch) << c.text;
        EXPECT_EQ(text_or_null(v.record.prerelease), text_or_null(c.prerelease)) << c.text;
        EXPECT_EQ(text_or_null(v.record.metadata), text_or_null(c.metadata)) << c.text;
    }
}

TEST(SemverParse, RejectsMalformedText)
{
    // The prefix has 6 characters, so this text has 256, one more than the longest accepted.
    const std::string too_long = "1.0.0-" + std::string(250, 'a');
    // One part with 51 digits, one over the limit, while the whole text is far below 255
    // characters.
    const std::string long_number = "1." + std::string(51, '1');
    // The last two pointers borrow from the strings above, which must outlive the array. "1.2.3.x"
    // fails here although "1.2.3.4.x" parses: a bad fourth part is an error, a bad fifth one is
    // not.
    const char *const texts[] = {
        "1.2.3.x", "1.a", "a", "1.2.3b", "1.2 3", "1_2", "1.2.3-rc 1", "v1.2", too_long.c_str(), long_number.c_str(),
    };
    for (const char *text : texts) {
        Version v(text);
        EXPECT_EQ(v.result, -1) << text;
    }
}

TEST(SemverParse, LimitsAreInclusive)
{
    const std::string longest = "1.0.0-" + std::string(249, 'a');
    ASSERT_EQ(longest.size(), 255u);
    EXPECT_EQ(Version(longest.c_str()).result, 0);

    // The limit counts digits, not value: 50 zeros are accepted and leading zeros are no error.
    const std::string longest_number = "1." + std::string(50, '0') + ".3";
    EXPECT_EQ(Version(longest_number.c_str()).result, 0);
}

TEST(SemverParse, InvalidTextClearsTheRecordAndAllocatesNothing)
{
    t_semver record {};
    // Stale numbers make the clearing visible; with a zeroed record the checks below would pass
    // even if nothing were written.
    record.major = 9;
    record.patch = 9;
    // The space fails the check of the whole text, before any part is cut out, so no text is
    // allocated and there is nothing to free.
    EXPECT_EQ(semver_parse("1.2 beta", &record), -1);
    EXPECT_EQ(record.major, 0);
    EXPECT_EQ(record.patch, 0);
    EXPECT_EQ(record.prerelease, nullptr);
    EXPECT_EQ(record.metadata, nullptr);
    EXPECT_EQ(semver_parse(nullptr, &record), -1);
}

// Plug-ins read the results as 64-bit longs: -1 must not arrive as 4294967295.
static_assert(std::is_same<decltype(&semver_parse), long (*)(const char *, t_semver *)>::value, "semver_parse");
// Comparing the whole pointer type pins the parameters as well as the return type, and a change
// stops the build.
static_assert(std::is_same<decltype(&semver_parse_version), long (*)(const char *, t_semver *)>::value,
              "semver_parse_version");

TEST(SemverParse, TheNumericCoreAloneSetsTheNumbersOrFails)
{
    struct Case {
        const char *core;
        long result;
        int32_t major, minor, patch;
    };
    // Numbers are stored as they are read, so a failure keeps those before the bad part: "1.2-rc"
    // stops at the minor number and leaves 1, 0, 0. No suffix is cut off here; semver_parse does
    // that before it reads the core.
    const Case cases[] = {
        {"4.5.6", 0, 4, 5, 6}, {"7", 0, 7, 0, 0},     {"1..3", 0, 1, 0, 3},
        {"1.2.3.4", 0, 1, 2, 3}, {"1.2.3.x", -1, 1, 2, 3}, {"1.2-rc", -1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        t_semver record {};
        EXPECT_EQ(semver_parse_version(c.core, &record), c.result) << c.core;
        EXPECT_EQ(record.major, c.major) << c.core;
        EXPECT_EQ(record.minor, c.minor) << c.core;
        EXPECT_EQ(record.patch, c.patch) << c.core;
        EXPECT_EQ(record.prerelease, nullptr);
    }
    t_semver record {};
    EXPECT_EQ(semver_parse_version(nullptr, &record), -1);
}

TEST(SemverParse, FailedCoreLeavesTheCutTextsForSemverFree)
{
    t_semver record {};
    // Every character here is a legal one, so the text passes the check that stops "1.2 beta".
    // Both suffixes are already cut off when the "x" fails as a number.
    EXPECT_EQ(semver_parse("1.x-rc+meta", &record), -1);
    EXPECT_STREQ(record.prerelease, "rc");
    EXPECT_STREQ(record.metadata, "meta");
    // The caller owes this call even after -1. It also resets both pointers.
    semver_free(&record);
    EXPECT_EQ(record.prerelease, nullptr);
    EXPECT_EQ(record.metadata, nullptr);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
// function that returns int.
int compare(const char *a, const char *b)
{
    Version first(a);
    Version second(b);
    EXPECT_EQ(first.result, 0) << a;
    EXPECT_EQ(second.result, 0) << b;
    return semver_compare(first.record, second.record);
}

TEST(SemverCompare, OrdersByNumbersThenPrerelease)
{
    // Numeric identifiers rank by value and below text ones, so 10 follows 2, and the 20-digit
    // number, too big for 64 bits, still comes before "alpha". With an equal start, the longer
    // list of identifiers ranks higher.
    const std::vector<const char *> ascending = {
        "0.9.9",
        "1.0.0-0",
        "1.0.0-2",
        "1.0.0-10",
        "1.0.0-99999999999999999999",
        "1.0.0-alpha",
        "1.0.0-alpha.1",
        "1.0.0-alpha.beta",
        "1.0.0-beta",
        "1.0.0-beta.2",
        "1.0.0-beta.11",
        "1.0.0-rc.1",
        "1.0.0",
        "1.2.3",
        "1.2.10",
        "1.99.99",
        "2.0.0",
    };
    // Covers all 17 x 17 ordered pairs, so each pair is checked in both directions and each
    // version against itself. The result must be exactly -1, 0 or 1, not just have the right sign.
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(compare(ascending[i], ascending[j]), expected) << ascending[i] << " vs " << ascending[j];
        }
    }
}

TEST(SemverCompare, EqualVersions)
{
    // Metadata has no weight, missing numbers are 0, "01" equals "1" by value, and an empty
    // prerelease counts as "0", which still ranks below no prerelease.
    const std::pair<const char *, const char *> cases[] = {
        {"1.0.0+abc", "1.0.0+xyz"},
        {"1.2", "1.2.0"},
        {"1.0.0-rc.01", "1.0.0-rc.1"},
        {"1.0.0-", "1.0.0-0"},
    };
    for (const auto &[a, b] : cases)
        EXPECT_EQ(compare(a, b), 0) << a << " vs " << b;
}

TEST(SemverCompare, AlphanumericIdentifiersCompareByBytesThenLength)
{
    // A prefix ranks below the longer text. "B" (66) sorts before "a" (97). A hyphen does not
    // split identifiers, so "rc-2" and "rc-10" compare as text, where "2" is above "1".
    EXPECT_EQ(compare("1.0.0-alpha", "1.0.0-alphabet"), -1);
    EXPECT_EQ(compare("1.0.0-Beta", "1.0.0-alpha"), -1);
    EXPECT_EQ(compare("1.0.0-rc-2", "1.0.0-rc-10"), 1);
}

} // namespace

TEST(SemverValidity, LengthAndCharactersDecide)
{
    // Valid here although semver_parse refuses a number of more than 50 digits: this check looks
    // at length and characters, not at structure.
    const std::string longest(255, '1');
    const struct {
        const char *text;
        bool valid;
    } cases[] = {{"1.2.3-rc.1+build.7", true}, {"", true}, {longest.c_str(), true}, {"1.2 beta", false},
                 {"1_2", false},           {"1.2.3~", false}, {nullptr, false}};
    for (const auto &c : cases)
        EXPECT_EQ(semver_is_valid(c.text), c.valid) << (c.text ? c.text : "(null)");
    EXPECT_FALSE(semver_is_valid((longest + "1").c_str())) << "256 characters";
}

TEST(SemverPrerelease, OnlyThePrereleaseTextsAreCompared)
{
    // The record borrows the literal through the cast, so it must not be given to semver_free.
    auto prerelease = [](int major, const char *text) {
        t_semver v {};
        v.major = major;
        v.prerelease = const_cast<char *>(text);
        return v;
    };
    EXPECT_EQ(semver_compare_prerelease(prerelease(9, "alpha"), prerelease(1, "beta")), -1) << "numbers ignored";
    EXPECT_EQ(semver_compare_prerelease(prerelease(1, "rc.11"), prerelease(1, "rc.2")), 1);
    EXPECT_EQ(semver_compare_prerelease(prerelease(1, nullptr), prerelease(1, "rc.1")), 1) << "none ranks above";
    EXPECT_EQ(semver_compare_prerelease(prerelease(1, "rc.1"), prerelease(1, nullptr)), -1);
    EXPECT_EQ(semver_compare_prerelease(prerelease(1, nullptr), prerelease(2, nullptr)), 0);
    EXPECT_EQ(semver_compare_prerelease(prerelease(1, "1"), prerelease(1, "a")), -1) << "numeric below text";
}
