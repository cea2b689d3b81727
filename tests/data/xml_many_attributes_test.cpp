// Elements of many attributes: every attribute is read, in document order,
// and found by name; a start tag naming one attribute twice is refused.
#include "xml_fixtures.h"

#include <string>

class XmlManyAttributes : public xml_fixtures::XmlTest {};

TEST_F(XmlManyAttributes, EveryAttributeIsReadInOrder)
{
    constexpr long count = 20000;
    std::string xml = "<e";
    for (long i = 0; i < count; ++i)
        xml += " a" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"";
    ASSERT_EQ(read(xml + "/>"), 0);
    auto *e = reinterpret_cast<t_xmltree_element *>(root()->firstchild);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(linklist_getsize(e->node.attributes), count);
    long i = 0;
    for (t_llelem *el = e->node.attributes->l_head; el; el = el->l_next, ++i) {
        auto *attr = static_cast<t_xmltree_node *>(el->l_thing);
        ASSERT_EQ(attr->nodename, gensym(("a" + std::to_string(i)).c_str()));
        ASSERT_EQ(attr->parentnode, &e->node);
    }
    t_xmltree_attribute *last = xmltree_element_getattributenode(e, gensym("a19999"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(xml_fixtures::value_string(&last->node), "v19999");
}

TEST_F(XmlManyAttributes, AnAttributeNamedTwiceIsAnError)
{
    EXPECT_NE(read("<e a=\"1\" b=\"2\" a=\"3\"/>"), 0);
}
