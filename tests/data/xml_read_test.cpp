// Reading XML text into a tree: the nodes the reader builds, the declaration
// and instruction it keeps, the errors it posts (keeping the partial tree),
// and the documents it must survive: long runs of text, entity bombs,
// external entities and deep nesting.
#include "xml_fixtures.h"
#include "vyl/internal/console.h"

namespace {

using xml_fixtures::children_of;
using xml_fixtures::console_texts;
using xml_fixtures::data_of;
using xml_fixtures::value_string;

// Feeds XML text to the reader and checks three results: the return code, the tree under the
// document node, and the rows posted to the console. Good input gives 0, and refused or broken
// input gives -1. The fixture's document is shared by all reads within a test, so tables of cases
// that need a clean start run in a fresh document. The texts range from single elements to entity
// declarations that would expand to billions of bytes.
class XmlRead : public xml_fixtures::XmlTest {};

TEST_F(XmlRead, ElementWithAttributeAndText)
{
    ASSERT_EQ(read("<a x=\"1\">hi</a>"), 0);
    ASSERT_EQ(children_of(root()).size(), 1u);
    t_xmltree_node *a = root()->firstchild;
    EXPECT_EQ(a->nodename, gensym("a"));
    EXPECT_EQ(a->nodetype, gensym("element"));
    // The owner is the node embedded in the document, which is what root() returns.
    EXPECT_EQ(a->ownerdocument, root());
    auto *x = xmltree_element_getattributenode(reinterpret_cast<t_xmltree_element *>(a), gensym("x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->node.v_kind, XMLTREE_VALUE_TEXT);
    EXPECT_EQ(value_string(&x->node), "1");
    EXPECT_EQ(x->specified, 1);
    ASSERT_EQ(children_of(a).size(), 1u);
    t_xmltree_node *hi = a->firstchild;
    EXPECT_EQ(hi->nodetype, gensym("text"));
    EXPECT_EQ(reinterpret_cast<t_xmltree_charnode *>(hi)->length, 2);
    EXPECT_EQ(data_of(hi), "hi");
    EXPECT_TRUE(console_texts().empty());
}

TEST_F(XmlRead, EveryKindOfNodeLandsWhereItWasRead)
{
    // The line breaks and indents on both sides of the comment and the CDATA section become text
    // nodes of their own, which gives five children. The ampersand in the comment and the markup
    // in the CDATA section are kept as written.
    const char *xml = "<?xml version=\"1.0\"?>\n<?style sheet?>\n"
                      "<r>\n  <!-- a & b -->\n  <![CDATA[<raw> & ]]>\n  x &lt; y &amp; &#65;\n</r>";
    ASSERT_EQ(read(xml), 0);
    t_xmltree_node *r = root()->firstchild;
    ASSERT_NE(r, nullptr);
    std::vector<std::string> kinds;
    for (t_xmltree_node *c : children_of(r))
        kinds.push_back(c->nodetype->s_name);
    EXPECT_EQ(kinds, (std::vector<std::string>{"text", "comment", "text", "cdata", "text"}))
        << "white space between elements stays as text";
    std::vector<t_xmltree_node *> c = children_of(r);
    EXPECT_EQ(data_of(c[1]), " a & b ");
    EXPECT_EQ(data_of(c[3]), "<raw> & ");
    EXPECT_EQ(data_of(c[4]), "\n  x < y & A\n") << "predefined and character references are expanded";
    // The instruction before the root element is kept in the document's own fields, not as a node:
    // the first child is already the element r.
    EXPECT_EQ(doc->instruction, 1);
    EXPECT_EQ(doc->target, gensym("style"));
    EXPECT_EQ(doc->data, gensym("sheet"));
}

TEST_F(XmlRead, DeclarationKeepsOnlyTheFourLowerCaseEncodings)
{
    struct Case {
        const char *xml;
        t_atom_long declared;
        const char *encoding;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a/>", 1, "iso-8859-1"},
        {"<?xml version=\"1.0\" encoding=\"us-ascii\"?><a/>", 1, "us-ascii"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", 1, "utf-8"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", 0, "utf-8"},
        {"<?xml version=\"1.0\"?><a/>", 0, "utf-8"},
    };
    // A document for each case keeps the declaration flag and encoding of one case from showing up
    // in the next. The upper-case "UTF-8" must leave the flag at 0 even though the encoding reads
    // as utf-8.
    for (const Case &c : cases)
        in_fresh_document([&] {
            ASSERT_EQ(read(c.xml), 0) << c.xml;
            EXPECT_EQ(doc->declaration, c.declared) << c.xml;
            EXPECT_EQ(doc->encoding, gensym(c.encoding)) << c.xml;
        });
}

TEST_F(XmlRead, TextInOtherEncodingsArrivesAsUtf8Once)
{
    // "caf\xe9" in ISO-8859-1 is "caf\xc3\xa9" in UTF-8, converted once.
    ASSERT_EQ(read("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a t=\"\xe9\">caf\xe9</a>"), 0);
    // A second conversion would turn the two bytes c3 a9 into four, c3 83 c2 a9. Both the text and
    // the attribute value are checked.
    t_xmltree_node *a = root()->firstchild;
    EXPECT_EQ(data_of(a->firstchild), "caf\xc3\xa9");
    EXPECT_EQ(xmltree_element_getattribute_sym(reinterpret_cast<t_xmltree_element *>(a), gensym("t")),
              gensym("\xc3\xa9"));
}

TEST_F(XmlRead, BrokenTextPostsWhereAndKeepsWhatWasRead)
{
    EXPECT_EQ(read("<a>\n<b>"), -1);
    const std::vector<std::string> rows = console_texts();
    ASSERT_EQ(rows.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the offset open.
    EXPECT_EQ(rows[0].rfind("xmltree_document: error reading buffer at byte offset ", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find(" / "), std::string::npos);
    EXPECT_EQ(rows[1].rfind("line (", 0), 0u) << rows[1];
    ASSERT_NE(root()->firstchild, nullptr);
    EXPECT_EQ(root()->firstchild->nodename, gensym("a"));
    EXPECT_EQ(root()->firstchild->lastchild->nodename, gensym("b"));
}

TEST_F(XmlRead, ErrorLineAndExcerptPointAtTheFault)
{
    EXPECT_EQ(read("<a>\n<b>\n</c> tail\nmore"), -1);
    const std::vector<std::string> rows = console_texts();
    ASSERT_EQ(rows.size(), 2u);
    // expat stops at the name of the closing tag.
    EXPECT_EQ(rows[0], "xmltree_document: error reading buffer at byte offset 10 / mismatched tag");
    EXPECT_EQ(rows[1], "line (3): c> tail");
}

TEST_F(XmlRead, ReadingFromMemoryAddsToTheDocument)
{
    ASSERT_EQ(read("<a/>"), 0);
    // Each call is a parse of its own, so the document can end up with two top elements, which a
    // single XML text may not have.
    ASSERT_EQ(read("<b/>"), 0);
    ASSERT_EQ(children_of(root()).size(), 2u);
    EXPECT_EQ(root()->lastchild->nodename, gensym("b"));
}

TEST_F(XmlRead, ReadingAFileReplacesTheContent)
{
    const std::string path = xml_fixtures::temp_path("read.xml");
    files.push_back(path);
    xml_fixtures::write_file(path, "<file>\r\n<x/>\r\n</file>");
    ASSERT_EQ(read("<old/>"), 0);
    t_xmltree_document *d = doc;
    // A document passed in is emptied and filled again, so "old" is gone and the pointer still
    // serves the fixture.
    ASSERT_EQ(xmltree_document_readfile(path.c_str(), 0, &d), 0);
    ASSERT_EQ(children_of(root()).size(), 1u);
    EXPECT_EQ(root()->firstchild->nodename, gensym("file"));
    EXPECT_EQ(data_of(root()->firstchild->firstchild), "\n") << "line breaks arrive as line feeds";
    EXPECT_EQ(doc->filename, gensym(path.c_str()));

    // With a null pointer the call makes a document and hands it to the caller, who frees it.
    t_xmltree_document *fresh = nullptr;
    ASSERT_EQ(xmltree_document_readfile(path.c_str(), 0, &fresh), 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->node.firstchild->nodename, gensym("file"));
    object_free(fresh);

    // The message form takes the path as a symbol atom; with no atoms it returns -1.
    t_atom name;
    atom_setsym(&name, gensym(path.c_str()));
    EXPECT_EQ(xmltree_document_read(doc, gensym("read"), 1, &name), 0);
    EXPECT_EQ(xmltree_document_readfile("/nonexistent/none.xml", 0, &d), -1);
    EXPECT_EQ(xmltree_document_read(doc, gensym("read"), 0, nullptr), -1);
}

TEST_F(XmlRead, LongTextRunsAreJoinedNotCut)
{
    std::string body;
    for (int i = 0; body.size() < 200000; ++i)
        body += "line " + std::to_string(i) + " &amp; more\n";
    ASSERT_EQ(read("<a>" + body + "</a>"), 0);
    // The parser may deliver the text in many pieces, split at references and buffer ends, yet one
    // text node must hold them all.
    ASSERT_EQ(children_of(root()->firstchild).size(), 1u);
    std::string expected = body;
    // The search resumes one byte on, past the "&" just put in, so an expanded ampersand is not
    // taken as the start of another reference.
    for (size_t at = expected.find("&amp;"); at != std::string::npos; at = expected.find("&amp;", at + 1))
        expected.replace(at, 5, "&");
    EXPECT_EQ(data_of(root()->firstchild->firstchild), expected);
}

TEST_F(XmlRead, EntityBombsAreRefused)
{
    // Each level repeats the one below ten times, so l9 would be 10^9 copies of "lol", about 3
    // billion bytes. The refusal names l1, the first entity whose value refers to another, so it
    // does not depend on the use that follows.
    std::string nested = "<!DOCTYPE b [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        const std::string ref = "&l" + std::to_string(i - 1) + ";";
        std::string value;
        for (int k = 0; k < 10; ++k)
            value += ref;
        nested += "<!ENTITY l" + std::to_string(i) + " \"" + value + "\">";
    }
    nested += "]>";
    for (const char *use : {"<b>&l9;</b>", "<b a=\"&l9;\"/>"}) {
        vyl::console::clear();
        EXPECT_EQ(read(nested + use), -1) << use;
        const std::vector<std::string> rows = console_texts();
        ASSERT_GE(rows.size(), 1u);
        EXPECT_EQ(rows[0], "xmltree_document: refused the entity \"l1\": it is built from other entities");
    }
    EXPECT_EQ(root()->firstchild, nullptr);
}

TEST_F(XmlRead, WideEntityInAttributesHitsTheAmplificationLimit)
{
    // One flat entity of 100,000 bytes used many times: no nesting to
    // refuse, but expanding it would make gigabytes.
    std::string xml = "<!DOCTYPE b [<!ENTITY w \"" + std::string(100000, 'w') + "\">]><b>";
    // 2000 elements with ten references each to 100,000 bytes would make 2 billion bytes from less
    // than 200 KB of input.
    for (int i = 0; i < 2000; ++i)
        xml += "<c a=\"&w;&w;&w;&w;&w;&w;&w;&w;&w;&w;\"/>";
    xml += "</b>";
    EXPECT_EQ(read(xml), -1);
    const std::vector<std::string> rows = console_texts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("amplification"), std::string::npos) << rows[0];
}

TEST_F(XmlRead, DeclaredEntitiesInTextAndExternalEntitiesAreDropped)
{
    const std::string path = xml_fixtures::temp_path("secret.txt");
    files.push_back(path);
    // The file really exists and can be read, so the missing word in the result comes from the
    // reader and not from a failed open.
    xml_fixtures::write_file(path, "secret");
    const std::string xml = "<!DOCTYPE a [<!ENTITY e \"inner\"><!ENTITY x SYSTEM \"file://" + path +
                            "\">]><a>1&e;2&x;3</a>";
    ASSERT_EQ(read(xml), 0);
    // Both references vanish without an error, and the pieces around them are joined into one
    // node: "1", "2" and "3" give "123".
    EXPECT_EQ(data_of(root()->firstchild->firstchild), "123");
}

TEST_F(XmlRead, EmptyAndNullInputs)
{
    // Empty text is well formed up to its end but has no root element, so it fails like broken
    // text. A null document, a null buffer and a negative size are refused too.
    EXPECT_EQ(xmltree_document_read_frombuffer(doc, "", 0), -1) << "no element";
    EXPECT_EQ(xmltree_document_read_frombuffer(nullptr, "<a/>", 4), -1);
    EXPECT_EQ(xmltree_document_read_frombuffer(doc, nullptr, 4), -1);
    EXPECT_EQ(xmltree_document_read_frombuffer(doc, "<a/>", -1), -1);
}

} // namespace
