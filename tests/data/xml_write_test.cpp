// Writing a tree as XML text in the normal and the documentation layout,
// the declaration and encodings, failures to write; printing a tree to the
// console and gathering the text of its text nodes.
#include "xml_fixtures.h"
#include "vyl/internal/console.h"
#include "vyl/internal/types.h"

namespace {

using xml_fixtures::console_texts;

// A stand-in for the character-set converter: UTF-8 to ISO-8859-1 only.
struct Latin1Converter {
    // The object header stands first, so the pointer object_alloc returns serves both as the
    // object and as this struct. The converter keeps no state of its own: latin1_convert ignores
    // its first argument.
    t_object ob;
};

// Filled in by register_converter_once, which has to run before latin1_new allocates from it.
t_class *s_converter_class;

// Turns down each pair but utf-8 to iso-8859-1 by returning null. The utf-16 test depends on this:
// the class is registered there, yet no converter to that encoding can be made.
void *latin1_new(t_symbol *from, t_symbol *to)
{
    // Symbols are interned, so equal names share one pointer and comparing pointers is enough. The
    // spelling counts: "UTF-8" would be another symbol.
    if (from != gensym("utf-8") || to != gensym("iso-8859-1"))
        return nullptr;
    return object_alloc(s_converter_class);
}

// Hands back a new buffer in *out and its length, without the closing zero, in *outlength. The
// result is never longer than the input, since bytes are either copied or joined two into one.
t_kernel_err latin1_convert(Latin1Converter *, const char *text, long count, char **out, long *outlength)
{
    std::string converted;
    for (long i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte C3 covers U+00C0 to U+00FF, whose Latin-1 byte is the second byte plus
        // 0x40: C3 A9 becomes A9 + 40 = E9. The bound on i keeps ++i inside the text, so a C3 in
        // last place is copied as it is.
        if (c == 0xc3 && i + 1 < count)
            converted += static_cast<char>(static_cast<unsigned char>(text[++i]) + 0x40);
        else
            converted += static_cast<char>(c);
    }
    *out = sysmem_newptr(converted.size() + 1);
    // The extra byte copies the terminating zero of c_str(), so the result can also be read as a C
    // string.
    std::memcpy(*out, converted.c_str(), converted.size() + 1);
    *outlength = static_cast<long>(converted.size());
    return 0;
}

// The class registry outlives a single test and more than one test calls this, so a class that is
// already there is left alone instead of being registered twice.
void register_converter_once()
{
    if (class_findbyname(gensym("nobox"), gensym("charset_converter")))
        return;
    s_converter_class = class_new("charset_converter", as_method(latin1_new), nullptr, sizeof(Latin1Converter),
                                  nullptr, ATOMTYPE_CANT, 0);
    // ATOMTYPE_CANT marks a method that takes raw C arguments, here pointers and a long, and not a
    // list of atoms.
    class_addmethod(s_converter_class, as_method(latin1_convert), "convert", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), s_converter_class);
}

class XmlWrite : public xml_fixtures::XmlTest {};

// Text is cut into lines, each trimmed and set one tab deeper than its element, and blank lines
// are dropped: "  one  \n\n   two\r\n " gives just "one" and "two". An element holding only white
// space still gets separate opening and closing tags, unlike a childless one, which ends in " />".
// Comments and CDATA keep their raw characters.
TEST_F(XmlWrite, NormalLayoutIndentsWithTabsAndReflowsText)
{
    struct Case {
        const char *xml;
        const char *written;
    } cases[] = {
        {"<a>\n  <b/>\n</a>", "<a>\n\t<b />\n</a>\n"},
        {"<name/>", "<name />\n"},
        {"<a>  one  \n\n   two\r\n <c>deep</c></a>", "<a>\n\tone\n\ttwo\n\t<c>\n\t\tdeep\n\t</c>\n</a>\n"},
        {"<a>x &lt; y &amp; z</a>", "<a>\n\tx &lt; y &amp; z\n</a>\n"},
        {"<a q='say \"hi\" &amp; &apos;bye&apos;'/>", "<a q=\"say &quot;hi&quot; &amp; 'bye'\" />\n"},
        {"<a><!-- a & b --></a>", "<a>\n\t<!-- a & b -->\n</a>\n"},
        {"<a><![CDATA[<x> & ]]></a>", "<a>\n\t<![CDATA[<x> & ]]>\n</a>\n"},
        {"<a>   \n\t </a>", "<a>\n</a>\n"},
    };
    for (const Case &c : cases)
        in_fresh_document([&] { EXPECT_EQ(rewritten(c.xml), c.written) << c.xml; });
}

// Builds the tree by hand, since a parser could not deliver "]]>" inside a single CDATA section.
// The text is then written, read into a second document and compared there.
TEST_F(XmlWrite, TextWrittenReadsBackAsTheSameText)
{
    // Data made by code may hold what markup would end: both come back.
    t_xmltree_node *a = element("a");
    xmltree_node_appendchild(root(), a);
    xmltree_node_appendchild(a, text("x < y & z \"q\" > w"));
    xmltree_node_appendchild(a, &xmltree_document_createcdatasection(doc, "one ]]> two")->node);
    const std::string out = written();
    EXPECT_NE(out.find("\tx &lt; y &amp; z &quot;q&quot; &gt; w\n"), std::string::npos) << out;

    // A document of its own, so the nodes read back do not mix with those of doc; it is freed at
    // the end.
    t_xmltree_document *back = xmltree_document_new(nullptr, 0, nullptr);
    ASSERT_EQ(xmltree_document_read_frombuffer(back, out.data(), static_cast<t_atom_long>(out.size())), 0);
    t_linklist *texts = xmltree_document_getelementsbytagname(back, gensym("text"));
    // The joined text is searched and not compared whole, because the line breaks and tabs of the
    // layout may be read as text too.
    std::string joined;
    for (t_atom_long i = 0; i < linklist_getsize(texts); ++i)
        joined += xml_fixtures::data_of(static_cast<t_xmltree_node *>(linklist_getindex(texts, i)));
    EXPECT_NE(joined.find("x < y & z \"q\" > w"), std::string::npos);
    // Only the list is given up here. The nodes stay with the document, which is searched again
    // just below.
    linklist_chuck(texts);
    t_linklist *cdata = xmltree_document_getelementsbytagname(back, gensym("cdata"));
    // All CDATA nodes are joined before comparing, so the check holds however many sections the
    // writer needed to keep "]]>" from ending one early.
    std::string sections;
    for (t_atom_long i = 0; i < linklist_getsize(cdata); ++i)
        sections += xml_fixtures::data_of(static_cast<t_xmltree_node *>(linklist_getindex(cdata, i)));
    EXPECT_EQ(sections, "one ]]> two");
    linklist_chuck(cdata);
    object_free(back);
}

// A declaration comes back only for some headers: iso-8859-1 and lower-case utf-8 are declared
// again, with standalone="yes" added, while "UTF-8" or no encoding gives none. A blank line
// follows the declaration and the instruction.
TEST_F(XmlWrite, DeclarationAndInstructionComeFirst)
{
    // Needed before the first case: without a converter the text would be written as undeclared
    // UTF-8, as the next test shows for utf-16.
    register_converter_once();
    struct Case {
        const char *xml;
        std::string written;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>caf\xe9</a>",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>\n\n<a>\n\tcaf\xe9\n</a>\n"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", "<a />\n"},
        {"<?xml version=\"1.0\"?><a/>", "<a />\n"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><?t d?><a/>",
         "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n\n<?t d?>\n\n<a />\n"},
    };
    for (const Case &c : cases)
        in_fresh_document([&] { EXPECT_EQ(rewritten(c.xml), c.written) << c.xml; });
}

TEST_F(XmlWrite, EncodingWithoutConverterIsWrittenAsUndeclaredUtf8)
{
    // With the class registered, it is latin1_new that refuses utf-16, not a failed class lookup.
    register_converter_once();
    xmltree_document_createheader(doc, gensym("utf-16"));
    // The header is accepted at this point; the missing converter only shows once the document is
    // written.
    EXPECT_EQ(doc->declaration, 1);
    xmltree_node_appendchild(root(), element("caf\xc3\xa9"));
    EXPECT_EQ(written(), "<caf\xc3\xa9 />\n");
    const std::vector<std::string> rows = console_texts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "xmltree_document: no converter to utf-16; written as UTF-8 without a declaration");

    // The second header replaces the first: an unknown spelling sets the document back to utf-8
    // with no declaration.
    xmltree_document_createheader(doc, gensym("UTF-16"));
    EXPECT_EQ(doc->declaration, 0) << "only the lower-case names are known";
    EXPECT_EQ(doc->encoding, gensym("utf-8"));
}

// A path that cannot be opened and a null file handle both give -1, but a write without a name
// gives 0, as nothing was attempted.
TEST_F(XmlWrite, WriteFailuresAndMissingNames)
{
    xmltree_node_appendchild(root(), element("a"));
    EXPECT_EQ(xmltree_document_writefile(doc, "/nonexistent/dir/out.xml", 0, 0), -1);
    const std::vector<std::string> rows = console_texts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "xmltree_document_write: could not open file /nonexistent/dir/out.xml");
    EXPECT_EQ(xmltree_document_write(doc, gensym("write"), 0, nullptr), 0) << "like a cancelled dialog";
    EXPECT_EQ(xmltree_document_do_write_tofilehandle(doc, nullptr, 0), -1);

    const std::string path = xml_fixtures::temp_path("message.xml");
    files.push_back(path);
    t_atom name;
    atom_setsym(&name, gensym(path.c_str()));
    EXPECT_EQ(xmltree_document_write(doc, gensym("write"), 1, &name), 0);
    EXPECT_EQ(xml_fixtures::file_text(path), "<a />\n");
    // A successful write by name also makes that path the document's file name.
    EXPECT_EQ(doc->filename, gensym(path.c_str()));
}

// The flag true given to node_written selects this layout. Inline elements such as m, b, i and o
// stay in the line of text around them, and a line break inside text shrinks to one space: ",
// then\n   stop" becomes ", then stop". An element that is not inline, such as br, gets a line of
// its own.
TEST_F(XmlWrite, DocumentationLayoutFlowsInlineElementsWithText)
{
    struct Case {
        const char *xml;
        const char *written;
    } cases[] = {
        {"<p>Send <m>bang</m> to it.</p>", "<p>\n\tSend <m>bang</m> to it.\n</p>\n"},
        {"<p>Use <m>x</m>, then\n   stop</p>", "<p>\n\tUse <m>x</m>, then stop\n</p>\n"},
        {"<p><b>bold</b> <i>it</i></p>", "<p>\n\t<b>bold</b>  <i>it</i>\n</p>\n"},
        {"<p>see (<o>obj</o>)</p>", "<p>\n\tsee (<o>obj</o>)\n</p>\n"},
        {"<d><p>a</p><q>text here</q></d>", "<d>\n\t<p>\n\n\t</p>\n\t<q>\n\t\ttext here\n\t</q>\n</d>\n"},
        {"<p>word<br/></p>", "<p>\n\tword\n\t<br />\n</p>\n"},
    };
    for (const Case &c : cases)
        in_fresh_document([&] {
            ASSERT_EQ(read(c.xml), 0) << c.xml;
            EXPECT_EQ(node_written(root()->firstchild, true), c.written) << c.xml;
        });
}

// At this depth a writer or reader that called itself once per level would be likely to run out of
// stack. With a tab per level the opening tags alone would take about 200000 * 200000 / 2, or 20
// billion, tabs.
TEST_F(XmlWrite, DeepDocumentsAreWrittenWithoutRecursion)
{
    // Inline elements take no tabs, so the output stays small.
    constexpr int depth = 200000;
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<b>";
    for (int i = 0; i < depth; ++i)
        xml += "</b>";
    ASSERT_EQ(read(xml), 0);
    const std::string out = node_written(root()->firstchild, true);
    // Each level takes 7 bytes, "<b>" and "</b>", but the innermost is written as "<b />", which
    // takes 5. So 1,400,000 bytes come back as 1,399,998.
    EXPECT_EQ(out.size(), xml.size() - 2) << "the innermost one is written childless";
}

TEST_F(XmlWrite, ThousandsOfNodesRoundTrip)
{
    std::string xml = "<list>";
    for (int i = 0; i < 5000; ++i)
        xml += "<item n=\"" + std::to_string(i) + "\">v" + std::to_string(i) + "</item>";
    xml += "</list>";
    ASSERT_EQ(read(xml), 0);
    const std::string first = written();
    // The first output is compared with its own rewrite and not with the source, which has no line
    // breaks or tabs: writing must settle after one pass.
    in_fresh_document([&] { EXPECT_EQ(rewritten(first), first) << "a written tree writes the same again"; });
    EXPECT_NE(first.find("\t<item n=\"4999\">\n\t\tv4999\n\t</item>\n"), std::string::npos);
}

TEST_F(XmlWrite, PrintingPostsOneLinePerTag)
{
    ASSERT_EQ(read("<a x=\"1\"><b/>t</a>"), 0);
    // Cleared after reading, so that the rows compared are those of the print alone.
    vyl::console::clear();
    xmltree_document_print(doc);
    EXPECT_EQ(console_texts(), (std::vector<std::string>{"<a x=\"1\">", "    <b />", "    <text />", "</a>"}));

    // Far longer than a usual line buffer, to show that a row is neither cut nor split.
    const std::string wide(5000, 'w');
    in_fresh_document([&] {
        ASSERT_EQ(read("<a v=\"" + wide + "\"/>"), 0);
        vyl::console::clear();
        xmltree_document_print(doc);
        EXPECT_EQ(console_texts(), std::vector<std::string>{"<a v=\"" + wide + "\" />"}) << "long lines stay whole";
    });
}

// Double quotes turn into single ones, runs of white space shrink to one space, and the
// placeholder TEXT_HERE adds nothing. The result reads as the pieces "Say 'hi' to ", "all" and
// "now " joined by a space, hence the two spaces before "all".
TEST_F(XmlWrite, GatheredTextIsOneLineOfPlainWords)
{
    ASSERT_EQ(read("<desc>  Say \"hi\"\n\t to <m>all</m>   now <i>TEXT_HERE</i></desc>"), 0);
    t_linklist *texts = xmltree_document_getelementsbytagname(doc, gensym("text"));
    ASSERT_NE(texts, nullptr);
    char buffer[64] = "";
    // The state holds the buffer, its size with the terminating zero, and the bytes used so far.
    // linklist_funall passes the same state for each node, which is how one call carries on where
    // the last one stopped.
    t_xml_textslurp_state state{buffer, sizeof buffer, 0};
    linklist_funall(texts, as_method(xml_textslurp), &state);
    EXPECT_STREQ(buffer, "Say 'hi' to  all now ");
    EXPECT_EQ(state.used, static_cast<t_atom_long>(std::strlen(buffer)));

    // Six bytes leave room for five characters and the zero: S, a, y, a space and the quote.
    char tiny[6] = "";
    t_xml_textslurp_state small{tiny, sizeof tiny, 0};
    linklist_funall(texts, as_method(xml_textslurp), &small);
    EXPECT_STREQ(tiny, "Say '") << "stops at the buffer's end";
    linklist_chuck(texts);
}

// Null means that nothing had to be replaced and the caller goes on with its own text, the length
// unchanged. Otherwise the caller owns the new string, and length is updated to its size.
TEST_F(XmlWrite, EntityConversionAllocatesOnlyWhenNeeded)
{
    long length = 5;
    EXPECT_EQ(xmltree_convert_entities("plain", &length), nullptr);
    EXPECT_EQ(length, 5);
    length = 4;
    char *converted = xmltree_convert_entities("a'<\"", &length);
    ASSERT_NE(converted, nullptr);
    EXPECT_STREQ(converted, "a'&lt;&quot;") << "the apostrophe stays";
    // One byte each for a and the apostrophe, 4 for &lt; and 6 for &quot; make 12.
    EXPECT_EQ(length, 12);
    sysmem_freeptr(converted);
}

} // namespace
