// The code editor: Return's indentation, pasting a compressed patcher
// block, line endings, annotations on the row below their line, the
// matching-bracket flash and the token rule of a double click.
#include <cstring>
#include <string>

#include "code_fixtures.h"
#include "jed_code_annotation.h"
#include "jed_text_editor.h"
#include "screenshot_reference.h"
#include "vyl/atomarray.h"
#include "vyl/dictionary.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/jed.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/systemclip.h"
#include "vyl/systemclip.h"

namespace {

using namespace codetest;
using namespace vyl::editor::code;

class CodeEditor : public CodeTest {
protected:
    void SetUp() override
    {
        CodeTest::SetUp();
        jed_initclass();
        owner = jed_new(nullptr, 1); // no desktop: a window object without frame
        object_method(owner, gensym("filename"), "a.js", nullptr);
    }
    void TearDown() override
    {
        editor.reset();
        object_free(owner);
    }
    JedTextEditor &make(const char *text)
    {
        editor = std::make_unique<JedTextEditor>(owner);
        editor->getAnnotationComponent().setBounds(0, 0, 400, 200);
        editor->setText(juce::String::fromUTF8(text), false, true);
        return *editor;
    }
    juce::String content()
    {
        return editor->getDocument().getAllContent();
    }

    t_object *owner = nullptr;
    std::unique_ptr<JedTextEditor> editor;
};

// Return carries the line's leading tabs and one more per "{", unless it
// splits the line before its last character; without syntax none.
TEST_F(CodeEditor, ReturnIndentsAfterTabsAndOpeningBraces)
{
    const struct {
        const char *syntax_file, *line;
        int caret; // -1: the end
        const char *after;
    } cases[] = {
        {"a.js", "\t\tif (a) {\n", -1, "\t\tif (a) {\n\t\t\t\n"},
        {"a.js", "\t}\n", -1, "\t}\n\t\n"},
        {"a.js", "{}\n", -1, "{}\n\t\n"},
        {"a.txt", "\t\tif (a) {\n", -1, "\t\tif (a) {\n\n"},
        {"a.js", "\tab;\n", 3, "\tab\n;\n"}, // before the last character: a bare break
    };
    for (const auto &c : cases) {
        object_method(owner, gensym("filename"), c.syntax_file, nullptr);
        JedTextEditor &e = make(c.line);
        const int line_end = static_cast<int>(std::string(c.line).size()) - 1;
        e.setCaretPosition(c.caret < 0 ? line_end : c.caret);
        e.getCodeEditor().handleReturnKey();
        EXPECT_EQ(juce::String(c.after), content()) << c.line << " in " << c.syntax_file;
    }
}

// Every edit tells the owner whether the document differs from its save
// point; setting text resets it.
TEST_F(CodeEditor, EditsMarkTheOwnerDirty)
{
    JedTextEditor &e = make("abc");
    EXPECT_EQ(0, object_attr_getchar(owner, gensym("dirty")));
    e.getCodeEditor().insertTextAtCaret("x");
    EXPECT_EQ(1, object_attr_getchar(owner, gensym("dirty")));
    e.getCodeEditor().undo();
    EXPECT_EQ(0, object_attr_getchar(owner, gensym("dirty")));
}

std::string &clipboard_text()
{
    static std::string text;
    return text;
}

// The system clipboard held in the test.
void hold_clipboard()
{
    static t_systemclip_hooks hooks{};
    hooks.put_text = [](const char *text, long length) { clipboard_text().assign(text, static_cast<size_t>(length)); };
    hooks.get_text = [](long *length) {
        const std::string &text = clipboard_text();
        *length = static_cast<long>(text.size());
        char *copy = sysmem_newptr(static_cast<t_ptr_int>(text.size() + 1));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    };
    systemclip_sethooks(&hooks);
}

// A compressed patcher block on the clipboard pastes as its JSON.
TEST_F(CodeEditor, PastingACompressedPatcherPastesItsJson)
{
    clipboard_initclass();
    hold_clipboard();
    const std::string json = "{\"boxes\": [1, 2, 3]}";
    t_handle packed = sysmem_newhandle(0);
    ASSERT_EQ(0, compression_compressjson(json.c_str(), static_cast<long>(json.size()), packed));
    const std::string block(*packed, static_cast<size_t>(sysmem_handlesize(packed)));
    sysmem_freehandle(packed);
    ASSERT_TRUE(compression_istextcompressedjson(block.c_str(), static_cast<long>(block.size())));
    for (const std::string &copied : {block, std::string("plain words")}) {
        systemclip_puttext(copied.c_str(), static_cast<long>(copied.size()));
        JedTextEditor &e = make("");
        e.getCodeEditor().handlePaste();
        EXPECT_EQ(copied == block ? json : copied, content().toStdString());
    }
}

TEST_F(CodeEditor, NormalizeTurnsLineEndingsIntoLineFeedsAsOneUndoableEdit)
{
    JedTextEditor &e = make("a\r\nb\rc\r\r\n");
    e.normalize();
    EXPECT_EQ(juce::String("a\nb\nc\n\n"), content());
    e.getCodeEditor().undo();
    EXPECT_EQ(juce::String("a\r\nb\rc\r\r\n"), content());
}

// An annotation shows on the row below its line while that row is on
// screen, and follows the scrolling at the next paint.
TEST_F(CodeEditor, AnAnnotationShowsBelowItsLineAndHidesWhenScrolledAway)
{
    JedTextEditor &e = make("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n"
                            "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\n");
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("warning"));
    dictionary_appendlong(d, gensym("line"), 1);
    dictionary_appendstring(d, gensym("msg"), "look here");
    JedCodeAnnotationComponent &holder = e.getAnnotationComponent();
    annotation_component_add_annotation_to_editor(&holder, d);
    object_free(d);
    ASSERT_EQ(1, holder.getNumAnnotations());
    JedCodeAnnotation &a = *holder.getAnnotation(0);
    JedCodeEditorComponent &code = e.getCodeEditor();
    EXPECT_TRUE(a.getButton().isVisible());
    EXPECT_EQ(code.getLineHeight(), a.getStrip().getY()) << "the second row";
    EXPECT_EQ(code.getLineHeight(), a.getButton().getWidth());
    EXPECT_EQ(juce::String("look here"), a.getShownText());
    code.scrollToLine(1);
    code.createComponentSnapshot(code.getLocalBounds()); // a paint announces the scroll
    EXPECT_FALSE(a.getButton().isVisible());
    EXPECT_FALSE(a.getStrip().isVisible());
    code.scrollToLine(0);
    code.createComponentSnapshot(code.getLocalBounds());
    EXPECT_TRUE(a.getStrip().isVisible());
    holder.deleteAnnotations();
    EXPECT_EQ(0, holder.getNumAnnotations());
}

// The named colours of the shipped interface file, as start-up defines
// them.
void define_shipped_colours()
{
    jcolor_initclass();
    const juce::String json = juce::File(VYL_INTERFACES_DIR).getChildFile("vylinterface.json").loadFileAsString();
    t_dictionary *interface = dictionary_fromjson(json.toRawUTF8());
    ASSERT_NE(nullptr, interface);
    t_object *inner = nullptr, *colours = nullptr;
    long count = 0;
    t_atom *entries = nullptr;
    dictionary_getdictionary(interface, gensym("interface"), &inner);
    ASSERT_NE(nullptr, inner);
    dictionary_getatomarray(reinterpret_cast<t_dictionary *>(inner), gensym("colors"), &colours);
    ASSERT_NE(nullptr, colours);
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(colours), &count, &entries);
    for (long i = 0; i < count; ++i)
        if (atom_isdictionary(entries + i))
            jcolor_fromdictionary(static_cast<t_dictionary *>(atom_getobj(entries + i)));
    object_free(interface);
}

// Painted in the shipped colours: the warning's button at the start of
// the second row, its message in a strip across the row, the code around
// it as it was.
TEST_F(CodeEditor, AnAnnotationIsPaintedAsTheReferenceShowsIt)
{
    define_shipped_colours();
    JedTextEditor &e = make("var a = 1;\nvar b = a + 1;\nvar c = b;\n");
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("warning"));
    dictionary_appendlong(d, gensym("line"), 1);
    dictionary_appendstring(d, gensym("msg"), "a is never changed");
    annotation_component_add_annotation_to_editor(&e.getAnnotationComponent(), d);
    object_free(d);
    juce::Component &shown = e.getAnnotationComponent();
    shown.createComponentSnapshot(shown.getLocalBounds()); // lays the strip out at its first paint
    run_for(100); // the editor builds its lines' tokens on the message loop
    canvastest::expect_matches_reference(shown.createComponentSnapshot(shown.getLocalBounds()),
                                         juce::File(VYL_CODE_REFERENCES).getChildFile("annotation.png"));
}

// Wrong-typed keys fall back to the defaults; a description replaces the
// message.
TEST_F(CodeEditor, AnnotationDictionariesOfWrongTypesTakeTheDefaults)
{
    JedTextEditor &e = make("one\ntwo\n");
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("type"), 5);
    dictionary_appendsym(d, gensym("line"), gensym("x"));
    dictionary_appendlong(d, gensym("msg"), 3);
    dictionary_appendstring(d, gensym("description"), "longer");
    annotation_component_add_annotation_to_editor(&e.getAnnotationComponent(), d);
    object_free(d);
    ASSERT_EQ(1, e.getAnnotationComponent().getNumAnnotations());
    JedCodeAnnotation &a = *e.getAnnotationComponent().getAnnotation(0);
    EXPECT_EQ(1, a.getLine());
    EXPECT_EQ(juce::String("longer"), a.getShownText());
}

TEST(ConvertTabs, ExpandsToTheNextTabStop)
{
    EXPECT_EQ(juce::String("        x"), vyl::editor::code::convertTabs("\t\tx", 4));
    EXPECT_EQ(juce::String("ab  c   d"), vyl::editor::code::convertTabs("ab\tc\td", 4));
    EXPECT_EQ(juce::String("a b"), vyl::editor::code::convertTabs("a\tb", 0)) << "a tab size of at least 1";
}

#if VYL_JUCE_PATCHED

// The toolkit's editor: a step onto a bracket flashes its partner for a
// quarter of a second in orange, unless it is unmatched or Shift is held.
class Brackets : public CodeTest {
protected:
    void show(const char *text)
    {
        doc.replaceAllContent(text);
        editor = std::make_unique<juce::CodeEditorComponent>(doc, nullptr);
        editor->setColour(juce::CodeEditorComponent::backgroundColourId, juce::Colours::white);
        editor->setTabSize(4, false);
        editor->setBounds(0, 0, 400, 100);
    }
    bool flashed(int index)
    {
        const juce::Rectangle<int> cell = editor->getCharacterBounds(juce::CodeDocument::Position(doc, index));
        const juce::Colour c = pixel(*editor, cell.getTopLeft() + juce::Point<int>(1, 1));
        return c.getRed() > 200 && c.getGreen() > 110 && c.getGreen() < 200 && c.getBlue() < 150;
    }
    void step(int from, int key, bool shift = false)
    {
        editor->moveCaretTo(juce::CodeDocument::Position(doc, from), false);
        editor->keyPressed(juce::KeyPress(key, shift ? juce::ModifierKeys::shiftModifier : 0, 0));
    }

    juce::CodeDocument doc;
    std::unique_ptr<juce::CodeEditorComponent> editor;
};

TEST_F(Brackets, StepsOntoBracketsFlashTheirPartners)
{
    show("f(a(b)x)");
    step(0, juce::KeyPress::rightKey);
    EXPECT_TRUE(flashed(7)) << "the last )";
    EXPECT_FALSE(flashed(5));
    step(2, juce::KeyPress::rightKey);
    EXPECT_TRUE(flashed(5)) << "the ) after b";
    EXPECT_FALSE(flashed(7)) << "a new flash ends the earlier one";
    ASSERT_TRUE(run_until([&] { return !flashed(5); }, 2000)) << "the flash ends";
    step(0, juce::KeyPress::rightKey, true);
    EXPECT_FALSE(flashed(7)) << "Shift never flashes";

    show(")ab");
    step(1, juce::KeyPress::leftKey);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(flashed(i)) << "unmatched: nothing at " << i;

    show("\t\t()");
    step(4, juce::KeyPress::leftKey);
    EXPECT_TRUE(flashed(2));
    const int gutter = editor->getCharacterBounds(juce::CodeDocument::Position(doc, 0)).getX();
    EXPECT_NEAR(gutter + 8 * editor->getCharWidth(),
                editor->getCharacterBounds(juce::CodeDocument::Position(doc, 2)).getX(), 1.0)
        << "display column 8";
}

// The token around a position: letters and digits by default; the code
// editor's rule adds "_" and one ".".
TEST(DetectToken, TheBaseRuleAndTheEditorsRule)
{
    juce::CodeDocument doc;
    doc.replaceAllContent("abc12 def");
    juce::CodeEditorComponent plain(doc, nullptr);
    juce::CodeDocument::Position start(doc, 0), end(doc, 2);
    plain.detectToken(start, end);
    EXPECT_EQ(0, start.getPosition());
    EXPECT_EQ(5, end.getPosition());

    juce::CodeDocument code;
    code.replaceAllContent("a = my_var.x.y + 1");
    JedCodeEditorComponent ours(code, nullptr);
    juce::CodeDocument::Position s(code, 6), e(code, 6);
    ours.detectToken(s, e);
    EXPECT_EQ(juce::String("my_var.x"), code.getTextBetween(s, e));
}

#endif

} // namespace
