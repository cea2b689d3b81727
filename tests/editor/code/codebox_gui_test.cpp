// The code box in a patcher, with two test views that take its components
// as a patcher view does: its defaults, the code saved from any view (the
// views share one document), the compile button and Ctrl+Return, and the
// read-only state of a locked view and of a box in drawer mode.
#include <map>
#include <memory>

#include "code_box_component.h"
#include "dictionary_text.h"
#include "code_fixtures.h"
#include "codebox.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/sched.h"
#include "vyl/jpatcher.h"
#include "vyl/registration.h"

namespace {

using namespace codetest;
using namespace vyl::editor::code;

// A view that owns the components its boxes hand it and has a lock.
struct t_testview {
    t_object ob;
    long locked;
};

// Maps each test view to the component it was handed. The unique_ptr owns the component, so
// erasing a view's entry deletes it. The map is a function-local static, so it outlives single
// tests and its entries have to be erased by hand, as TearDown does.
std::map<t_object *, std::unique_ptr<juce::Component>> &contained()
{
    static std::map<t_object *, std::unique_ptr<juce::Component>> held;
    return held;
}

t_object *new_view()
{
    // The class is built by the lambda on the first call and kept in the static, so later calls
    // skip straight to the allocation and "codetestview" is registered once.
    static t_class *c = [] {
        t_class *made = class_new("codetestview", nullptr, nullptr, sizeof(t_testview), nullptr, 0);
        class_addmethod(made, as_method(+[](t_testview *x, t_object *, juce::Component *component) {
                            // Here the view takes ownership: reset() deletes a component handed
                            // over earlier to the same view, then keeps the new one.
                            contained()[&x->ob].reset(component);
                        }),
                        "setcontainedcomponent", ATOMTYPE_CANT, 0);
        // The lock is an attribute, so the tests can change it by name with object_attr_setlong,
        // and the editor's read-only state is expected to follow at once.
        class_addattr(made, attr_offset_new("locked", gensym("long"), 0, nullptr, nullptr, offsetof(t_testview, locked)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<t_testview *>(object_alloc(c));
    x->locked = 0;
    // A unique name lets several views be registered in the same namespace at once, which the
    // shared document test needs.
    object_register(gensym("nobox"), symbol_unique(), x);
    return &x->ob;
}

class CodeBox : public CodeTest {
protected:
    static void SetUpTestSuite()
    {
        CodeTest::SetUpTestSuite();
        scheduler_init();
        sched_init();
        defer_init();
        jpatcher_api_init();
        codebox_initclass();
    }
    // Builds a patcher with one code box from JSON. The dictionary is freed as soon as the box
    // exists, so the box has to hold its own copy of the code. The assertion leaves SetUp before a
    // null box could be asked for its inner object.
    void SetUp() override
    {
        CodeTest::SetUp();
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        t_dictionary *d = dictionary_fromjson("{\"box\":{\"vylclass\":\"codebox\",\"code\":\"var a = 1;\\n\"}}");
        box = newobject_fromdictionary(patcher, d);
        object_free(d);
        ASSERT_NE(nullptr, box);
        code = reinterpret_cast<t_codebox *>(jbox_get_object(box));
    }
    void TearDown() override
    {
        // The order matters: the box hears that the view goes while the component still exists,
        // then the component is deleted, then the view. The patcher comes last because the loop
        // still sends messages to the box inside it.
        for (t_object *v : views) {
            object_method(code, gensym("freepatcherview"), v);
            contained().erase(v);
            object_free(v);
        }
        object_free(patcher);
        run_for(20);
    }
    // Opens one more view on the box and returns the component the box made for it.
    // "newpatcherview" has to reach "setcontainedcomponent" before it returns, since the map is
    // read on the next line. The reference is good until that view's entry is erased. The size is
    // fixed at 200 by 200, which the click positions in the tests rely on.
    CodeBoxComponent &show_in_view()
    {
        t_object *v = new_view();
        views.push_back(v);
        object_method(code, gensym("newpatcherview"), v);
        auto *c = dynamic_cast<CodeBoxComponent *>(contained()[v].get());
        c->setBounds(0, 0, 200, 200);
        return *c;
    }
    std::string saved_code()
    {
        t_dictionary *d = dictionary_new();
        object_method(code, gensym("jsave"), d);
        const char *text = nullptr;
        dictionary_getstring(d, gensym("code"), &text);
        std::string copy = text ? text : "<none>";
        object_free(d);
        return copy;
    }

    t_object *patcher = nullptr, *box = nullptr;
    t_codebox *code = nullptr;
    std::vector<t_object *> views;
};

TEST_F(CodeBox, ANewBoxIs200By200InJavaScriptWithAMarginOf4)
{
    t_rect r;
    jbox_get_patching_rect(box, &r);
    EXPECT_EQ(200, r.width);
    EXPECT_EQ(200, r.height);
    EXPECT_STREQ(".js", object_attr_getsym(code, gensym("syntax"))->s_name);
    EXPECT_EQ(4, object_attr_getlong(code, gensym("margin")));
    EXPECT_EQ("var a = 1;\n", saved_code()) << "no view: the code as it came";
}

// What is typed in the second window is saved, also after the first goes.
TEST_F(CodeBox, TheViewsShareOneDocument)
{
    CodeBoxComponent &first = show_in_view();
    CodeBoxComponent &second = show_in_view();
    EXPECT_EQ(juce::String("var a = 1;\n"), second.getTextEditor().getDocument().getAllContent());
    JedCodeEditorComponent &typed = second.getTextEditor().getCodeEditor();
    // The document "var a = 1;\n" has 11 characters, so the caret lands at 11, the start of the
    // second line, and the typed text follows the newline.
    typed.moveCaretToEnd(false);
    typed.insertTextAtCaret("post(a);");
    EXPECT_EQ(1, object_attr_getchar(code, gensym("dirty")));
    EXPECT_EQ("var a = 1;\npost(a);", saved_code());
    EXPECT_EQ(juce::String("var a = 1;\npost(a);"), first.getTextEditor().getDocument().getAllContent());
    // The first view is closed in the same order as in TearDown, and then taken out of the list so
    // that TearDown does not free it a second time.
    object_method(code, gensym("freepatcherview"), views.front());
    contained().erase(views.front());
    object_free(views.front());
    views.erase(views.begin());
    EXPECT_EQ("var a = 1;\npost(a);", saved_code());
}

// The button compiles on a release over it after a press on it; Ctrl+Return
// and "compile" go to the compile target as well.
TEST_F(CodeBox, TheCompileButtonAndCtrlReturnCompileTheTarget)
{
    t_object *target = new_owner();
    code->target = target; // the box has no setter for it
    CodeBoxComponent &c = show_in_view();
    // In a component 200 pixels high, (15, 195) lies near the bottom left corner, on the button.
    // The release at (100, 100) is over the text, so the press is dropped.
    c.mouseDown(mouse_at(c, 15, 195));
    c.mouseUp(mouse_at(c, 100, 100));
    EXPECT_TRUE(heard().empty()) << "released off the button";
    c.mouseDown(mouse_at(c, 15, 195));
    c.mouseUp(mouse_at(c, 16, 194));
    EXPECT_EQ(std::vector<std::string>{"compile"}, heard());
    // JUCE's commandModifier is Ctrl on Windows and Linux and Command on macOS, so the same key
    // press works on each.
    c.getTextEditor().getCodeEditor().keyPressed(
        juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ((std::vector<std::string>{"compile", "compile"}), heard());
    EXPECT_EQ(juce::String("var a = 1;\n"), c.getTextEditor().getDocument().getAllContent())
        << "Ctrl+Return inserts nothing";
    // The box keeps a bare pointer to its target, so it is cleared before the target is freed and
    // TearDown meets no dangling pointer.
    code->target = nullptr;
    object_free(target);
}

// A saved box is written back byte for byte when read again, with the
// colours and font of a new box.
TEST_F(CodeBox, ASavedBoxIsWrittenBackAsItWasRead)
{
    // Reads one box into a new patcher, saves that patcher and returns the JSON of its box. Unless
    // exactly one box was saved the result is empty, which the assertion below turns into a
    // failure. The text is made before the document that holds the boxes is freed.
    const auto resaved = [](const std::string &json) {
        t_object *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        t_dictionary *d = dictionary_fromjson(json.c_str());
        newobject_fromdictionary(p, d);
        object_free(d);
        t_dictionary *document = dictionary_new();
        jpatcher_appendtodictionary(p, document);
        t_object *inner = nullptr;
        dictionary_getdictionary(document, gensym("patcher"), &inner);
        long count = 0;
        t_atom *boxes = nullptr;
        dictionary_getatoms(reinterpret_cast<t_dictionary *>(inner), gensym("boxes"), &count, &boxes);
        std::string text = count == 1 ? compact_json(static_cast<t_object *>(atom_getobj(boxes))) : "";
        object_free(document);
        object_free(p);
        return text;
    };
    const std::string once = resaved("{\"box\":{\"id\":\"obj-1\",\"vylclass\":\"codebox\",\"code\":\"var b;\\n\","
                                     "\"patching_rect\":[20.0,20.0,200.0,200.0]}}");
    ASSERT_NE("", once);
    // The second save is compared with the first and not with the input, because the first save
    // adds entries, such as "bgcolor", that the short input lacks.
    EXPECT_EQ(once, resaved(once));
    EXPECT_NE(std::string::npos, once.find("\"bgcolor\":[0.49")) << once;
    EXPECT_EQ(std::string::npos, once.find("<Monospaced>")) << "a font's own name: " << once;
}

TEST_F(CodeBox, ALockedViewIsReadOnlyButNotInDrawerMode)
{
    CodeBoxComponent &c = show_in_view();
    JedCodeEditorComponent &editor = c.getTextEditor().getCodeEditor();
    EXPECT_FALSE(editor.isReadOnly());
    object_attr_setlong(views.back(), gensym("locked"), 1);
    EXPECT_TRUE(editor.isReadOnly());
    // The view is unlocked before drawer mode is switched on, so that locking it again is a real
    // change from 0 to 1 made under drawer mode.
    object_attr_setlong(views.back(), gensym("locked"), 0);
    object_attr_setchar(code, gensym("drawermode"), 1);
    object_attr_setlong(views.back(), gensym("locked"), 1);
    EXPECT_FALSE(editor.isReadOnly()) << "in drawer mode it stays editable";
}

// "highlight_range" past the text is clamped; an end before the start is
// an empty range at the start.
TEST_F(CodeBox, HighlightRangeIsClamped)
{
    CodeBoxComponent &c = show_in_view();
    t_atom a[4];
    const auto highlight = [&](long l1, long c1, long l2, long c2) {
        atom_setlong(a, l1);
        atom_setlong(a + 1, c1);
        atom_setlong(a + 2, l2);
        atom_setlong(a + 3, c2);
        t_atom rv;
        object_method_typed(code, gensym("highlight_range"), 4, a, &rv);
        JedCodeEditorComponent &e = c.getTextEditor().getCodeEditor();
        return std::make_pair(e.getSelectionStart().getPosition(), e.getSelectionEnd().getPosition());
    };
    EXPECT_EQ(std::make_pair(4, 5), highlight(0, 4, 0, 5));
    EXPECT_EQ(std::make_pair(4, 4), highlight(0, 4, 0, 1));
    const auto end = highlight(0, 0, 99, 99);
    EXPECT_EQ(0, end.first);
    EXPECT_LE(end.second, 11);
}

} // namespace
