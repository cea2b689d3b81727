// Markup text through the parser into a recording sink: how runs join,
// styles, fonts and colours, links and defined elements, errors, and the
// small text rules (escaping, colour strings, cut texts).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recording_sink.h"
#include "vyl/internal/markup.h"
#include "vyl/internal/symbol.h"
#include "vyl/memory.h"

namespace {

using vyl::learning::ElementTable;
using vyl::learning::Layout;

// Runs markup text through a Layout into a RecordingSink and checks the runs, links, justification
// and errors that come out. parse_into() builds a new Layout for each text, sets the sink and the
// starting styles before initparsing() and parse(), and copies the outcome into a Parsed, which
// outlives the Layout. Tests find a run by its exact text, blanks included, so " y " and "y" are
// different runs. The escaping and colour functions are also called directly.
struct Parsed {
    RecordingSink sink;
    bool ok = false;
    long line = 0;
    std::string error;
};

/* Parses the text with the initial font "Arial" 12 in black and the
   default link style (blue, underlined). */
void parse_into(Parsed &p, const std::string &text, const ElementTable *elements = nullptr)
{
    Layout layout;
    layout.setcomponent(&p.sink);
    const t_jrgba black = {0, 0, 0, 1}, blue = {0, 0, 1, 1};
    layout.setinitialfont(gensym("Arial"), 12, &black);
    layout.setlinkstyle(0, 1, &blue);
    layout.initparsing(text.c_str(), elements);
    // The line and the error text are copied out here because the Layout ends with this function.
    p.ok = layout.parse() != 0;
    p.line = layout.errorLine();
    p.error = layout.errorText();
}

// Colour parts computed from bytes need not compare equal bit for bit. The tolerance of 0.001 is
// well below one byte step (1/255, about 0.004), so neighbouring colours still differ.
bool same(const t_jrgba &a, const t_jrgba &b)
{
    return std::fabs(a.red - b.red) < 1e-3 && std::fabs(a.green - b.green) < 1e-3 &&
           std::fabs(a.blue - b.blue) < 1e-3 && std::fabs(a.alpha - b.alpha) < 1e-3;
}

} // namespace

TEST(MarkupLayout, RunsJoinByTheBlankRule)
{
    // Between "a" and "b" a blank is added as a run of its own, but none goes before a comma or a
    // colon. A blank already in the source stays in its text, as in " (y)". Blanks at the very
    // start go, inner ones shrink to one, and a line break becomes "\r" with no blank on either
    // side.
    const struct {
        const char *markup;
        std::vector<std::string> runs;
    } cases[] = {
        {"<b>bold</b>, more", {"bold", ", more"}},
        {"<b>a</b>b", {"a", " ", "b"}},
        {"one<br />two", {"one", "\r", "two"}},
        {"  lead   and\n\ttabs ", {"lead and tabs "}},
        {"<i>x</i> (y)", {"x", " (y)"}},
        {"<b>x</b>:y", {"x", ":y"}},
        {"<u>&lt;tag&gt;</u>", {"<tag>"}},
    };
    for (const auto &c : cases) {
        Parsed p;
        parse_into(p, c.markup);
        EXPECT_TRUE(p.ok) << c.markup;
        EXPECT_EQ(p.sink.texts(), c.runs) << c.markup;
    }
}

TEST(MarkupLayout, StylesEndAtTheirEndTagWhateverTheCase)
{
    Parsed p;
    parse_into(p, "<B>x</B> y <I><U>z</U></I>");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_NE(p.sink.run("x"), nullptr);
    EXPECT_TRUE(p.sink.run("x")->font.bold);
    ASSERT_NE(p.sink.run(" y "), nullptr);
    EXPECT_FALSE(p.sink.run(" y ")->font.bold);
    ASSERT_NE(p.sink.run("z"), nullptr);
    EXPECT_TRUE(p.sink.run("z")->font.italic);
    EXPECT_TRUE(p.sink.run("z")->font.underline);
    EXPECT_EQ(p.sink.run("x")->font.face, "Arial");
}

TEST(MarkupLayout, NestedFontsInheritWhatTheyDoNotSet)
{
    Parsed p;
    // Fonts nest like a stack: the inner end tag brings back size 12 while Courier and red stay,
    // and the outer end tag brings back Arial and black.
    parse_into(p, "<font color=\"#ff0000\" face=\"Courier\">r<font size=\"20\">big</font>after</font>back");
    ASSERT_TRUE(p.ok) << p.error;
    const t_jrgba red = {1, 0, 0, 1}, black = {0, 0, 0, 1};
    const RecordedRun *big = p.sink.run("big");
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(same(big->colour, red)) << "a size-only font keeps the red";
    EXPECT_EQ(big->font.size, 20);
    EXPECT_EQ(big->font.face, "Courier");
    ASSERT_NE(p.sink.run("after"), nullptr);
    EXPECT_EQ(p.sink.run("after")->font.size, 12);
    ASSERT_NE(p.sink.run("back"), nullptr);
    EXPECT_TRUE(same(p.sink.run("back")->colour, black));
    EXPECT_EQ(p.sink.run("back")->font.face, "Arial");
}

TEST(MarkupLayout, AnchorsAndLinkElementsBecomeLinks)
{
    Parsed p;
    parse_into(p, "see print <a HREF=\"foo bar\" title=\"Tip\">print</a> and "
                  "<link type=\"refpage\" name=\"print\">p</link> <link name=\"two words\">q</link>");
    ASSERT_TRUE(p.ok) << p.error;
    std::vector<const RecordedRun *> links;
    for (const auto &r : p.sink.runs)
        if (r.link)
            links.push_back(&r);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0]->text, "print");
    EXPECT_EQ(links[0]->href, "foo bar");
    EXPECT_EQ(links[0]->title, "Tip");
    EXPECT_TRUE(links[0]->font.underline);
    EXPECT_TRUE(same(links[0]->colour, t_jrgba{0, 0, 1, 1}));
    // A link element's href is rebuilt as the tag's name and then each attribute's name and value,
    // each followed by a blank, hence the blank at the end. A value is quoted only when it holds a
    // blank itself, as "two words" does below.
    EXPECT_EQ(links[1]->href, "link type refpage name print ");
    EXPECT_EQ(links[1]->title, "");
    EXPECT_EQ(links[2]->href, "link name \"two words\" ");
    EXPECT_FALSE(p.sink.runs[0].link) << "the same word earlier is plain text";
}

TEST(MarkupLayout, UnknownTagsShowTheirTextPlain)
{
    Parsed p;
    // An unknown tag is no error as long as it is closed: the tag goes, its text stays without a
    // style, and the blanks between the elements survive.
    parse_into(p, "<blink>shown</blink> <b>b</b> <foo>wrapped</foo>");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.sink.whole(), "shown b wrapped");
    for (const auto &r : p.sink.runs)
        EXPECT_FALSE(r.link);
    EXPECT_FALSE(p.sink.run("shown")->font.bold);
}

TEST(MarkupLayout, DefinedElementsStyleAndLinkTheirText)
{
    ElementTable elements;
    const t_jrgba green = {0, 1, 0, 1};
    // As the checks below show, the first two numbers turn on the link and bold, the last two
    // italic and underline. The format gives the link's href, and a null colour leaves the choice
    // to the link style.
    elements["obj"] = vyl::learning::element_new(gensym("obj"), gensym("%s %n"), 1, 1, 0, 0, &green);
    elements["em"] = vyl::learning::element_new(gensym("em"), gensym(""), 0, 0, 1, 1, nullptr);
    Parsed p;
    parse_into(p, "<obj>ab</obj> and <em>stressed  </em>then", &elements);
    ASSERT_TRUE(p.ok) << p.error;
    const RecordedRun *ab = p.sink.run("ab");
    ASSERT_NE(ab, nullptr);
    EXPECT_TRUE(ab->link);
    EXPECT_EQ(ab->href, "ab %n") << "only the first %s takes the text; other % stay";
    EXPECT_TRUE(ab->font.bold) << "a defined element's link has the plain font of its styles";
    EXPECT_TRUE(same(ab->colour, green));
    const RecordedRun *stressed = p.sink.run("stressed");
    ASSERT_NE(stressed, nullptr) << "trailing blanks go";
    EXPECT_FALSE(stressed->link);
    EXPECT_TRUE(stressed->font.italic);
    EXPECT_TRUE(stressed->font.underline);
    EXPECT_TRUE(same(stressed->colour, t_jrgba{0, 0, 1, 1})) << "no colour of its own: the link colour";
    EXPECT_FALSE(p.sink.run("then")->font.italic);
}

TEST(MarkupLayout, AFormatIsNeverAPrintfFormat)
{
    // The text is put in place of the first "%s" by plain replacement. Handed to printf, a "%n"
    // coming from a markup file would write to memory and the second "%s" would read an argument
    // that is not there.
    EXPECT_EQ(vyl::learning::element_href("%s %n %x %s", "t"), "t %n %x %s");
    EXPECT_EQ(vyl::learning::element_href("no slot %d", "t"), "no slot %d");
    EXPECT_EQ(vyl::learning::element_href("", "t"), "");
}

TEST(MarkupLayout, MalformedMarkupStopsKeepingWhatCameBefore)
{
    // An element left open, an unknown entity, a <br> that is never closed, and an end tag without
    // its start. Each fails the parse, yet the runs sent before the fault stay in the sink.
    const char *cases[] = {"kept <b>open", "<i>kept</i> &bogus; more", "kept<br>two", "kept</foo><foo>"};
    for (const char *markup : cases) {
        Parsed p;
        parse_into(p, markup);
        EXPECT_FALSE(p.ok) << markup;
        EXPECT_FALSE(p.error.empty()) << markup;
        EXPECT_EQ(p.line, 1) << markup;
        ASSERT_FALSE(p.sink.runs.empty()) << markup;
        // Only the first four characters are compared, since the run may go on, as "kept " does
        // before <b>.
        EXPECT_EQ(p.sink.runs[0].text.substr(0, 4), "kept") << markup;
    }
    Parsed lines;
    parse_into(lines, "one\ntwo\n<b>three");
    EXPECT_FALSE(lines.ok);
    // Lines count from 1, and the unclosed <b> stands on the third.
    EXPECT_EQ(lines.line, 3);
}

TEST(MarkupLayout, HugeAndDeepTextsParseWithoutHarm)
{
    // Ten thousand open elements would show up a parser with a small fixed stack of fonts, or one
    // that recurses too deeply for each level.
    std::string deep;
    for (int i = 0; i < 10000; i++)
        deep += "<font size=\"9\">";
    deep += "x";
    for (int i = 0; i < 10000; i++)
        deep += "</font>";
    Parsed d;
    parse_into(d, deep);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.sink.whole(), "x");

    std::string big;
    // The piece is 37 bytes long, so 28,340 copies pass 1 MiB. At four runs each ("word", " and ",
    // "link" and a blank) that makes about 113,000 runs; losing one run per piece would leave
    // about 85,000, below the limit checked.
    while (big.size() < (1u << 20))
        big += "<b>word</b> and <a href=\"h\">link</a> ";
    Parsed b;
    parse_into(b, big);
    EXPECT_TRUE(b.ok);
    EXPECT_GT(b.sink.runs.size(), 100000u);
}

TEST(MarkupLayout, TextsLongerThanABufferAreCutAtACharacterBoundary)
{
    std::string long_href(3000, 'h');
    std::string link_text;
    for (int i = 0; i < 1500; i++)
        link_text += "\xc3\xa9"; // two bytes each: 3,000 bytes
    Parsed p;
    parse_into(p, "<a href=\"" + long_href + "\">" + link_text + "</a>");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.sink.runs.size(), 1u);
    // An href is cut to 2,047 bytes. The link's text has the same limit, but 2,047 is odd and each
    // character takes two bytes, so 1,023 characters remain.
    EXPECT_EQ(p.sink.runs[0].href.size(), 2047u);
    EXPECT_EQ(p.sink.runs[0].text.size(), 2046u) << "the last whole character within 2,047 bytes";
    // The last character takes three bytes, five in all with "ab". A limit of 4 would split it, so
    // it goes as a whole; a limit of 5 keeps it.
    EXPECT_EQ(vyl::learning::cut_text("ab\xe2\x82\xac", 4), "ab");
    EXPECT_EQ(vyl::learning::cut_text("ab\xe2\x82\xac", 5), "ab\xe2\x82\xac");
}

TEST(MarkupLayout, JustificationReachesTheSink)
{
    const struct {
        long given;
        int flags;
    } cases[] = {{0, 1}, {1, 36}, {2, 2}, {7, 1}, {-1, 1}};
    for (const auto &c : cases) {
        RecordingSink sink;
        Layout layout;
        // The sink has to be attached before this call: the flags are passed on at once, with no
        // parsing.
        layout.setcomponent(&sink);
        layout.setjustification(c.given);
        EXPECT_EQ(sink.justification, c.flags) << c.given;
    }
}

TEST(MarkupText, EscapingWritesTheThreeCharactersAsReferences)
{
    // References are decimal and padded to four digits: "<" is character 60, so it becomes
    // &#0060;. A reference already in the text has its own "&" escaped again, so text must be
    // escaped exactly once.
    const struct {
        const char *text, *escaped;
    } cases[] = {
        {"<&>", "&#0060;&#0038;&#0062;"},
        {"plain", "plain"},
        {"a&#0038;b", "a&#0038;#0038;b"},
        {"", ""},
    };
    for (const auto &c : cases) {
        char *out = markup_escapedtext_util(c.text);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.escaped) << c.text;
        // The returned buffer belongs to the caller, who frees it with sysmem_freeptr().
        sysmem_freeptr(out);
    }
    Parsed p;
    char *escaped = markup_escapedtext_util("if a < b && c > d");
    parse_into(p, escaped);
    sysmem_freeptr(escaped);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.sink.whole(), "if a < b && c > d") << "escaped text shows as it was";
}

TEST(MarkupText, ColourStringsAreSixHexDigits)
{
    // The "#" may be left out and the digits may be in either case; hex 80 is 128, giving 128/255.
    // Too few digits, too many, or a letter beyond f give opaque black.
    const struct {
        const char *text;
        t_jrgba colour;
    } cases[] = {
        {"#ff8000", {1, 128 / 255.0, 0, 1}}, {"FF8000", {1, 128 / 255.0, 0, 1}}, {"ff80", {0, 0, 0, 1}},
        {"#ff80001", {0, 0, 0, 1}},         {"gg0000", {0, 0, 0, 1}},           {"", {0, 0, 0, 1}},
        {"#0000Ff", {0, 0, 1, 1}},
    };
    for (const auto &c : cases) {
        // Starting from 9 in each part shows that a bad string also writes the colour and does not
        // leave the old one standing.
        t_jrgba got = {9, 9, 9, 9};
        layout_hexcolorstring2jrgba(c.text, &got);
        EXPECT_TRUE(same(got, c.colour)) << c.text << ": " << got.red << " " << got.green << " " << got.blue;
    }
    t_jrgba orange = {};
    layout_hexcolorstring2jrgba("#ff8000", &orange);
    EXPECT_NEAR(orange.green, 0.502, 0.001);
}
