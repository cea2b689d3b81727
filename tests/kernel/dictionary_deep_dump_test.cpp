// The dump of very deep nesting: nested dictionaries are walked on an
// explicit stack, so a chain a hundred thousand deep dumps without deep C
// recursion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "log_capture.h"

using dicttest::deep_nesting;
using dicttest::nested_chain;

TEST(DictionaryDeepDump, DumpWalksAHundredThousandLevels)
{
    const long depth = deep_nesting(100000);
    t_dictionary *d = nested_chain(depth);
    std::vector<std::string> lines;
    {
        LogCapture log;
        EXPECT_EQ(dictionary_dump(d, 1, 1), 0);
        lines = log.lines();
    }
    // Each level: its entry, then "--begin--" ... "--end--" around the next.
    ASSERT_EQ(lines.size(), size_t(3 * depth + 1));
    EXPECT_EQ(lines[0].rfind("key: next, type 4, value ", 0), 0u);
    EXPECT_EQ(lines[1], "--begin--\n");
    EXPECT_EQ(lines[2 * depth], "key: leaf, type 1, value " + std::to_string(depth) + "\n");
    EXPECT_EQ(lines.back(), "--end--\n");
    object_free(d);
}
