// The box "markup" shown by a test view, off screen: its text messages,
// defined elements, what a link click sends (outlet, listener, receiver,
// evaluation), the hypertext view's runs and links, the scroll bar's
// narrowing, and the "__test" runs.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "learning_test_objects.h"
#include "log_capture.h"
#include "patcher_fixtures.h"
#include "vyl/internal/hypertext_component.h"
#include "vyl/internal/markup_box.h"
#include "vyl/internal/startup.h"

namespace {

/* An object that writes down every message it gets, as text. */
struct Catcher {
    // First in the struct, so that a pointer to a Catcher is also a valid t_object pointer.
    t_object ob;
};

// One log for all catchers, in order of arrival. An entry doesn't say which catcher wrote it, so
// tests tell senders apart by the text, and the log has to be cleared between cases.
std::vector<std::string> &caught()
{
    static std::vector<std::string> c;
    return c;
}

// Joins the selector and the atoms with blanks: "hello" with the atom 3 gives "hello 3". Without a
// selector the first atom gets no blank before it.
std::string as_text(t_symbol *s, long argc, t_atom *argv)
{
    std::string out = s ? s->s_name : "";
    for (long i = 0; i < argc; i++) {
        char *text = nullptr;
        long size = 0;
        // With a null pointer and size 0 the call allocates the text, which is freed on each turn.
        atom_gettext(1, argv + i, &size, &text, 0);
        out += std::string(out.empty() ? "" : " ") + (text ? text : "");
        sysmem_freeptr(text);
    }
    return out;
}

t_object *new_catcher()
{
    // The class is registered once, at the first call; later calls only allocate an object of it.
    static t_class *c = [] {
        t_class *made = class_new("tmarkupcatch", nullptr, nullptr, sizeof(Catcher), nullptr, 0);
        // Takes the messages that have no method of their own below, with their selector as the
        // first word.
        class_addmethod(made, as_method(+[](Catcher *, t_symbol *s, long ac, t_atom *av) {
                            caught().push_back(as_text(s, ac, av));
                        }),
                        "anything", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(+[](Catcher *, t_symbol *s, long ac, t_atom *av) {
                            caught().push_back(as_text(s, ac, av));
                        }),
                        "list", ATOMTYPE_GIMME, 0);
        // The prefix tells the number 7 from a symbol "7", which would be logged without it.
        class_addmethod(made, as_method(+[](Catcher *, t_atom_long n) {
                            caught().push_back("int " + std::to_string(n));
                        }),
                        "int", ATOMTYPE_LONG, 0);
        // The colon in the prefix marks a direct call to a listener, as opposed to a message from
        // an outlet. This method gets the link as atoms, "linktext" as one C string.
        class_addmethod(made, as_method(+[](Catcher *, long ac, t_atom *av) {
                            caught().push_back(as_text(gensym("linkaction:"), ac, av));
                        }),
                        "linkaction", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Catcher *, const char *text) {
                            caught().push_back(std::string("linktext: ") + text);
                        }),
                        "linktext", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// Holds one markup box whose first outlet leads to a catcher. Tests that look at the layout call
// show() first; the others need no component at all.
class MarkupBox : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        startup_application();
        // JUCE components need the message manager, so it is made before any test can show the
        // box.
        juce::MessageManager::getInstance();
        markup_initclass();
    }

    void SetUp() override
    {
        PatcherTest::SetUp();
        // The log is static and would otherwise still hold the entries of the test before.
        caught().clear();
        t_dictionary *d = dictionary_fromjson(R"({"box":{"vylclass":"markup","patching_rect":[0,0,200,200]}})");
        box = make(d);
        object_free(d);
        ASSERT_NE(box, nullptr);
        catcher = new_catcher();
        outlet_add(outlet_nth(object(), 0), catcher);
    }

    void TearDown() override
    {
        // The box is told that its view goes while the box, the view and the component are all
        // still there. The component is deleted here because the test view only notes its pointer
        // and doesn't own it.
        if (shown) {
            object_method(box, gensym("freepatcherview"), view_object);
            delete shown;
        }
        object_free(view_object);
        object_free(catcher);
        PatcherTest::TearDown();
    }

    // Messages and attributes go to the object inside the box, while the view's release in
    // TearDown() goes to the box itself.
    t_object *object() { return jbox_get_object(box); }

    /* The box shown by a test view: its markup component. */
    MarkupComponent *show(int width = 200, int height = 200)
    {
        view_object = learningtest::new_contained_view();
        // This makes the box hand its component to the view's "setcontainedcomponent", which
        // stores it where the next line picks it up. Any other kind of component becomes null
        // through the cast, which the tests assert against.
        object_method(object(), gensym("newpatcherview"), view_object);
        shown = dynamic_cast<MarkupComponent *>(learningtest::contained_component());
        if (shown)
            shown->setBounds(0, 0, width, height);
        return shown;
    }

    // The text comes back in newly allocated memory that is freed here; a null pointer counts as
    // an empty text.
    std::string text()
    {
        long length = 0;
        char *t = nullptr;
        object_method(object(), gensym("getattrtext"), gensym("text"), &length, &t);
        std::string out = t ? t : "";
        sysmem_freeptr(t);
        return out;
    }

    // The arguments are parsed into atoms, so "one two" arrives as two symbols. With none, the
    // bare selector is sent, which for "set" means emptying the text. Use set_text() where the
    // markup must stay in one piece.
    void send(const char *selector, const std::string &args = "")
    {
        long count = 0;
        t_atom *atoms = nullptr;
        if (!args.empty())
            atom_setparse(&count, &atoms, args.c_str());
        typedmess(object(), gensym(selector), static_cast<short>(count), atoms);
        sysmem_freeptr(atoms);
    }

    /* The markup as the text attribute's one symbol, as it is. */
    void set_text(const std::string &markup)
    {
        t_atom a;
        atom_setsym(&a, gensym(markup.c_str()));
        object_attr_setvalueof(object(), gensym("text"), 1, &a);
    }

    // Calls the link's action directly, without a mouse event, so it works for a box that isn't
    // shown.
    void click(const char *href) { object_method(object(), gensym("action"), href); }

    void set_attr(const char *name, long value)
    {
        t_atom a;
        atom_setlong(&a, value);
        object_attr_setvalueof(object(), gensym(name), 1, &a);
    }

    t_object *box = nullptr;
    t_object *catcher = nullptr;
    t_object *view_object = nullptr;
    MarkupComponent *shown = nullptr;
};

} // namespace

TEST_F(MarkupBox, TextMessagesSetAppendAndPrepend)
{
    // Each case starts from an empty text. Appending to it leaves a leading blank, prepending adds
    // none. The longest case grows from "b" to "a b", "a b c" and "a b c d"; appending nothing to
    // "b" adds no blank.
    const struct {
        std::vector<std::pair<const char *, const char *>> messages;
        const char *text;
    } cases[] = {
        {{{"set", "one two"}}, "one two"},
        {{{"set", "one"}, {"set", ""}}, ""},
        {{{"append", "x"}}, " x"},
        {{{"prepend", "x"}}, "x"},
        {{{"set", "b"}, {"prepend", "a"}, {"append", "c"}, {"appendset", "d"}}, "a b c d"},
        {{{"set", "b"}, {"append", ""}}, "b"},
    };
    for (const auto &c : cases) {
        send("set");
        for (const auto &m : c.messages)
            send(m.first, m.second);
        EXPECT_EQ(text(), c.text);
    }
}

TEST_F(MarkupBox, TheViewShowsTheTextAndSetAloneEmptiesIt)
{
    ASSERT_NE(show(), nullptr);
    send("set", "<b>bold</b>, more");
    // The pointer is kept over the next message, so the same component must be refilled and not
    // replaced.
    HypertextComponent *view = shown->getLayout();
    EXPECT_EQ(view->getText().getText(), juce::String("bold, more"));
    send("set");
    EXPECT_TRUE(view->getText().getText().isEmpty());
    EXPECT_TRUE(view->getLinks().isEmpty());
}

TEST_F(MarkupBox, AParseErrorIsReportedAndEarlierRunsStay)
{
    ASSERT_NE(show(), nullptr);
    // Has to exist before the text is set, since the error is reported during that call.
    LogCapture log;
    t_atom a;
    atom_setsym(&a, gensym("<i>kept</i> <b>open"));
    object_attr_setvalueof(object(), gensym("text"), 1, &a);
    EXPECT_TRUE(log.holds("parsing error at line 1:")) << "the parser's line and message";
    // The parser is given the text inside one root element, because XML allows only one, and the
    // report shows that wrapped form.
    EXPECT_TRUE(log.holds("text: <foo><i>kept</i> <b>open</foo>"));
    EXPECT_EQ(shown->getLayout()->getText().getText(), juce::String("kept ")) << "the blank came before a tag";
    EXPECT_EQ(text(), "<i>kept</i> <b>open") << "the text is kept";
}

TEST_F(MarkupBox, DefineElementNeedsFiveArguments)
{
    ASSERT_NE(show(), nullptr);
    LogCapture log;
    send("define_element", "x");
    EXPECT_TRUE(log.holds("not enough arguments for define_element"));
    // In the link pattern "%s" is replaced by the element's text, here "ab", while "%n" stays as
    // it is: "ab %n".
    send("define_element", "obj \"%s %n\" 1 1 0");
    send("define_element", "w41c \"\" 0 0 0 0 #00ff00");
    send("set", "<obj>ab</obj> <w41c>green</w41c>");
    HypertextComponent *view = shown->getLayout();
    // Only "obj" makes a link; "w41c" has an empty pattern and just colours its text.
    ASSERT_EQ(view->getLinks().size(), 1);
    EXPECT_EQ(view->getLinks()[0]->href, juce::String("ab %n"));
    send("undefine_element", "obj");
    // Has the kept text laid out again, now without the definition of "obj".
    send("bang");
    EXPECT_TRUE(view->getLinks().isEmpty()) << "an undefined element is plain text again";
    EXPECT_EQ(view->getText().getText(), juce::String("ab green"));
    ASSERT_EQ(view->getText().getNumAttributes(), 2);
    // The second run is the "w41c" element: its #00ff00 with full opacity.
    EXPECT_EQ(view->getText().getAttribute(1).colour, juce::Colour(0xff00ff00));
}

TEST_F(MarkupBox, ALinkClickSendsWhatTheSettingsSay)
{
    // A named receiver with a catcher of its own makes messages that start with a semicolon
    // visible in the same log.
    t_object *receiver = jbox_get_object(newobject_fromboxtext(patcher, "receive w41r"));
    ASSERT_NE(receiver, nullptr);
    t_object *received = new_catcher();
    outlet_add(outlet_nth(receiver, 0), received);
    // Without "preservehref" the link is parsed: "7" leaves as an int and "1 2" as a list. "foo
    // bar" reads the same in the log whether it came as one symbol or as a selector with an
    // argument. A leading semicolon sends to the named receiver, with or without a blank after it.
    // Under "evaluatehref" the plain "a b" sends nothing, while the quoted message reaches w41r.
    const struct {
        const char *href;
        long preserve, evaluate;
        bool listener;
        std::vector<std::string> caught;
    } cases[] = {
        {"foo bar", 1, 0, false, {"foo bar"}},
        {"foo bar", 0, 0, false, {"foo bar"}},
        {"7", 0, 0, false, {"int 7"}},
        {"1 2", 0, 0, false, {"list 1 2"}},
        {"; w41r hello 3", 0, 0, false, {"hello 3"}},
        {";w41r hello", 0, 0, false, {"hello"}},
        {"foo bar", 0, 0, true, {"linkaction: foo bar"}},
        {"foo bar", 1, 0, true, {"linktext: foo bar"}},
        {"", 0, 0, false, {}},
        {"a b", 0, 1, false, {}},
        {"a b \"; w41r evaluated 5\"", 0, 1, false, {"evaluated 5"}},
    };
    for (const auto &c : cases) {
        caught().clear();
        set_attr("preservehref", c.preserve);
        set_attr("evaluatehref", c.evaluate);
        t_atom l;
        // Setting null where no listener is wanted removes the one from the case before.
        atom_setobj(&l, c.listener ? catcher : nullptr);
        object_attr_setvalueof(object(), gensym("listener"), 1, &l);
        // The message has to match the setting, since the catcher's two methods take different
        // arguments and are called without type checks: a string for "linktext", a count and atoms
        // for "linkaction".
        t_atom m;
        atom_setsym(&m, gensym(c.preserve ? "linktext" : "linkaction"));
        object_attr_setvalueof(object(), gensym("listenermessage"), 1, &m);
        click(c.href);
        EXPECT_EQ(caught(), c.caught) << c.href << " preserve " << c.preserve << " evaluate " << c.evaluate;
    }
    // TearDown() knows only the fixture's own catcher, so this one is freed here.
    object_free(received);
}

TEST_F(MarkupBox, LinksAreFoundByTheCharactersOfTheirText)
{
    ASSERT_NE(show(200, 200), nullptr);
    set_text("here <a href=\"foo bar\" title=\"Tip\">here</a> beside");
    HypertextComponent *view = shown->getLayout();
    ASSERT_EQ(view->getLinks().size(), 1);
    const HypertextComponent::Link *link = view->getLinks()[0];
    // "here " takes up the characters 0 to 4, so the link covers 5 to 8, and its end, 9, is the
    // first character past it.
    EXPECT_EQ(link->start, 5);
    EXPECT_EQ(link->end, 9);
    const juce::TextLayout &layout = view->getLayout();
    ASSERT_GE(layout.getNumLines(), 1);
    const auto &line = layout.getLine(0);
    float first_x = -1, link_x = -1;
    for (auto *run : line.runs)
        for (int i = 0; i < run->glyphs.size(); i++) {
            // Takes glyph i for character i of the run, which holds for this plain text. The
            // characters 1 and 6 are the first "e" in each of the two words "here", so only their
            // place tells them apart.
            const int index = run->stringRange.getStart() + i;
            const float x = run->glyphs.getReference(i).anchor.x + line.lineOrigin.x + 1;
            if (index == 1)
                first_x = x;
            if (index == 6)
                link_x = x;
        }
    const float y = line.getLineBounds().getCentreY();
    EXPECT_EQ(view->linkAt({link_x, y}), link) << "on the link's text";
    EXPECT_EQ(view->linkAt({first_x, y}), nullptr) << "the same word earlier is no link";
    EXPECT_EQ(view->linkAt({link_x, y + 500}), nullptr) << "below every line";
}

TEST_F(MarkupBox, ALinkWrappedOverTwoLinesAnswersOnBoth)
{
    set_attr("noviewport", 1);
    ASSERT_NE(show(120, 400), nullptr);
    set_text("start <a href=\"wrapped\">one two three four five six seven</a>");
    HypertextComponent *view = shown->getLayout();
    const juce::TextLayout &layout = view->getLayout();
    // Without a second line the test would say nothing about wrapping.
    ASSERT_GE(layout.getNumLines(), 2);
    int answered = 0;
    for (int l = 0; l < layout.getNumLines(); l++) {
        const auto &line = layout.getLine(l);
        // The link ends the text, so the last run of each line belongs to it, also on the first
        // line, where "start" comes before it.
        const auto *run = line.runs.getLast();
        ASSERT_NE(run, nullptr);
        const auto &glyph = run->glyphs.getReference(0);
        // The middle of the run's first glyph, moved by the line's origin into the layout's
        // coordinates.
        const juce::Point<float> at(glyph.anchor.x + line.lineOrigin.x + glyph.width / 2,
                                    line.getLineBounds().getCentreY());
        if (auto *link = view->linkAt(at))
            answered += link->href == "wrapped" ? 1 : 0;
    }
    EXPECT_EQ(answered, layout.getNumLines());
}

TEST_F(MarkupBox, AViewportTooShortNarrowsTheTextByTheScrollBar)
{
    // Only 40 high, so that forty words in a width of 200 can't fit without scrolling.
    ASSERT_NE(show(200, 40), nullptr);
    std::string many;
    for (int i = 0; i < 40; i++)
        many += "word ";
    t_atom a;
    atom_setsym(&a, gensym(many.c_str()));
    object_attr_setvalueof(object(), gensym("text"), 1, &a);
    HypertextComponent *view = shown->getLayout();
    const int thickness = shown->getViewport()->getScrollBarThickness();
    EXPECT_EQ(view->getWidth(), 200 - thickness);
    EXPECT_LE(view->getLayout().getWidth(), static_cast<float>(200 - thickness)) << "laid out again, narrower";
    EXPECT_GT(view->getHeight(), 40);
    atom_setsym(&a, gensym("short"));
    object_attr_setvalueof(object(), gensym("text"), 1, &a);
    EXPECT_EQ(view->getWidth(), 200) << "a text that fits takes the whole width";
}

TEST_F(MarkupBox, TheTestMessageShowsThreeRunsTheMiddleOneBold)
{
    ASSERT_NE(show(), nullptr);
    send("__test");
    const juce::AttributedString &text = shown->getLayout()->getText();
    EXPECT_EQ(text.getText(), juce::String("foo bar bas"));
    bool bold_bar = false, plain_foo = false;
    // The runs are found by their text and not by number. Trimming allows for a joining blank that
    // counts as part of a run.
    for (int i = 0; i < text.getNumAttributes(); i++) {
        const auto &a = text.getAttribute(i);
        const juce::String piece = text.getText().substring(a.range.getStart(), a.range.getEnd()).trim();
        // Bold may show in the font's flag or only in the name of its typeface style, so either
        // will do.
        const bool bold = a.font.isBold() || a.font.getTypefaceStyle().contains("Bold");
        if (piece == "bar")
            bold_bar = bold;
        if (piece == "foo")
            plain_foo = !bold;
    }
    EXPECT_TRUE(bold_bar);
    EXPECT_TRUE(plain_foo);
}

TEST_F(MarkupBox, EscapedTextAndTheTextAttribute)
{
    // "<" is character 60, written with four digits. The caller owns the returned string and frees
    // it.
    char *escaped = static_cast<char *>(object_method(object(), gensym("escapedtext"), "a<b"));
    ASSERT_NE(escaped, nullptr);
    EXPECT_STREQ(escaped, "a&#0060;b");
    sysmem_freeptr(escaped);
    t_atom a;
    atom_setsym(&a, gensym("one symbol, kept whole"));
    object_attr_setvalueof(object(), gensym("text"), 1, &a);
    EXPECT_EQ(text(), "one symbol, kept whole");
    t_atom empty;
    atom_setsym(&empty, gensym(""));
    object_attr_setvalueof(object(), gensym("text"), 1, &empty);
    EXPECT_EQ(text(), "one symbol, kept whole") << "an empty text keeps the old one";
    long count = 0;
    t_atom *got = nullptr;
    ASSERT_EQ(object_attr_getvalueof(object(), gensym("text"), &count, &got), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(string_getptr(static_cast<t_string *>(atom_getobj(got))), "one symbol, kept whole");
    // The value is a string object inside the atom array. Both are the caller's, and the object
    // goes first because its pointer is in the array.
    object_free(static_cast<t_object *>(atom_getobj(got)));
    sysmem_freeptr(got);
}

TEST_F(MarkupBox, AGlyphAfterTheJoiningBlankBelongsToItsLink)
{
    ASSERT_NE(show(), nullptr);
    // The texts are joined to "x link": "x" is character 0, the blank 1, and the link starts at 2.
    set_text("<b>x</b><a href=\"h\">link</a>");
    HypertextComponent *view = shown->getLayout();
    ASSERT_EQ(view->getLinks().size(), 1);
    EXPECT_EQ(view->getLinks()[0]->start, 2) << "after the blank the join put before it";
    const auto &line = view->getLayout().getLine(0);
    const juce::TextLayout::Run *run = line.runs.getLast();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->stringRange.getStart(), 1) << "the blank is in the link's run, with no glyph of its own";
    // The run's range starts at the blank, but its first glyph is the "l". Counting glyphs from
    // the start of the range would take it for character 1, just outside the link.
    const auto &first = run->glyphs.getReference(0);
    const juce::Point<float> on_l(first.anchor.x + line.lineOrigin.x + first.width / 2, line.getLineBounds().getCentreY());
    EXPECT_EQ(view->linkAt(on_l), view->getLinks()[0]);
}
