// Writing very deep trees: the indentation stops growing past 511 levels,
// so the text stays in proportion to the tree.
#include "xml_fixtures.h"

#include <string>

class XmlDeepWrite : public xml_fixtures::XmlTest {};

TEST_F(XmlDeepWrite, IndentationStopsGrowingAt511Levels)
{
    constexpr int depth = 2000;
    const std::string xml = xml_fixtures::nested("a", depth);
    ASSERT_EQ(read(xml), 0);
    const std::string out = written();
    EXPECT_NE(out.find("\n" + std::string(511, '\t') + "<a />\n"), std::string::npos);
    EXPECT_EQ(out.find(std::string(512, '\t')), std::string::npos);
    // 511 tabs or fewer on each of the 2 * depth - 1 lines.
    EXPECT_LT(out.size(), size_t(2 * depth) * (511 + 6));
}
